// The backdrop capture behind the popup and the Screen Recording commands,
// against the simulated machine.
#include <gtest/gtest.h>

#include <fstream>

#include "backdrop/backdrop.h"
#include "backdrop/capture_files.h"
#include "backdrop/wallpaper.h"
#include "backdrop/wallpaper_store.h"
#include "event_log.h"
#include "files.h"
#include "platform/sim/desktop.h"
#include "platform/sim/png.h"
#include "sim_app.h"

namespace fs = std::filesystem;
namespace json = boost::json;

namespace vk {
namespace {

using backdrop::BackdropOrigin;

using test::read_bytes;

// Two recorders gather what a test checks: the log takes page events and the list takes system
// dialogs as "kind detail", both in order. A capture request returns before its picture is
// delivered, so a test calls settle() before it looks at delivered().
class BackdropSim : public ::testing::Test {
 protected:
  void SetUp() override {
    sa.app().add_page_sink(&log);
    sa.world().screens().on_dialog([this](const std::string& kind, const std::string& detail) {
      dialogs.push_back(kind + " " + detail);
    });
  }
  // Lets the worker finish and the main loop deliver.
  void settle() {
    // The wait comes first: a picture finished only after the loop's short run would stay
    // undelivered. A failed assertion here leaves this helper but not the test that called it.
    ASSERT_TRUE(backdrop::wait_backdrop_idle(sa.app(), 20000));
    sa.runtime().loop().run_for(std::chrono::milliseconds(10));
  }
  std::vector<fs::path> delivered() {
    std::vector<fs::path> out;
    for (const auto& e : log.named(backdrop::kPopupBackdropEvent)) {
      std::string s(e.payload.as_string());
      EXPECT_TRUE(s.starts_with("file://"));
      out.push_back(s.substr(7));
    }
    return out;
  }
  // Directory order is unspecified, so the tests compare this only with a list of one file.
  std::vector<fs::path> backdrop_files() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(sa.world().files().temp_dir()))
      if (e.path().filename().string().starts_with("vellumkite-backdrop-")) out.push_back(e.path());
    return out;
  }
  // AppKit point on the screen to the left of the primary.
  void mouse_on_left_screen() { sa.world().screens().set_mouse(-1000, 500); }

  test::SimApp sa;
  test::EventLog log;
  std::vector<std::string> dialogs;
};

TEST_F(BackdropSim, PermissionCommands) {
  EXPECT_EQ(sa.call("permission_screen_recording")->as_bool(), false);
  EXPECT_EQ(sa.call("request_screen_recording")->as_bool(), false);
  // This dialog has no detail, so the entry ends with the space that joins the two parts.
  EXPECT_EQ(dialogs, std::vector<std::string>{"screen-recording-request "});
  ASSERT_TRUE(sa.call("open_settings_screen_recording"));
  EXPECT_EQ(dialogs.back(),
            "settings-pane x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture");
  // Once access is granted, a request answers true and shows no dialog, so the count stays at two.
  sa.world().screens().set_screen_recording(true);
  EXPECT_EQ(sa.call("permission_screen_recording")->as_bool(), true);
  EXPECT_EQ(sa.call("request_screen_recording")->as_bool(), true);
  EXPECT_EQ(dialogs.size(), 2u);
}

TEST_F(BackdropSim, AnAnsweredPromptIsNotShownAgainInThisRunOrTheNext) {
  EXPECT_EQ(sa.call("request_screen_recording")->as_bool(), false);
  EXPECT_EQ(sa.call("request_screen_recording")->as_bool(), false);
  // Unanswered, the system asks again.
  EXPECT_EQ(dialogs.size(), 2u);
  sa.world().screens().answer_screen_recording_prompt();  // "Deny" on the desktop page
  EXPECT_EQ(sa.call("request_screen_recording")->as_bool(), false);
  EXPECT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(sa.call("permission_screen_recording")->as_bool(), false);

  // The next start on the same machine remembers the answer.
  sim::World again({.root = sa.root(), .simtool = VK_SIMTOOL_PATH});
  // Seeding the same root a second time must not wipe the stored answer.
  ASSERT_TRUE(again.seed());
  int asked = 0;
  again.screens().on_dialog([&asked](const std::string&, const std::string&) { ++asked; });
  // The refusal comes from the remembered answer: the result is false and the counter stays at
  // zero.
  EXPECT_FALSE(again.screens().screen_capture_request());
  EXPECT_EQ(asked, 0);
  // Allowing it in the settings pane still works.
  again.screens().set_screen_recording(true);
  EXPECT_TRUE(again.screens().screen_capture_request());
}

