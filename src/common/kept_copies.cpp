/*
 * Keeps timestamped copies of a document in one folder and drops the oldest ones. A write first
 * compares the data with the newest copy, then reserves an unused name by creating an empty file,
 * replaces that file with the data and prunes. Nothing is remembered between calls: the folder is
 * the only state, so the file names alone carry the order, by time first and by counter within one
 * second.
 */
#include "common/kept_copies.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "common/fd.h"
#include "common/replace_file.h"

namespace fs = std::filesystem;

namespace vk {

namespace {

// Drops the milliseconds and formats in UTC: 0 gives "19700101-000000". The fixed width of 15
// makes text order equal time order, and the offsets used to take names apart depend on it.
std::string utc_stamp(std::uint64_t now_ms) {
  std::time_t secs = static_cast<std::time_t>(now_ms / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// "<stem>-" + 15 characters of time + "-" + digits + ext.
bool is_copy_name(std::string_view name, std::string_view stem, std::string_view ext) {
  // The 2 stands for the dash before the counter and at least one digit. Passing this check also
  // keeps the index and the lengths below in range.
  if (name.size() < stem.size() + 1 + 15 + 2 + ext.size()) return false;
  if (!name.starts_with(stem) || name[stem.size()] != '-' || !name.ends_with(ext)) return false;
  std::string_view rest = name.substr(stem.size() + 1, name.size() - stem.size() - 1 - ext.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    bool ok = (c >= '0' && c <= '9') || ((i == 8 || i == 15) && c == '-');
    if (!ok) return false;
  }
  // The loop lets a digit stand at 8 and 15 too, so the dashes are required here. For
  // "20240102-030405-7" the rest is 17 characters long with dashes at exactly those places.
  return rest.size() > 16 && rest[8] == '-' && rest[15] == '-';
}

struct Copy {
  std::string stamp;
  unsigned long n;
  std::string name;
};

// The plain files named like copies of `stem` in `dir`, oldest first (by the
// time in the name, then by the counter).
std::vector<Copy> list_copies(const fs::path& dir, std::string_view stem, std::string_view ext) {
  std::vector<Copy> copies;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return copies;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    if (!is_copy_name(name, stem, ext)) continue;
    std::error_code kind_ec;
    // The entry's own status is asked for, so a link named like a copy is neither listed nor
    // pruned.
    if (!fs::is_regular_file(it->symlink_status(kind_ec)) || kind_ec) continue;
    std::string stamp = name.substr(stem.size() + 1, 15);
    std::string digits = name.substr(stem.size() + 17, name.size() - stem.size() - 17 - ext.size());
    // Nine digits at most fit any unsigned long, so std::stoul cannot throw for overflow.
    if (digits.empty() || digits.size() > 9) continue;
    copies.push_back({std::move(stamp), std::stoul(digits), std::move(name)});
  }
  // Counters compare as numbers: as text, 10 would sort before 9.
  std::sort(copies.begin(), copies.end(),
            [](const Copy& a, const Copy& b) { return a.stamp != b.stamp ? a.stamp < b.stamp : a.n < b.n; });
  return copies;
}

// Whether the plain file at `path` holds exactly `data` (a link is never followed).
bool holds_exactly(const fs::path& path, std::string_view data) {
  // O_NONBLOCK keeps the open from waiting on a pipe; the check after it then turns away whatever
  // is not a plain file.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (static_cast<std::uint64_t>(st.st_size) != data.size()) return false;
  std::string buf(64 * 1024, '\0');
  std::size_t off = 0;
  for (;;) {
    ssize_t n = ::read(fd.get(), buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return off == data.size();
    // The size was checked before reading, but the file may still grow or shrink meanwhile, so
    // each block is checked against the end of the data too.
    if (off + static_cast<std::size_t>(n) > data.size() ||
        data.compare(off, static_cast<std::size_t>(n), std::string_view(buf.data(), static_cast<std::size_t>(n))) != 0) {
      return false;
    }
    off += static_cast<std::size_t>(n);
  }
}

}  // namespace

Result<fs::path> reserve_copy_name(const fs::path& dir, std::string_view stem, std::string_view ext,
                                   std::uint64_t now_ms) {
  const std::string base = std::string(stem) + "-" + utc_stamp(now_ms) + "-";
  // Past every copy of the same second, so that the counter keeps the order
  // even after older copies were removed.
  unsigned long first = 1;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!name.starts_with(base) || !is_copy_name(name, stem, ext)) continue;
    std::string digits = name.substr(base.size(), name.size() - base.size() - ext.size());
    // With only -2 and -3 left for this second, the search starts at 4. Reusing the free 1 would
    // make the new copy sort as the oldest and be pruned first.
    if (!digits.empty() && digits.size() <= 9) first = std::max(first, std::stoul(digits) + 1);
  }
  for (unsigned long n = first; n < first + 10000; ++n) {
    fs::path p = dir / (base + std::to_string(n) + std::string(ext));
    // O_EXCL makes the check and the creation one step, so two writers cannot reserve the same
    // name. A name taken since the scan just moves on to the next number.
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return p;
    }
    if (errno != EEXIST) return err("cannot create " + p.string() + ": " + std::strerror(errno));
  }
  return err("too many copies named " + base + "*");
}

Result<fs::path> write_kept_copy(const fs::path& dir, std::string_view stem, std::string_view ext,
                                 std::string_view data, std::uint64_t now_ms, std::size_t keep) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return err("cannot create " + dir.string() + ": " + ec.message());
  std::error_code kind_ec;
  if (!fs::is_directory(fs::status(dir, kind_ec)) || kind_ec) {
    return err("cannot keep a copy: " + dir.string() + " is not a folder");
  }
  // Both pages may meet the same damaged document: a copy equal to the
  // newest kept one is that one.
  if (auto copies = list_copies(dir, stem, ext); !copies.empty()) {
    fs::path newest = dir / copies.back().name;
    if (holds_exactly(newest, data)) return newest;
  }
  auto path = VK_TRY(reserve_copy_name(dir, stem, ext, now_ms));
  // The reserved (empty) name is replaced by the whole copy in one step; a
  // copy that cannot be written leaves neither.
  auto temp = dir / ("." + path.filename().string() + ".tmp");
  // The temporary's leading dot keeps it from matching the copy names, so a listing never counts
  // it.
  if (auto written = replace_file(path, data, {.temp = temp, .mode = 0600}); !written) {
    ::unlink(path.c_str());
    return std::move(written).take_error();
  }
  prune_kept_copies(dir, stem, ext, keep);
  return path;
}

void prune_kept_copies(const fs::path& dir, std::string_view stem, std::string_view ext, std::size_t keep) {
  auto copies = list_copies(dir, stem, ext);
  if (copies.size() <= keep) return;
  // Seven copies with keep 5 remove indexes 0 and 1, the oldest. A failed removal is ignored; the
  // file is listed again at the next prune.
  for (std::size_t i = 0; i + keep < copies.size(); ++i) ::unlink((dir / copies[i].name).c_str());
}

}  // namespace vk
