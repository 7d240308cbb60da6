// Small helpers over POSIX file descriptors, for the readers that must open
// files themselves (no links followed, no blocking on a pipe).
#pragma once

#include <cstddef>
#include <string>

namespace vk {

// Closes the descriptor it holds when it goes; -1 holds nothing.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Appends everything left to read from `fd` to `out`, retrying interrupted
// reads. Answers 0, or the errno of the read that failed.
int read_all_fd(int fd, std::string& out, std::size_t size_hint = 0);

}  // namespace vk
