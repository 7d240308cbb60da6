#include "platform/disk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vk::platform {

int flush_to_disk(int fd) {
#if defined(__APPLE__)
  if (::fcntl(fd, F_FULLFSYNC) == 0) return 0;
  // Network and some external file systems refuse the full flush.
  if (errno != ENOTSUP && errno != ENOTTY && errno != EINVAL) return errno;
#endif
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace vk::platform
