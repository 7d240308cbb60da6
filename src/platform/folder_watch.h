// Being told when a folder's files change, instead of looking again and again.
#pragma once

#include <chrono>
#include <filesystem>

namespace vk::platform {

// Wakes a thread that waits for a file in `folder` (not in its subfolders)
// to be written and closed, or renamed into the folder. Without change
// notifications from the system, or while the folder does not exist yet,
// `wait` just waits out its timeout: callers look at the file after every
// wait either way, so a notification only ends the wait sooner.
//
// One thread uses a watch at a time.
class FolderWatch {
 public:
  explicit FolderWatch(std::filesystem::path folder);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Waits until a change in the folder is reported or `timeout` passes;
  // answers whether a change was reported (since the previous wait too).
  bool wait(std::chrono::milliseconds timeout);

 private:
  bool arm();

  std::filesystem::path folder_;
  int fd_ = -1;
  int wd_ = -1;
};

}  // namespace vk::platform
