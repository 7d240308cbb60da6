// Wallpaper commands against the simulated machine.
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <fstream>

#include "backdrop/capture_files.h"
#include "backdrop/wallpaper.h"
#include "backdrop/wallpaper_store.h"
#include "backdrop/backdrop.h"
#include "backdrop/window_pick.h"
#include "event_log.h"
#include "files.h"
#include "platform/sim/desktop.h"
#include "platform/sim/png.h"
#include "sim_app.h"

namespace fs = std::filesystem;
namespace json = boost::json;

namespace vk {
namespace {

using test::read_bytes;

// The page's reading of a wallpaper URL: strip the scheme, percent-decode.
fs::path page_path(const json::value& url) {
  // as_string throws when the value is no string, which fails the test at this point.
  std::string s(url.as_string());
  EXPECT_TRUE(s.starts_with("file://")) << s;
  return backdrop::percent_decode(s.substr(7));
}

// Directory order is unspecified, so callers should rely on the count, or on an entry only when it
// is the sole one.
std::vector<fs::path> temp_entries(test::SimApp& sa, std::string_view prefix) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(sa.world().files().temp_dir()))
    if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
  return out;
}

// Every test gets its own simulated app, with the log registered as a page sink before the body
// runs. Events sent to pages can then be read back by name.
class WallpaperSim : public ::testing::Test {
 protected:
  void SetUp() override { sa.app().add_page_sink(&log); }
  // Calls a command as the page labelled "desktop"; the plain sa.call used elsewhere leaves the
  // caller at its default.
  Result<json::value> desktop(std::string_view cmd, json::object args = {}) {
    return sa.call(cmd, std::move(args), "desktop");
  }
  test::SimApp sa;
  test::EventLog log;
};

TEST_F(WallpaperSim, GetAnswersTheStoredPictureAsALoadableFile) {
  auto url = sa.call("get_desktop_wallpaper");
  ASSERT_TRUE(url) << url.error();
  auto path = page_path(*url);
  // The store speaks of a path on the simulated machine, but the answer must name the host file
  // behind it, since that is what can be opened.
  EXPECT_EQ(path, sa.world().files().host_path("/Users/me/Pictures/Wallpapers/Lake at Dawn.png"));
  // Finding the picture is not enough: the command must also leave its file among those the app
  // allows.
  EXPECT_TRUE(sa.app().file_allowed(path));
  // Decoding the bytes proves that the URL leads to a real image and not just to a plausible name.
  auto img = sim::decode_image(read_bytes(path));
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 640);
  EXPECT_EQ(sa.call("is_system_default_wallpaper")->as_bool(), false);
}

TEST_F(WallpaperSim, ChangeFromTheDesktopPageReachesPagesAndTheStore) {
  sim::attach_desktop(sa.runtime(), sa.world());
  backdrop::install_wallpaper_observer(sa.app());

  // A picture with a non-ASCII name, written to the store as an encoded URL.
  ASSERT_TRUE(desktop("sim:set-wallpaper", {{"path", "/Users/me/Pictures/Wallpapers/Île Verte.png"}}));
  // The loop has to run before the log is read, so that the change can travel from the store to
  // the pages.
  sa.runtime().loop().run_for(std::chrono::milliseconds(20));
  EXPECT_EQ(log.named("vellumkite://wallpaper-changed").size(), 1u);
  // The event carries no URL; a page learns the new picture by asking again, as the next call
  // does.
  EXPECT_TRUE(log.named("vellumkite://wallpaper-changed")[0].payload.is_null());
  EXPECT_EQ(log.named("vellumkite://wallpaper-changed")[0].target, "");
  auto url = sa.call("get_desktop_wallpaper");
  ASSERT_TRUE(url);
  EXPECT_EQ(page_path(*url), sa.world().files().host_path("/Users/me/Pictures/Wallpapers/Île Verte.png"));

  // The system default leaves only "SystemDefault" in the store: the answer
  // then comes from the workspace's URL for the main screen.
  ASSERT_TRUE(desktop("sim:set-wallpaper", {{"path", sim::kSystemDefaultPicture}}));
  // This lookup answers with the simulated machine's own path, still percent-encoded. The command
  // below turns it into a host file, which is why the two results are checked in different ways.
  auto found = backdrop::find_desktop_wallpaper(sa.app());
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, "file:///System/Library/Desktop%20Pictures/Default%20Sunrise.png");
  url = sa.call("get_desktop_wallpaper");
  ASSERT_TRUE(url);
  EXPECT_TRUE(fs::exists(page_path(*url)));
  EXPECT_TRUE(sa.app().file_allowed(page_path(*url)));
  // The encoded folder name is not recognised (the test does not decode).
  EXPECT_EQ(sa.call("is_system_default_wallpaper")->as_bool(), false);

  // A path that is no wallpaper is refused with an error instead of being written to the store.
  EXPECT_FALSE(desktop("sim:set-wallpaper", {{"path", "/etc/passwd"}}));
}

// The counterpart to the encoded folder name above: here the store holds the path with plain
// spaces, so the folder is recognised. The key is "Choice" because the search skips
// "SystemDefault".
TEST_F(WallpaperSim, SystemDefaultRecognisedFromAPlainStoredPath) {
  plist_t root = plist_new_dict();
  plist_dict_set_item(root, "Choice", plist_new_string(sim::kSystemDefaultPicture));
  char* data = nullptr;
  uint32_t len = 0;
  plist_to_xml(root, &data, &len);
  // The temporary stream is closed at the end of this statement, so the whole store is on disk
  // before the command reads it.
  std::ofstream(sa.world().files().home_dir() / backdrop::kWallpaperStore, std::ios::binary).write(data, len);
  // The XML buffer and the tree are separate allocations, and each needs its own free.
  free(data);
  plist_free(root);
  EXPECT_EQ(sa.call("is_system_default_wallpaper")->as_bool(), true);
}

