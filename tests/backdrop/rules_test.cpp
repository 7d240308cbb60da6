// Screen geometry, region texts, the system-default test and content-named
// capture files with their clean-up.
#include <gtest/gtest.h>

#include "backdrop/backdrop.h"
#include "backdrop/capture_files.h"
#include "backdrop/screen_geometry.h"
#include "backdrop/wallpaper.h"
#include "files.h"
#include "sim_app.h"

namespace fs = std::filesystem;

namespace vk::backdrop {
namespace {

using platform::ScreenInfo;
using platform::ScreenRect;

// The primary, one screen to its left (taller, so it reaches above the
// primary) and one above it; AppKit space.
const std::vector<ScreenInfo> kScreens = {
    {"primary", {0, 0, 1440, 900}, {0, 78, 1440, 798}},
    {"left", {-1920, 0, 1920, 1080}, {-1920, 0, 1920, 1056}},
    {"above", {208, 900, 1024, 768}, {208, 900, 1024, 744}},
};

TEST(ScreenGeometry, PicksTheScreenUnderThePoint) {
  struct Case {
    const char* name;
    double x, y;
    const char* screen;
    ScreenRect top_left;  // that screen's frame in top-left space
  };
  // Top-left space measures y downwards from the primary's top edge: y = 900 - (frame y + height).
  // The left screen gives 900 - 1080 = -180, the one above 900 - (900 + 768) = -768. Point 500,
  // 900 lies on the primary's top edge and on the bottom edge of the screen above. Edges count as
  // inside, so the order of the list decides.
  const Case cases[] = {
      {"inside the primary", 700, 400, "primary", {0, 0, 1440, 900}},
      {"left of the primary", -1000, 500, "left", {-1920, -180, 1920, 1080}},
      {"above the primary", 300, 1200, "above", {208, -768, 1024, 768}},
      {"shared edge belongs to the first in the list", 0, 450, "primary", {0, 0, 1440, 900}},
      {"top edge of the primary touching the screen above", 500, 900, "primary", {0, 0, 1440, 900}},
      {"nowhere: the first screen", 5000, -5000, "primary", {0, 0, 1440, 900}},
  };
  for (const auto& c : cases) {
    auto g = screen_geometry_in(kScreens, c.x, c.y);
    ASSERT_TRUE(g) << c.name;
    // The search result is dereferenced unchecked, so each case must name an id from kScreens.
    const auto& want = *std::find_if(kScreens.begin(), kScreens.end(),
                                     [&](const ScreenInfo& s) { return s.id == c.screen; });
    EXPECT_EQ(g->frame, want.frame) << c.name;
    EXPECT_EQ(g->visible_frame, want.visible_frame) << c.name;
    // The height is the primary's whichever screen was picked, because the conversion to top-left
    // space needs it.
    EXPECT_EQ(g->primary_height, 900) << c.name;
    EXPECT_EQ(g->to_top_left(g->frame), c.top_left) << c.name;
  }
  // Without screens there is nothing to fall back to, so the result is empty.
  EXPECT_FALSE(screen_geometry_in({}, 0, 0));
}

TEST(ScreenGeometry, FallsBackToTheMainScreenWhenEnumerationFails) {
  test::SimApp sa;
  auto& screens = sa.world().screens();
  auto g = screen_geometry_at(screens, -1000, 500);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->frame, (ScreenRect{-1920, 0, 1920, 1080}));
  // The point stays the same, so the changed answer comes from the failed enumeration alone: the
  // position is ignored and the main screen is used.
  screens.fail_enumeration(true);
  g = screen_geometry_at(screens, -1000, 500);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->frame, (ScreenRect{0, 0, 1440, 900}));
  EXPECT_EQ(g->primary_height, 900);
}

TEST(RegionText, RoundsAndKeepsSigns) {
  EXPECT_EQ(region_text(-1920, -180, 1920, 1080), "-1920,-180,1920,1080");
  // Halves round away from zero, so 99.5 becomes 100 and -2.5 becomes -3 below. A value that
  // rounds to zero loses its sign: -0.4 gives "0" and not "-0".
  EXPECT_EQ(region_text(0.4, -0.4, 99.5, 10.49), "0,0,100,10");
  EXPECT_EQ(region_text(-2.5, 3.5, 1, 1), "-3,4,1,1");
}