TEST(SimWorld, DoesNotStartWithoutItsSimulatedTools) {
  auto root = test::make_temp_dir("vk-test-notools");
  for (const auto& tool : {root / "missing" / "vk-simtool", root / "not-executable"}) {
    // Only the second path is created, and a stream creates files without the execute bit. The
    // cases are therefore a tool that doesn't exist and one that can't be run.
    if (tool.filename() == "not-executable") std::ofstream(tool) << "#!/bin/sh\n";
    sim::World world({.root = root / "home", .simtool = tool});
    auto seeded = world.seed();
    ASSERT_FALSE(seeded) << tool;
    EXPECT_NE(seeded.error().find("simulated macOS tools are missing"), std::string::npos) << seeded.error();
    EXPECT_NE(seeded.error().find(tool.string()), std::string::npos) << seeded.error();
  }
  std::error_code ec;
  // The overload with an error code doesn't throw, so a failed clean-up can't end the test run.
  fs::remove_all(root, ec);
}

TEST_F(BackdropSim, ModeOffDoesNothingAndWithoutAccessAsksOncePerRun) {
  backdrop::capture_popup_backdrop_async(sa.app());
  settle();
  EXPECT_TRUE(dialogs.empty());
  EXPECT_TRUE(delivered().empty());

  ASSERT_TRUE(sa.call("set_backdrop_capture", {{"enabled", true}}));
  EXPECT_TRUE(backdrop::backdrop_capture_on(sa.app()));
  mouse_on_left_screen();
  // The request command repeats an unanswered prompt, as the test above shows. Captures must not,
  // since one starts each time the popup needs a backdrop: two requests here give one dialog.
  backdrop::capture_popup_backdrop_async(sa.app());
  backdrop::capture_popup_backdrop_async(sa.app());
  EXPECT_FALSE(backdrop::screen_capture_access(sa.app()));
  settle();
  EXPECT_EQ(dialogs, std::vector<std::string>{"screen-recording-request "});
  EXPECT_TRUE(delivered().empty());
  // The mouse is on the left screen, whose origin would be -1920, -180. Without access no origin
  // is set, so it stays zero.
  EXPECT_EQ(backdrop::backdrop_origin(sa.app()), (BackdropOrigin{0, 0}));
}

TEST_F(BackdropSim, CapturesTheWholeScreenUnderTheMouse) {
  sa.world().screens().set_screen_recording(true);
  ASSERT_TRUE(sa.call("set_backdrop_capture", {{"enabled", true}}));
  mouse_on_left_screen();
  backdrop::capture_popup_backdrop_async(sa.app());
  // The origin is set by the request itself, before any picture exists, so it is read ahead of
  // settle(). AppKit measures y upwards from the primary's bottom edge: 900 - (0 + 1080) = -180.
  EXPECT_EQ(backdrop::backdrop_origin(sa.app()), (BackdropOrigin{-1920, -180}));
  settle();
  auto got = delivered();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(sa.app().file_allowed(got[0]));
  auto bytes = read_bytes(got[0]);
  // The name is computed from the picture's bytes, which is why the repeat below ends in the same
  // file.
  EXPECT_EQ(got[0].filename().string(), backdrop::content_file_name(backdrop::kBackdropPrefix, bytes));
  auto img = sim::decode_image(bytes);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 1920);
  EXPECT_EQ(img->height, 1080);

  // The same screen again: the same name, one file.
  backdrop::capture_popup_backdrop_async(sa.app());
  settle();
  // An unchanged picture is still announced: two events, but one path and one file.
  ASSERT_EQ(delivered().size(), 2u);
  EXPECT_EQ(delivered()[1], got[0]);
  EXPECT_EQ(backdrop_files(), std::vector<fs::path>{got[0]});

  // Switching the mode off zeroes the origin; nothing more is captured.
  ASSERT_TRUE(sa.call("set_backdrop_capture", {{"enabled", false}}));
  EXPECT_EQ(backdrop::backdrop_origin(sa.app()), (BackdropOrigin{0, 0}));
  backdrop::capture_popup_backdrop_async(sa.app());
  settle();
  EXPECT_EQ(delivered().size(), 2u);
}

