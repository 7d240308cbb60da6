/*
 * Moves whole files through POSIX descriptors and turns errno into the returned error, so errno
 * must still hold the failing call's value when sys_error runs.
 */
#include "dock/file_io.h"

#include "common/fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vk::dock {

namespace {
Error sys_error(const std::filesystem::path& p) {
  return err(std::string(std::strerror(errno)) + " (os error " + std::to_string(errno) + "): " + p.string());
}
}  // namespace

Result<std::string> read_file(const std::filesystem::path& p) {
  UniqueFd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) return sys_error(p);
  std::string out;
  if (int e = read_all_fd(fd.get(), out); e != 0) {
    // read_all_fd hands its error back as a value, so it goes into errno, where sys_error looks.
    errno = e;
    return sys_error(p);
  }
  return out;
}

Status write_file(const std::filesystem::path& p, std::string_view bytes) {
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return sys_error(p);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The message is built before close, which may overwrite errno.
      auto e = sys_error(p);
      ::close(fd);
      return e;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return sys_error(p);
  return {};
}

}  // namespace vk::dock
