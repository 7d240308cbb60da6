#include "platform/folder_watch.h"

#include <thread>

#if defined(__linux__)
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace vk::platform {

#if defined(__linux__)

FolderWatch::FolderWatch(std::filesystem::path folder) : folder_(std::move(folder)) {
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  (void)arm();
}

FolderWatch::~FolderWatch() {
  if (fd_ >= 0) ::close(fd_);
}

// Watches the folder once it exists.
bool FolderWatch::arm() {
  if (fd_ < 0) return false;
  if (wd_ < 0) wd_ = ::inotify_add_watch(fd_, folder_.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_ONLYDIR);
  return wd_ >= 0;
}

bool FolderWatch::wait(std::chrono::milliseconds timeout) {
  if (!arm()) {
    std::this_thread::sleep_for(timeout);
    return false;
  }
  pollfd p{fd_, POLLIN, 0};
  int n = ::poll(&p, 1, static_cast<int>(timeout.count()));
  if (n <= 0 || !(p.revents & POLLIN)) return false;
  // The reports themselves do not matter, only that there were some.
  alignas(inotify_event) char buf[4096];
  bool removed = false;
  for (;;) {
    ssize_t got = ::read(fd_, buf, sizeof buf);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      if (e->mask & IN_IGNORED) removed = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  // The folder went away (or was replaced): watch it again once it is back.
  if (removed) wd_ = -1;
  return true;
}

#else

// No notifications here: every wait runs its whole timeout.
FolderWatch::FolderWatch(std::filesystem::path folder) : folder_(std::move(folder)) {}
FolderWatch::~FolderWatch() = default;
bool FolderWatch::arm() { return false; }
bool FolderWatch::wait(std::chrono::milliseconds timeout) {
  std::this_thread::sleep_for(timeout);
  return false;
}

#endif

}  // namespace vk::platform