// The popup is shown at almost no alpha while it is measured and the
// backdrop is taken: the window server composites it with that alpha, so the
// picture holds what lies behind it, not the popup.
TEST_F(BackdropSim, APopupShownAtAlmostNoAlphaLeavesWhatIsBehindIt) {
  sim::attach_desktop(sa.runtime(), sa.world());
  sa.world().screens().set_screen_recording(true);
  ASSERT_TRUE(sa.call("set_backdrop_capture", {{"enabled", true}}));
  // This point is on the primary, whose top-left corner is the origin, so pixel positions in the
  // picture match screen points.
  sa.world().screens().set_mouse(500, 500);
  auto* popup = sa.app().window("popup");
  ASSERT_TRUE(popup);
  popup->set_frame({900, 300, 380, 440});
  // Pixel 1090, 520 is the middle of the popup's frame: 900 + 380 / 2 and 300 + 440 / 2. The loop
  // runs first so that a window change takes effect before the capture. The lambda returns a
  // value, so it can't use ASSERT and yields zeros when decoding fails.
  auto centre = [&] {
    sa.runtime().loop().run_for(std::chrono::milliseconds(20));
    backdrop::capture_popup_backdrop_async(sa.app());
    settle();
    auto img = sim::decode_image(read_bytes(delivered().back()));
    EXPECT_TRUE(img);
    const auto* p = img ? img->at(1090, 520) : nullptr;
    return p ? std::array<int, 3>{p[0], p[1], p[2]} : std::array<int, 3>{};
  };
  // The hidden popup gives the reference colour for the comparison.
  popup->hide();
  auto behind = centre();
  popup->set_alpha(0.01);
  popup->show();
  auto faint = centre();
  // At alpha 0.01 the popup moves a channel by at most 255 * 0.01 = 2.55, so a tolerance of 3
  // covers the blend.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(faint[i], behind[i], 3) << i;
  popup->set_alpha(1);
  auto opaque = centre();
  // At full alpha the same pixel shows the popup's own colour. This proves that the popup is
  // composited at that spot, so the faint match above doesn't come from its absence.
  EXPECT_EQ(opaque, (std::array<int, 3>{0xdf, 0xe9, 0xff}));
}

TEST_F(BackdropSim, APictureStillRunningWhenTheModeGoesOffIsDelivered) {
  sa.world().screens().set_screen_recording(true);
  ASSERT_TRUE(sa.call("set_backdrop_capture", {{"enabled", true}}));
  backdrop::capture_popup_backdrop_async(sa.app());
  // There is no settle() before this call, so the picture is still on its way. The mode is tested
  // when a capture is requested and not when it is delivered, whereas the origin goes back to zero
  // at once.
  ASSERT_TRUE(sa.call("set_backdrop_capture", {{"enabled", false}}));
  settle();
  EXPECT_EQ(delivered().size(), 1u);
  EXPECT_EQ(backdrop::backdrop_origin(sa.app()), (BackdropOrigin{0, 0}));
}

