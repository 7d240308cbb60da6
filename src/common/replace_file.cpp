/*
 * Writes a file's new content to a temporary, flushes it, renames it over the target and flushes
 * the folder. The flush and rename go through process-wide function pointers that can be swapped
 * at run time.
 */
#include "common/replace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/fd.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

namespace vk {

namespace {

int rename_file(const char* from, const char* to) { return ::rename(from, to) == 0 ? 0 : errno; }

// Atomic so that a swap may happen while other threads write. The two are exchanged one after the
// other, so a replacement running meanwhile can meet one old and one new call.
std::atomic<int (*)(int)> g_flush{platform::flush_to_disk};
std::atomic<int (*)(const char*, const char*)> g_rename{rename_file};

// Answers 0 or the errno of the write that failed.
int write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write may take only part of the data; the loop goes on with the rest.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

DurableCalls default_durable_calls() { return {platform::flush_to_disk, rename_file}; }

DurableCalls swap_durable_calls(DurableCalls calls) {
  return {g_flush.exchange(calls.flush), g_rename.exchange(calls.rename)};
}

Status flush_folder(const fs::path& dir) {
  UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.ok()) return err("cannot flush " + dir.string() + ": " + std::strerror(errno));
  if (int e = g_flush.load()(fd.get()); e != 0) return err("cannot flush " + dir.string() + ": " + std::strerror(e));
  return {};
}

Status replace_file(const fs::path& path, std::string_view data, const ReplaceOptions& opts) {
  // A bare name such as "a.txt" has no parent, and the folder flush needs something to open.
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return err("cannot create " + dir.string() + ": " + ec.message());
  fs::path tmp = opts.temp;
  if (tmp.empty()) (tmp = path) += ".tmp";

  // O_TRUNC reuses a leftover temporary, which then keeps its old permissions.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, opts.mode);
  if (fd < 0) return err("cannot write " + tmp.string() + ": " + std::strerror(errno));
  int e = write_all(fd, data);
  // Must come before the rename, or a power cut could leave the new name on unwritten data.
  if (e == 0) e = g_flush.load()(fd);
  // Some file systems report a failed write only when the file is closed.
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e != 0) {
    ::unlink(tmp.c_str());
    return err("cannot write " + tmp.string() + ": " + std::strerror(e));
  }
  if (int r = g_rename.load()(tmp.c_str(), path.c_str()); r != 0) {
    ::unlink(tmp.c_str());
    return err("cannot replace " + path.string() + ": " + std::strerror(r));
  }
  return flush_folder(dir);
}

Status replace_file(const fs::path& path, std::span<const std::uint8_t> data, const ReplaceOptions& opts) {
  return replace_file(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), opts);
}

}  // namespace vk
