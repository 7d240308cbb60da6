/*
 * Stores pictures as files named by their hash, swaps data URLs in document text for references to
 * them, and deletes files that nothing names any more. Bytes pass from the type check through
 * hashing to an atomic file write. Each stored name is also held in memory as unsaved until a
 * saved document names it, which protects the file between its writing and the save. Pruning
 * gathers the names from the saved text, the unsaved set and the older documents on disk before it
 * removes anything; it and the writes share one lock.
 */
#include "common/pictures.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "common/fd.h"
#include "common/log.h"
#include "common/replace_file.h"

namespace fs = std::filesystem;

namespace vk {

namespace {

// The type check returns these by index, so their order must match it. They are also the only
// extensions a picture name may have, so removing one makes existing files of that type
// unrecognised.
constexpr std::array<std::string_view, 4> kTypes = {"png", "jpg", "gif", "webp"};

// Only finds where the run of Base64 ends; misplaced padding is left for the decoder to refuse.
bool is_base64_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
}

bool is_mime_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-';
}

// The file name a reference at the start of `rest` (after its prefix) names.
std::optional<std::string_view> name_at(std::string_view rest) {
  // The longest valid name has 69 characters (64 + "." + "webp"). Reading up to 70 lets one extra
  // character spoil the match, where a limit of 69 would cut "webpx" down to a valid "webp".
  std::size_t n = 0;
  while (n < rest.size() && n < 70 && (std::isalnum(static_cast<unsigned char>(rest[n])) || rest[n] == '.')) ++n;
  std::string_view name = rest.substr(0, n);
  if (!is_picture_file_name(name)) return std::nullopt;
  return name;
}

}  // namespace

std::optional<std::string_view> sniff_picture_type(std::span<const std::uint8_t> b) {
  auto starts = [&](std::string_view sig, std::size_t at = 0) {
    if (b.size() < at + sig.size()) return false;
    return std::memcmp(b.data() + at, sig.data(), sig.size()) == 0;
  };
  if (starts("\x89PNG\r\n\x1a\n")) return kTypes[0];
  if (starts("\xff\xd8\xff")) return kTypes[1];
  if (starts("GIF87a") || starts("GIF89a")) return kTypes[2];
  // Bytes 4 to 7 of a RIFF file hold its length, so they are skipped.
  if (starts("RIFF") && starts("WEBP", 8)) return kTypes[3];
  return std::nullopt;
}

Result<std::string> picture_file_name(std::span<const std::uint8_t> bytes) {
  auto type = sniff_picture_type(bytes);
  if (!type) return err("not a PNG, JPEG, GIF or WebP picture");
  // A repeated sodium_init answers 1, so only a negative result is a failure.
  if (sodium_init() < 0) return err("the hash function cannot be set up");
  std::array<unsigned char, crypto_hash_sha256_BYTES> hash{};
  crypto_hash_sha256(hash.data(), bytes.data(), bytes.size());
  std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
  return std::string(hex.data()) + "." + std::string(*type);
}

bool is_picture_file_name(std::string_view name) {
  // The shortest length that passes is 64 hash digits, the dot and one more character. Since only
  // lowercase hex and a listed extension get through, an accepted name holds no path separator.
  if (name.size() < 66 || name[64] != '.') return false;
  for (char c : name.substr(0, 64)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  std::string_view ext = name.substr(65);
  for (auto t : kTypes) {
    if (ext == t) return true;
  }
  return false;
}

void collect_picture_refs(std::string_view text, std::set<std::string>& out) {
  for (std::size_t at = text.find(kPictureRefPrefix); at != std::string_view::npos;
       at = text.find(kPictureRefPrefix, at + 1)) {
    if (auto name = name_at(text.substr(at + kPictureRefPrefix.size()))) out.emplace(*name);
  }
}

PictureStore::PictureStore(fs::path data_dir)
    : data_dir_(std::move(data_dir)), folder_(data_dir_ / std::string(kPicturesFolder)) {}

Result<std::string> PictureStore::put(std::span<const std::uint8_t> bytes) {
  auto name = VK_TRY(picture_file_name(bytes));
  std::lock_guard lock(mu_);
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) return err("cannot create " + folder_.string() + ": " + ec.message());
  // The folder's own status is taken, so a link in its place is refused even when it leads to a
  // folder.
  if (!fs::is_directory(fs::symlink_status(folder_, ec)) || ec) {
    return err("cannot keep a picture: " + folder_.string() + " is not a folder");
  }
  fs::path path = folder_ / name;
  struct stat st {};
  // The name already stands for the content, so a plain file of equal size counts as stored
  // without being read. A file of another size is written again.
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) == bytes.size()) {
    // Needed for an existing file too: an older document may have been its last user, and the next
    // prune would remove it before the new reference is saved.
    unsaved_.insert(name);
    return name;
  }
  VK_TRY(replace_file(path, bytes, {.temp = folder_ / ("." + name + ".tmp"), .mode = 0600}));
  unsaved_.insert(name);
  return name;
}

// Takes no lock, as it reads only the folder path, which does not change after construction. A
// file found here can still be pruned before the caller opens it.
std::optional<fs::path> PictureStore::path_of(std::string_view name) const {
  if (!is_picture_file_name(name)) return std::nullopt;
  fs::path path = folder_ / std::string(name);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return path;
}