TEST_F(WallpaperSim, CaptureAnswersAContentNamedPngOfTheWallpaperWindow) {
  auto work = sa.world().files().temp_dir() / "vellumkite-work-999-1.png";  // another capture's working file
  // Planted before the first capture, to check at the end that clean-up leaves files of other
  // captures alone.
  std::ofstream(work) << "busy";
  auto first = sa.call("capture_desktop_wallpaper");
  ASSERT_TRUE(first) << first.error();
  auto path = page_path(*first);
  EXPECT_EQ(std::string(first->as_string()), "file://" + path.string());  // plain, not encoded
  EXPECT_EQ(path.parent_path(), sa.world().files().temp_dir());
  auto bytes = read_bytes(path);
  // The name is computed from the prefix and the PNG bytes, so equal pictures share a name and a
  // new picture gets a new one.
  EXPECT_EQ(path.filename().string(), backdrop::content_file_name(backdrop::kWallpaperPrefix, bytes));
  auto img = sim::decode_image(bytes);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 1440);  // the primary's wallpaper window, at the origin
  EXPECT_EQ(img->height, 900);
  EXPECT_TRUE(sa.app().file_allowed(path));

  auto again = sa.call("capture_desktop_wallpaper");
  ASSERT_TRUE(again);
  // Nothing changed on screen, so the same bytes lead to the same file and URL.
  EXPECT_EQ(*again, *first);

  ASSERT_TRUE(sa.world().screens().set_wallpaper("/System/Library/Desktop Pictures/Dark Tide.png"));
  auto changed = sa.call("capture_desktop_wallpaper");
  ASSERT_TRUE(changed);
  EXPECT_NE(*changed, *first);
  // A new capture replaces the earlier one: of the two names produced so far, the latest is all
  // that may remain.
  auto left = temp_entries(sa, "vellumkite-wallpaper-");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0], page_path(*changed));
  EXPECT_TRUE(fs::exists(work));
  EXPECT_EQ(temp_entries(sa, "vellumkite-work-").size(), 1u);  // ours were removed after reading
}

TEST_F(WallpaperSim, CaptureFailuresAreReportedWithoutFallback) {
  // The tool is made to exit with status 1 and a message of its own. The reported error names the
  // exit status and does not quote that message.
  sa.world().tools().inject_failure("screencapture", 1, "could not create image from window");
  auto r = sa.call("capture_desktop_wallpaper");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "wallpaper window capture failed: screencapture -l exited with exit status: 1");
  sa.world().tools().clear_failure("screencapture");
  // The short prefix covers working files and finished captures alike, so a failed capture must
  // leave neither.
  EXPECT_TRUE(temp_entries(sa, "vellumkite-").empty());
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

// The colour of one point of a full-screen capture of the primary.
std::array<int, 3> pixel_at(test::SimApp& sa, int x, int y) {
  // Every call takes a fresh capture, so the colour reflects the windows and the permission at
  // that moment.
  auto bytes = backdrop::screencapture_fullscreen(sa.app().platform());
  EXPECT_TRUE(bytes) << bytes.error();
  auto img = sim::decode_image(*bytes);
  EXPECT_TRUE(img);
  const auto* p = img->at(x, y);
  // The values are copied out because p points into the local image.
  return {p[0], p[1], p[2]};
}

TEST(SimulatedScreens, OwnWindowsAreListedAndOthersNeedScreenRecording) {
  test::SimApp sa;
  sim::attach_desktop(sa.runtime(), sa.world());
  auto* main = sa.app().window("main");
  ASSERT_TRUE(main);
  // The frame spans x 900 to 1200 and y 500 to 700, so (1000, 600) lies inside it and (400, 300)
  // outside.
  main->set_frame({900, 500, 300, 200});
  main->show();
  sa.runtime().loop().run_for(std::chrono::milliseconds(20));

  auto windows = sa.world().screens().on_screen_windows();
  ASSERT_FALSE(windows.empty());
  EXPECT_EQ(windows.front().owner, sa.app().config().product_name);  // front-most
  EXPECT_EQ(windows.front().x, 900);
  // The program's own window is front-most, yet the pick must still land on the wallpaper window
  // further back.
  EXPECT_EQ(backdrop::pick_wallpaper_window(windows).number, 100u);

  // The Finder window covers (400, 300); the program's own window (1000, 600).
  auto wallpaper_only = pixel_at(sa, 400, 300);
  auto own = pixel_at(sa, 1000, 600);
  // The own window shows in the capture before the permission is given.
  EXPECT_EQ(own, (std::array<int, 3>{0xec, 0xec, 0xf0}));
  sa.world().screens().set_screen_recording(true);
  EXPECT_EQ(pixel_at(sa, 400, 300), (std::array<int, 3>{0xf4, 0xf4, 0xf6}));
  // Without this check the test would also pass if the Finder window had been visible all along.
  EXPECT_NE(wallpaper_only, (std::array<int, 3>{0xf4, 0xf4, 0xf6}));
}

}  // namespace
}  // namespace vk
