// Atomic file replacement for the plug-ins' files.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shell/plugins/support.h"

namespace vk::shell::plugins {

namespace fs = std::filesystem;

namespace {

Status write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return err(std::strerror(errno));
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace

// Writes `data` beside `path` and renames it into place, so a reader sees
// the old file or the new one, never a partial one.
Status replace_file(const fs::path& path, std::string_view data) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return err("cannot create " + path.parent_path().string() + ": " + ec.message());
  fs::path tmp = path;
  tmp += ".tmp";
  // A link planted at the temporary's name is never written through.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return err("cannot write " + tmp.string() + ": " + std::strerror(errno));
  Status wrote = write_all(fd, data);
  if (wrote && ::fsync(fd) != 0) wrote = err(std::strerror(errno));
  // Some file systems report a failed write only when the file is closed.
  if (::close(fd) != 0 && wrote) wrote = err(std::strerror(errno));
  if (!wrote) {
    fs::remove(tmp, ec);
    return err("cannot write " + tmp.string() + ": " + wrote.error());
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string why = std::strerror(errno);
    fs::remove(tmp, ec);
    return err("cannot replace " + path.string() + ": " + why);
  }
  return {};
}

}  // namespace vk::shell::plugins