Result<ExtractedPictures> PictureStore::extract_data_urls(std::string_view text) {
  constexpr std::string_view kStart = "data:image/";
  ExtractedPictures out;
  out.text.reserve(text.size() / 8);
  // Start of the input not yet copied to the output. A candidate that is skipped leaves it alone,
  // so its text goes out unchanged with the next piece.
  std::size_t copied = 0;
  std::vector<unsigned char> bytes;
  for (std::size_t at = text.find(kStart); at != std::string_view::npos; at = text.find(kStart, at + 1)) {
    // A whole string value: a quote before it, a quote (or the backslash of
    // an escaped one) right after it.
    if (at == 0 || text[at - 1] != '"') continue;
    std::size_t p = at + kStart.size();
    while (p < text.size() && is_mime_char(text[p])) ++p;
    constexpr std::string_view kBase64 = ";base64,";
    if (text.substr(p, kBase64.size()) != kBase64) continue;
    std::size_t data = p + kBase64.size();
    std::size_t end = data;
    while (end < text.size() && is_base64_char(text[end])) ++end;
    if (end >= text.size() || !(text[end] == '"' || (text[end] == '\\' && text.substr(end, 2) == "\\\""))) continue;
    // Rounded up to cover an unfinished group: 10 characters give 10 / 4 * 3 + 3 = 9 bytes, and at
    // most 7 are needed.
    bytes.resize((end - data) / 4 * 3 + 3);
    std::size_t len = 0;
    // With no end pointer given, the decoder fails unless it consumes the whole run, and this
    // variant demands correct padding.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data() + data, end - data, nullptr, &len, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0) {
      continue;
    }
    std::span<const std::uint8_t> picture(bytes.data(), len);
    if (!sniff_picture_type(picture)) continue;
    // On an error the text built so far is dropped, but pictures already put by this call keep
    // their files and stay in the unsaved set.
    auto name = VK_TRY(put(picture));
    out.text.append(text.substr(copied, at - copied));
    out.text.append(kPictureRefPrefix);
    out.text.append(name);
    out.names.insert(name);
    // Copying resumes at the closing quote, which thus stays in the text. The loop adds 1 to the
    // position, so end - 1 makes the search resume there as well.
    copied = end;
    at = end - 1;
  }
  out.text.append(text.substr(copied));
  return out;
}

// Expects the caller to hold the lock, since it changes the cache; taking the lock here would
// deadlock with the prune that calls it.
void PictureStore::collect_from_file(const fs::path& file, std::set<std::string>& out) {
  std::error_code ec;
  auto st = fs::symlink_status(file, ec);
  if (ec || !fs::is_regular_file(st)) {
    file_names_.erase(file.string());
    return;
  }
  auto size = fs::file_size(file, ec);
  if (ec) return;
  auto time = fs::last_write_time(file, ec);
  if (ec) return;
  auto it = file_names_.find(file.string());
  if (it == file_names_.end() || it->second.size != size || it->second.time != time) {
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    std::string text;
    if (!fd.ok() || read_all_fd(fd.get(), text, size) != 0) {
      // Unreadable now: what it named before still counts.
      if (it != file_names_.end()) out.insert(it->second.names.begin(), it->second.names.end());
      return;
    }
    Cached c{size, time, {}};
    collect_picture_refs(text, c.names);
    it = file_names_.insert_or_assign(file.string(), std::move(c)).first;
  }
  out.insert(it->second.names.begin(), it->second.names.end());
}

std::size_t PictureStore::prune_after_save(std::string_view saved) {
  std::lock_guard lock(mu_);
  std::set<std::string> keep;
  collect_picture_refs(saved, keep);
  // From here on a saved picture is protected only by the documents that name it; those not yet
  // saved stay in the set and are kept.
  for (const auto& n : keep) unsaved_.erase(n);
  keep.insert(unsaved_.begin(), unsaved_.end());
  std::error_code ec;
  collect_from_file(data_dir_ / "persist-backup.json", keep);
  for (fs::directory_iterator it(data_dir_ / "persist-copies", ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    collect_from_file(it->path(), keep);
  }
  ec.clear();
  for (fs::directory_iterator it(data_dir_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (it->path().filename().string().starts_with("persist.json.corrupt")) collect_from_file(it->path(), keep);
  }
  std::size_t removed = 0;
  ec.clear();
  for (fs::directory_iterator it(folder_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    // A temporary of a put cut short (puts wait for this lock).
    bool stale = name.starts_with(".") && name.ends_with(".tmp");
    // Files of unfamiliar names are left in place. Stale temporaries are removed but not counted
    // in the answer.
    if (!stale && (!is_picture_file_name(name) || keep.contains(name))) continue;
    std::error_code kind_ec;
    if (!fs::is_regular_file(it->symlink_status(kind_ec)) || kind_ec) continue;
    if (::unlink(it->path().c_str()) == 0 && !stale) ++removed;
  }
  if (removed > 0) log_line("pictures", "removed " + std::to_string(removed) + " pictures that nothing names");
  return removed;
}

PictureStore& pictures_of(const fs::path& data_dir) {
  static std::mutex mu;
  static std::map<std::string, std::unique_ptr<PictureStore>> stores;
  std::lock_guard lock(mu);
  // Normalising lets "a/./b" and "a/b" share a store. Two stores on one folder would have separate
  // locks and unsaved sets, and one could prune what the other just wrote.
  auto key = data_dir.lexically_normal().string();
  auto& slot = stores[key];
  if (!slot) slot = std::make_unique<PictureStore>(data_dir);
  return *slot;
}

}  // namespace vk
