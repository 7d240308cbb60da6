/*
 * Closes held descriptors and drains a descriptor into a string in 64 KiB reads; bytes read before
 * a failing read stay in the string.
 */
#include "common/fd.h"

#include <unistd.h>

#include <cerrno>

namespace vk {

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

int read_all_fd(int fd, std::string& out, std::size_t size_hint) {
  out.reserve(out.size() + size_hint);
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace vk