TEST_F(BackdropSim, ABurstIsCoalescedAndAnOlderPictureOfAnotherScreenIsDropped) {
  sa.world().screens().set_screen_recording(true);
  ASSERT_TRUE(sa.call("set_backdrop_capture", {{"enabled", true}}));
  mouse_on_left_screen();
  // The loop doesn't run between these calls, so nothing is delivered until the mouse has moved
  // and the origin has changed to the primary's.
  for (int i = 0; i < 200; ++i) backdrop::capture_popup_backdrop_async(sa.app());
  sa.world().screens().set_mouse(700, 400);  // back on the primary
  backdrop::capture_popup_backdrop_async(sa.app());
  EXPECT_EQ(backdrop::backdrop_origin(sa.app()), (BackdropOrigin{0, 0}));
  settle();
  // The main loop did not run during the burst, so the left screen's picture
  // arrives after the newest request: it no longer matches the origin.
  auto got = delivered();
  ASSERT_EQ(got.size(), 1u);
  auto img = sim::decode_image(read_bytes(got[0]));
  ASSERT_TRUE(img);
  // The primary is 1440 points wide and the left screen 1920, so the width tells which picture
  // came through. The dropped one must not leave its file behind either.
  EXPECT_EQ(img->width, 1440);
  EXPECT_EQ(backdrop_files(), std::vector<fs::path>{got[0]});
}

TEST_F(BackdropSim, CaptureStepsReportToolFailures) {
  auto& p = sa.app().platform();
  sa.world().tools().inject_failure("screencapture", 2, "nope");
  auto r = backdrop::screencapture_region(p, -1920, -180, 1920, 1080);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "screencapture -R exited with exit status: 2");
  auto f = backdrop::screencapture_fullscreen(p);
  ASSERT_FALSE(f);
  EXPECT_EQ(f.error(), "screencapture exited with exit status: 2");
  // The injected failure stays in force until it is cleared, so the successful capture has to come
  // after this.
  sa.world().tools().clear_failure("screencapture");

  auto full = backdrop::screencapture_fullscreen(p);
  ASSERT_TRUE(full) << full.error();
  auto img = sim::decode_image(*full);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 1440);
}

// A capture tool that exits successfully without writing anything.
class SilentTools : public platform::Tools {
 public:
  // The working file is the last argument. Creating it with no content imitates a run that
  // succeeds but writes nothing, and the arguments are kept for the test to compare.
  Result<platform::ToolOutput> run(std::string_view, const std::vector<std::string>& args) override {
    last = args;
    std::ofstream(args.back()).flush();
    return platform::ToolOutput{};
  }
  Status start(std::string_view, const std::vector<std::string>&) override { return {}; }
  std::vector<std::string> last;
};

TEST_F(BackdropSim, EmptyCapturesAndTheExactArguments) {
  SilentTools silent;
  auto& p = sa.app().platform();
  // The platform is held by reference, so the replacement also serves the commands called through
  // the application.
  p.tools = &silent;
  auto r = backdrop::screencapture_region(p, -1920.4, -180, 1920, 1080);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "capture produced an empty file");
  ASSERT_EQ(silent.last.size(), 6u);
  // Five fixed arguments are followed by the working file's path, which is left out of the
  // comparison. The fraction in -1920.4 is rounded away.
  EXPECT_EQ(std::vector<std::string>(silent.last.begin(), silent.last.end() - 1),
            (std::vector<std::string>{"-x", "-t", "png", "-R", "-1920,-180,1920,1080"}));

  auto w = sa.call("capture_desktop_wallpaper");
  ASSERT_FALSE(w);
  // The command puts its own prefix before the error of the window capture, so both parts appear.
  EXPECT_EQ(w.error(), "wallpaper window capture failed: window capture produced an empty file");
  EXPECT_EQ(std::vector<std::string>(silent.last.begin(), silent.last.end() - 1),
            (std::vector<std::string>{"-l100", "-x", "-o", "-t", "png"}));
  EXPECT_FALSE(fs::exists(silent.last.back()));  // the working file is removed
}

}  // namespace
}  // namespace vk
