// The choice of the wallpaper window from the on-screen window list.
#include <gtest/gtest.h>

#include "backdrop/window_pick.h"

namespace vk::backdrop {
namespace {

using W = platform::WindowInfo;

struct Case {
  const char* name;
  // Each entry gives owner, name, number, x, y, width and height, in that order.
  std::vector<W> windows;  // front to back
  // The number of the chosen window, or nullopt when none qualifies.
  std::optional<std::uint32_t> expected;
};

// The order of the rules matters: a window at the origin wins before areas are compared, so
// 1440x900 at (0, 0) beats 1920x1080 elsewhere. Among windows at the origin 200x100 beats 100x100,
// while 100x100 and 50x200 both cover 10000 and the first in the list stays.
TEST(WallpaperWindowPick, MatchesSkipsAndOrders) {
  const Case cases[] = {
      {"Dock window named wallpaper in any case", {{"Dock", "WALLPAPER-main", 7, 0, 0, 1440, 900}}, 7},
      {"owner Wallpaper", {{"wallpaper", "Wallpaper", 8, 0, 0, 10, 10}}, 8},
      {"longer owner that merely contains wallpaper",
       {{"MyWallpaperTool", "Wallpaper", 9, 0, 0, 1440, 900}}, std::nullopt},
      {"Dock window without wallpaper in its name", {{"Dock", "Dock", 10, 0, 0, 1440, 900}}, std::nullopt},
      {"desktop picture in the name, any owner", {{"Finder", "My Desktop Picture", 11, 5, 5, 100, 100}}, 11},
      {"backstop, underbelly and offscreen are skipped first",
       {{"Dock", "Wallpaper Backstop", 1, 0, 0, 1440, 900},
        {"Dock", "Desktop Picture UnderBelly", 2, 0, 0, 1440, 900},
        {"Dock", "wallpaper OFFSCREEN", 3, 0, 0, 1440, 900},
        {"Dock", "Wallpaper-x", 4, 10, 10, 50, 50}},
       4},
      {"the one at the origin beats a larger one elsewhere",
       {{"Dock", "Wallpaper-left", 20, -1920, -180, 1920, 1080}, {"Dock", "Wallpaper-main", 21, 0, 0, 1440, 900}},
       21},
      {"of two at the origin the larger wins",
       {{"Dock", "Wallpaper-a", 30, 0, 0, 100, 100}, {"Dock", "Wallpaper-b", 31, 0, 0, 200, 100}}, 31},
      {"equal areas keep list order",
       {{"Dock", "Wallpaper-a", 40, 0, 0, 100, 100}, {"Dock", "Wallpaper-b", 41, 0, 0, 50, 200}}, 40},
      {"number 0 is dropped", {{"Dock", "Wallpaper", 0, 0, 0, 1440, 900}}, std::nullopt},
      {"width below 1 is dropped", {{"Dock", "Wallpaper", 5, 0, 0, 0.5, 900}}, std::nullopt},
      {"height below 1 is dropped", {{"Dock", "Wallpaper", 5, 0, 0, 900, 0}}, std::nullopt},
      {"empty list", {}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(pick_wallpaper_window(c.windows).number, c.expected) << c.name;
}

TEST(WallpaperWindowPick, LogsTheChoiceOrEveryWindow) {
  // A match logs one line, and quotes inside a name are escaped so that the quoted field stays
  // readable.
  auto chosen = pick_wallpaper_window({{"Dock", "Wallpaper \"main\"", 12, 0, 0, 1440, 900}});
  ASSERT_EQ(chosen.log.size(), 1u);
  EXPECT_EQ(chosen.log[0], R"([wallpaper] capturing window id=12 owner="Dock" name="Wallpaper \"main\"")");

  // Without a match there is a heading and then one line per window, three in all. The second
  // window has number 0 and no size, but it is still listed.
  auto none = pick_wallpaper_window({{"Fin\\der", "Docs", 3, -1920.5, 0, 800, 600}, {"", "", 0, 0, 0, 0, 0}});
  ASSERT_EQ(none.log.size(), 3u);
  EXPECT_EQ(none.log[0], "[wallpaper] no wallpaper window matched; window list follows:");
  // The owner holds a single backslash, which the log doubles. The fraction in -1920.5 is kept,
  // while whole numbers print without one.
  EXPECT_EQ(none.log[1], R"([wallpaper-scan] owner="Fin\\der" name="Docs" id=3 bounds=800x600@-1920.5,0)");
  EXPECT_EQ(none.log[2], R"([wallpaper-scan] owner="" name="" id=0 bounds=0x0@0,0)");
}

}  // namespace
}  // namespace vk::backdrop
