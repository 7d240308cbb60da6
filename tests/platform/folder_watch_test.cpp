// The folder watch: a file written in the folder ends a wait at once, also
// when the folder only came into being (or came back) after the watch began.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "files.h"
#include "platform/folder_watch.h"
#include "sim_app.h"

namespace vk::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits (10 s at most) while another thread writes `file` a little later;
// answers whether the wait saw the write.
bool sees_write(FolderWatch& watch, const fs::path& file) {
  std::thread writer([file] {
    std::this_thread::sleep_for(30ms);
    test::write_text(file, "f_abc12345\n1700000000\n");
  });
  bool seen = watch.wait(10s);
  writer.join();
  return seen;
}

TEST(FolderWatch, WriteInTheFolderEndsTheWait) {
  auto dir = test::make_temp_dir("vk-watch");
  FolderWatch watch(dir);
  EXPECT_TRUE(sees_write(watch, dir / ".click"));
  // Written again in place, as the launcher does on the next click.
  EXPECT_TRUE(sees_write(watch, dir / ".click"));
  // Nothing changed since: the wait runs out.
  EXPECT_FALSE(watch.wait(20ms));
  fs::remove_all(dir);
}

TEST(FolderWatch, FolderMadeOrRemadeAfterTheWatchBegan) {
  auto root = test::make_temp_dir("vk-watch");
  auto dir = root / "PinnedDock";
  FolderWatch watch(dir);
  EXPECT_FALSE(watch.wait(20ms));
  fs::create_directories(dir);
  EXPECT_TRUE(sees_write(watch, dir / ".click"));
  // The folder goes (its last tile unpinned) and comes back.
  fs::remove_all(dir);
  while (watch.wait(20ms)) {
  }
  fs::create_directories(dir);
  EXPECT_TRUE(sees_write(watch, dir / ".click"));
  fs::remove_all(root);
}

}  // namespace
}  // namespace vk::platform
