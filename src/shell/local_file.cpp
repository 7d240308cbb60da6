#include "shell/local_file.h"

#include "common/fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>

namespace vk::shell {

namespace fs = std::filesystem;

namespace {

// Opens a regular file for reading without following a link in the last
// component (and without blocking on a pipe someone put there); -1 otherwise.
int open_regular(const fs::path& p, struct stat& st) {
  int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Where an open file really is, as the system resolves it; nullopt where the
// system cannot tell.
std::optional<std::string> real_path_of(int fd) {
#if defined(__APPLE__)
  char buf[PATH_MAX];
  if (::fcntl(fd, F_GETPATH, buf) != 0) return std::nullopt;
  return std::string(buf);
#elif defined(__linux__)
  std::error_code ec;
  auto p = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  if (ec) return std::nullopt;
  return p.string();
#else
  (void)fd;
  return std::nullopt;
#endif
}

}  // namespace

Result<std::string> read_handed_out_file(const fs::path& requested,
                                         const std::function<bool(const fs::path&)>& issued) {
  const Error not_found{"not found"};
  if (!requested.is_absolute()) return not_found;
  fs::path normal = requested.lexically_normal();
  if (!issued(normal)) return not_found;

  struct stat st {};
  UniqueFd opened(open_regular(requested, st));
  if (!opened.ok()) return not_found;
  // The file at the handed-out path itself, for comparison.
  struct stat want {};
  UniqueFd at_issued(open_regular(normal, want));
  if (!at_issued.ok() || want.st_dev != st.st_dev || want.st_ino != st.st_ino) return not_found;
  auto real = real_path_of(opened.get());
  auto real_issued = real_path_of(at_issued.get());
  if (real != real_issued) return not_found;

  std::string out;
  if (read_all_fd(opened.get(), out, static_cast<std::size_t>(st.st_size)) != 0) return not_found;
  return out;
}

}  // namespace vk::shell