TEST(SystemDefaultWallpaper, TestsTheTextAsItIs) {
  // Letter case is ignored, but percent signs are not decoded, so a folder written with %20
  // doesn't match. Folder and file name both count: Default.png in a user's own folder fails, and
  // so does Sequoia.heic in the system folder. A name that starts with "Default" isn't enough
  // either, as Default Dark.png shows.
  const std::pair<const char*, bool> cases[] = {
      {"file:///System/Library/Desktop Pictures/Default Sunrise.png", true},
      {"file:///System/Library/DESKTOP PICTURES/DEFAULT.HEIC", true},
      {"file:///System/Library/Desktop Pictures/Default Dark.png", false},
      {"file:///System/Library/Desktop Pictures/Sequoia.heic", false},
      {"file:///System/Library/Desktop%20Pictures/Default.png", false},
      {"file:///Library/Wallpapers/default.heic", true},
      {"file:///Library/Wallpapers/defaul", false},
      {"file:///Users/me/Pictures/Default.png", false},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(is_system_default_url(url), expected) << url;
}

using test::read_text;
using test::write_text;

// The popup page takes the text after "file://" as the path itself: nothing
// in it is percent-encoded, so "%41" and spaces reach the page as they are.
TEST(CaptureFiles, FileUrlKeepsThePathPlain) {
  EXPECT_EQ(backdrop::plain_file_url("/tmp/50% off/%41 shot.png"), "file:///tmp/50% off/%41 shot.png");
  EXPECT_EQ(backdrop::plain_file_url("/tmp/with space/a b.png"), "file:///tmp/with space/a b.png");
}

TEST(CaptureFiles, NamesByContent) {
  // With no input the FNV-1a hash is its starting value. Each byte is then combined by exclusive
  // or and followed by a multiplication that wraps at 64 bits.
  EXPECT_EQ(fnv1a64({}), 0xcbf29ce484222325ull);
  const std::uint8_t a[] = {'a'};
  EXPECT_EQ(fnv1a64(a), 0xaf63dc4c8601ec8cull);
  const std::uint8_t zero[] = {0};
  EXPECT_EQ(content_file_name(kBackdropPrefix, a), "vellumkite-backdrop-af63dc4c8601ec8c.png");
  // Twenty is 16 hexadecimal digits plus the four characters of ".png".
  EXPECT_EQ(content_file_name(kWallpaperPrefix, zero).size(), std::string("vellumkite-wallpaper-").size() + 20);
}

TEST(CaptureFiles, StoreKeepsAnExistingFileAndRemovesOnlyEarlierResults) {
  auto dir = test::make_temp_dir("vk-capture");
  const std::uint8_t bytes[] = {1, 2, 3};
  auto name = content_file_name(kWallpaperPrefix, bytes);
  // The text differs from the bytes 1, 2, 3 but has the same length, and only the length is
  // compared. Finding "xyz" afterwards proves that the file was not written again.
  write_text(dir / name, "xyz");  // as long as the picture: taken as it
  // None of these may fall to the wallpaper clean-up: a working file, a wrong suffix, the other
  // kind of capture and an unrelated name.
  const char* kept[] = {"vellumkite-work-1-1.png", "vellumkite-wallpaper-x.jpg", "vellumkite-backdrop-0000000000000000.png",
                        "other.png"};
  for (auto k : kept) write_text(dir / k, "x");
  write_text(dir / "vellumkite-wallpaper-0000000000000000.png", "old");

  // The new result's own name also passes the clean-up test, so the store has to spare it while
  // removing the older one.
  auto stored = store_capture(dir, kWallpaperPrefix, bytes, is_wallpaper_capture_name, "write capture failed: ");
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(*stored, dir / name);
  EXPECT_EQ(read_text(dir / name), "xyz");
  EXPECT_FALSE(fs::exists(dir / "vellumkite-wallpaper-0000000000000000.png"));
  for (auto k : kept) EXPECT_TRUE(fs::exists(dir / k)) << k;

  // Backdrop results: the prefix alone decides (no suffix test), but never a
  // working file of a capture still running.
  auto b = store_capture(dir, kBackdropPrefix, bytes, is_backdrop_capture_name, "write backdrop failed: ");
  ASSERT_TRUE(b);
  // The wallpaper run above spared this file; the backdrop run removes it. In turn it leaves the
  // stored wallpaper alone, as each run clears names of its own kind.
  EXPECT_FALSE(fs::exists(dir / "vellumkite-backdrop-0000000000000000.png"));
  EXPECT_TRUE(fs::exists(dir / "vellumkite-work-1-1.png"));
  EXPECT_TRUE(fs::exists(dir / name));

  // One cut short by an earlier run is written again whole, and no working file stays.
  const std::uint8_t longer[] = {9, 8, 7, 6, 5, 4};
  auto cut = content_file_name(kWallpaperPrefix, longer);
  // Two bytes stand where six belong. The differing length marks the file as incomplete, so it is
  // replaced although its name is right.
  write_text(dir / cut, "\x09\x08");
  auto again = store_capture(dir, kWallpaperPrefix, longer, is_wallpaper_capture_name, "write capture failed: ");
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(read_text(dir / cut), std::string("\x09\x08\x07\x06\x05\x04"));
  std::size_t working = 0;
  for (auto& e : fs::directory_iterator(dir)) working += e.path().filename().string().starts_with("vellumkite-work-") ? 1 : 0;
  EXPECT_EQ(working, 1u);  // only the running capture's, seeded above

  // The folder is not created on demand. The error is the caller's prefix followed by the system's
  // text.
  auto bad = store_capture(dir / "missing", kBackdropPrefix, bytes, is_backdrop_capture_name, "write backdrop failed: ");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "write backdrop failed: No such file or directory");
  fs::remove_all(dir);
}

TEST(CaptureFiles, CleanupNameRules) {
  // A wallpaper name needs the prefix with its final hyphen and a lower-case ".png". The byte 0xff
  // can't occur in UTF-8, so a name holding it is turned down.
  EXPECT_TRUE(is_wallpaper_capture_name("vellumkite-wallpaper-a.png"));
  EXPECT_FALSE(is_wallpaper_capture_name("vellumkite-wallpaper.png"));
  EXPECT_FALSE(is_wallpaper_capture_name("vellumkite-wallpaper-a.PNG"));
  EXPECT_FALSE(is_wallpaper_capture_name("vellumkite-wallpaper-\xff.png"));
  // For backdrops the prefix with its hyphen is enough, even with nothing after it. Working files
  // have a different prefix, which keeps them out of this clean-up.
  EXPECT_TRUE(is_backdrop_capture_name("vellumkite-backdrop-"));
  EXPECT_TRUE(is_backdrop_capture_name("vellumkite-backdrop-old.tmp"));
  EXPECT_FALSE(is_backdrop_capture_name("vellumkite-backdrop"));
  EXPECT_FALSE(is_backdrop_capture_name("vellumkite-work-1-1.png"));
}

}  // namespace
}  // namespace vk::backdrop
