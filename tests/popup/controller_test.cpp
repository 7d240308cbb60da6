// The popup controller on a simulated machine: the watcher, the toggle
// rules with real windows, the frame event and the commands.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <fstream>
#include <thread>

#include "backdrop/backdrop.h"
#include "common/clock.h"
#include "core/startup.h"
#include "dock/click_track.h"
#include "popup/controller.h"
#include "popup/geometry.h"
#include "popup/state.h"
#include "platform/sim/desktop.h"
#include "event_log.h"
#include "sim_app.h"

namespace vk::popup {
namespace {

namespace json = boost::json;
using namespace std::chrono_literals;

using EventSink = test::EventLog;

// A fixed wall clock the test moves by hand.
class FakeClock {
 public:
  explicit FakeClock(std::uint64_t ms) : ms_(ms) {
    set_wall_clock([this] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms_.load())); });
  }
  ~FakeClock() { set_wall_clock(nullptr); }
  void advance(std::uint64_t d) { ms_ += d; }

 private:
  std::atomic<std::uint64_t> ms_;
};

class PopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dock::click_track::clear_press_for_tests();
    app().add_page_sink(&sink);
    register_popup_state(app());
    // As the setup sequence attaches it.
    popup().on_event([this](shell::WindowEvent& ev) { handle_popup_window_event(app(), ev); });
  }
  void TearDown() override { dock::click_track::clear_press_for_tests(); }
  shell::App& app() { return sim.app(); }
  shell::Window& popup() { return *app().window("popup"); }
  std::shared_ptr<PopupClick> state() { return popup_state(app()); }
  // Runs the main loop until `done` holds or two seconds pass.
  template <class F>
  bool pump_until(F done) {
    for (int i = 0; i < 400 && !done(); ++i) sim.runtime().loop().run_for(5ms);
    return done();
  }

  // A press of the simulated pointer at (x, y) (top-left points), seen by
  // the press recorder now.
  void press_at(double x, double y) {
    auto& input = sim.world().input();
    input.set_pointer(x, y);
    input.set_button(true);
    dock::click_track::Sampler sampler;
    sampler.sample(input, now_ms());
    input.set_button(false);
  }

  test::SimApp sim;
  EventSink sink;
};

TEST_F(PopupTest, WatcherOpensThePopupOnAClickFileWrite) {
  auto dir = *app().data_dir() / "PinnedDock";
  std::filesystem::create_directories(dir);
  auto file = dir / ".click";
  ASSERT_TRUE(spawn_click_watcher(app(), file));
  std::this_thread::sleep_for(50ms);
  {
    std::ofstream(file) << "f_abc12345\n" << now_ms() / 1000 << "\n";
  }
  ASSERT_TRUE(pump_until([&] { return !sink.named("vellumkite://dock-clicked").empty(); }));
  auto clicked = sink.named("vellumkite://dock-clicked");
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0].payload, json::value("f_abc12345"));
  EXPECT_TRUE(popup().visible());
  EXPECT_TRUE(popup().focused());
  EXPECT_DOUBLE_EQ(popup().alpha(), 0.01);
  EXPECT_EQ(state()->current_id(), "f_abc12345");
  // Anchored at the mouse (720): over the Dock of the 1440 x 900 screen,
  // whose visible frame ends 78 points above the bottom.
  EXPECT_EQ(popup().frame().x, 720 - 380 / 2);
  EXPECT_EQ(popup().frame().y, 822 - 440 - 10);
}

TEST_F(PopupTest, WatcherReplaysARecentClickAtStart) {
  auto dir = *app().data_dir() / "PinnedDock";
  std::filesystem::create_directories(dir);
  auto file = dir / ".click";
  std::ofstream(file) << "f_replay\n" << now_ms() / 1000 - 3 << "\n";
  ASSERT_TRUE(spawn_click_watcher(app(), file));
  ASSERT_TRUE(pump_until([&] { return !sink.named("vellumkite://dock-clicked").empty(); }));
  EXPECT_EQ(sink.named("vellumkite://dock-clicked")[0].payload, json::value("f_replay"));
}

TEST_F(PopupTest, WatcherIgnoresAnOldClickAtStart) {
  auto dir = *app().data_dir() / "PinnedDock";
  std::filesystem::create_directories(dir);
  auto file = dir / ".click";
  std::ofstream(file) << "f_old\n" << now_ms() / 1000 - 10 << "\n";
  ASSERT_TRUE(spawn_click_watcher(app(), file));
  EXPECT_FALSE(pump_until([&] { return !sink.events.empty(); }));
}

TEST_F(PopupTest, SecondClickDebouncesThenTogglesOff) {
  FakeClock clock(1'700'000'000'000);
  show_popup_for_id(app(), "f_a");
  EXPECT_TRUE(popup().visible());
  clock.advance(500);
  show_popup_for_id(app(), "f_a");  // same gesture
  EXPECT_TRUE(popup().visible());
  EXPECT_EQ(sink.named("vellumkite://dock-clicked").size(), 1u);
  clock.advance(300);  // 800 ms after the opening
  show_popup_for_id(app(), "f_a");
  EXPECT_FALSE(popup().visible());
  EXPECT_EQ(state()->last_hide_ms.load(), 1'700'000'000'800u);
  EXPECT_EQ(sink.named("vellumkite://dock-clicked").size(), 1u);
}

TEST_F(PopupTest, ClickThatTookFocusStaysAToggleOff) {
  FakeClock clock(1'700'000'000'000);
  show_popup_for_id(app(), "f_a");
  clock.advance(2000);
  // The press on the tile takes the focus first: the popup hides itself.
  popup().set_focused_state(false);
  EXPECT_FALSE(popup().visible());
  clock.advance(600);
  show_popup_for_id(app(), "f_a");
  EXPECT_FALSE(popup().visible());
  EXPECT_EQ(sink.named("vellumkite://dock-clicked").size(), 1u);
}

TEST_F(PopupTest, HideCommandDoesNotStampTheHideTime) {
  FakeClock clock(1'700'000'000'000);
  show_popup_for_id(app(), "f_a");
  clock.advance(2000);
  ASSERT_TRUE(sim.call("hide_folder_popup"));
  EXPECT_FALSE(popup().visible());
  EXPECT_EQ(state()->last_hide_ms.load(), 0u);
  clock.advance(300);
  show_popup_for_id(app(), "f_a");
  EXPECT_TRUE(popup().visible());
  EXPECT_EQ(sink.named("vellumkite://dock-clicked").size(), 2u);
}

// A page hides the folder it shows; when the Dock opened another one in the
// meantime (its data still on the way to the page), that opening stays.
TEST_F(PopupTest, HideForAFolderNoLongerShownKeepsTheNewOpening) {
  FakeClock clock(1'700'000'000'000);
  show_popup_for_id(app(), "f_a");
  clock.advance(2000);
  show_popup_for_id(app(), "f_b");
  ASSERT_TRUE(sim.call("hide_folder_popup", {{"id", "f_a"}}));
  EXPECT_TRUE(popup().visible());
  ASSERT_TRUE(sim.call("hide_folder_popup", {{"id", "f_b"}}));
  EXPECT_FALSE(popup().visible());

  // Without an id, or after an opening of no Dock folder, a hide hides.
  clock.advance(2000);
  show_popup_for_id(app(), "f_a");
  ASSERT_TRUE(sim.call("hide_folder_popup"));
  EXPECT_FALSE(popup().visible());
  ASSERT_TRUE(sim.call("show_folder_popup"));
  ASSERT_TRUE(popup().visible());
  ASSERT_TRUE(sim.call("hide_folder_popup", {{"id", "f_a"}}));
  EXPECT_FALSE(popup().visible());
}

TEST_F(PopupTest, SameFolderWithCachedSizeTakesTheFastPath) {
  FakeClock clock(1'700'000'000'000);
  show_popup_for_id(app(), "f_a");
  ASSERT_TRUE(sim.call("present_popup", {{"width", 300}, {"height", 200}, {"radius", 18}, {"placement", nullptr}}));
  ASSERT_EQ(sink.named("vellumkite://popup-frame").size(), 1u);
  ASSERT_TRUE(sim.call("reveal_popup"));
  EXPECT_DOUBLE_EQ(popup().alpha(), 1.0);
  clock.advance(800);
  show_popup_for_id(app(), "f_a");  // toggle-off
  ASSERT_FALSE(popup().visible());
  clock.advance(2000);
  popup().set_alpha(0.5);
  press_at(1420, 880);  // on the tile, in the Dock band
  show_popup_for_id(app(), "f_a");
  EXPECT_TRUE(popup().visible());
  EXPECT_DOUBLE_EQ(popup().alpha(), 1.0);
  EXPECT_EQ(popup().frame(), (shell::Rect{1132, 612, 300, 200}));
  EXPECT_DOUBLE_EQ(popup().corner_radius(), 18);
  auto frames = sink.named("vellumkite://popup-frame");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1].payload.at("x"), json::value(1132.0));
  EXPECT_EQ(frames[1].payload.at("backdrop"), json::value(false));
}

TEST_F(PopupTest, AnotherFolderGoesBackToTheSlowPath) {
  FakeClock clock(1'700'000'000'000);
  show_popup_for_id(app(), "f_a");
  ASSERT_TRUE(sim.call("present_popup", {{"width", 300}, {"height", 200}, {"radius", 18}}));
  ASSERT_TRUE(sim.call("reveal_popup"));
  clock.advance(100);
  show_popup_for_id(app(), "f_b");
  EXPECT_TRUE(popup().visible());
  EXPECT_DOUBLE_EQ(popup().alpha(), 0.01);
  EXPECT_EQ(popup().frame().w, 300);  // re-anchored at its current size
  EXPECT_EQ(state()->current_id(), "f_b");
}

// Another folder shown before waits, still nearly transparent, at its own
// last size and place, and the page is told where that is; its reveal is
// still the page's.
TEST_F(PopupTest, AnotherFolderSeenBeforeWaitsAtItsLastSize) {
  FakeClock clock(1'700'000'000'000);
  show_popup_for_id(app(), "f_a");
  ASSERT_TRUE(sim.call("present_popup", {{"width", 300}, {"height", 200}, {"radius", 18}}));
  clock.advance(100);
  show_popup_for_id(app(), "f_b");
  ASSERT_TRUE(sim.call("present_popup", {{"width", 200}, {"height", 150}, {"radius", 12}}));
  ASSERT_TRUE(sim.call("reveal_popup"));
  const auto frames_before = sink.named("vellumkite://popup-frame").size();
  clock.advance(100);
  press_at(1420, 880);
  show_popup_for_id(app(), "f_a");
  EXPECT_DOUBLE_EQ(popup().alpha(), 0.01);
  EXPECT_EQ(popup().frame(), (shell::Rect{1132, 612, 300, 200}));
  EXPECT_DOUBLE_EQ(popup().corner_radius(), 18);
  auto frames = sink.named("vellumkite://popup-frame");
  ASSERT_EQ(frames.size(), frames_before + 1);
  EXPECT_EQ(frames.back().payload.at("x"), json::value(1132.0));
  EXPECT_EQ(frames.back().payload.at("w"), json::value(300.0));
  EXPECT_EQ(frames.back().payload.at("backdrop"), json::value(false));
}

TEST_F(PopupTest, DetachedPopupNeverTogglesOffNorHidesOnFocusLoss) {
  FakeClock clock(1'700'000'000'000);
  ASSERT_TRUE(sim.call("set_popup_detached", {{"on", true}}));
  show_popup_for_id(app(), "f_a");
  clock.advance(800);
  show_popup_for_id(app(), "f_a");
  EXPECT_TRUE(popup().visible());
  EXPECT_EQ(sink.named("vellumkite://dock-clicked").size(), 2u);
  popup().set_focused_state(false);
  EXPECT_TRUE(popup().visible());
}

TEST_F(PopupTest, KeepOnTopKeepsThePopupOpenAndOnTop) {
  ASSERT_TRUE(sim.call("set_popup_on_top", {{"on", false}}));
  EXPECT_FALSE(popup().always_on_top());
  ASSERT_TRUE(sim.call("set_popup_keep_on_top", {{"on", true}}));
  EXPECT_TRUE(popup().always_on_top());
  show_popup_for_id(app(), "f_a");
  popup().set_focused_state(false);
  EXPECT_TRUE(popup().visible());
  ASSERT_TRUE(sim.call("set_popup_detached", {{"on", true}}));
  ASSERT_TRUE(sim.call("set_popup_keep_on_top", {{"on", false}}));
  EXPECT_TRUE(popup().always_on_top());  // detached keeps it up
}

TEST_F(PopupTest, OpenFolderPopupPostsTheClick) {
  ASSERT_TRUE(sim.call("open_folder_popup", {{"id", "f_posted"}}));
  ASSERT_TRUE(pump_until([&] { return popup().visible(); }));
  EXPECT_EQ(sink.named("vellumkite://dock-clicked")[0].payload, json::value("f_posted"));
}

TEST_F(PopupTest, PresentPopupPlacement) {
  show_popup_for_id(app(), "f_a");
  // Hidden: sized and cached, not placed, no frame.
  popup().hide();
  ASSERT_TRUE(sim.call("present_popup", {{"width", 10}, {"height", 5}, {"radius", 0}}));
  EXPECT_EQ(popup().frame().w, 80);
  EXPECT_EQ(popup().frame().h, 60);
  ASSERT_TRUE(state()->cached_size("f_a"));
  EXPECT_EQ(state()->cached_size("f_a")->w, 80);
  EXPECT_TRUE(sink.named("vellumkite://popup-frame").empty());
  popup().show();
  struct Case {
    json::object args;
    double x, y;
  };
  state()->set_tray_click_x(100);
  const Case cases[] = {
      {{{"width", 300}, {"height", 200}, {"radius", 0}, {"placement", "tray"}}, 8, 30},
      {{{"width", 300}, {"height", 200}, {"radius", 0}, {"placement", "center"}}, 570, 323},
      {{{"width", 300}, {"height", 200}, {"radius", 0}, {"placement", "center"}, {"floatX", 50}, {"floatY", 400}}, 50, 400},
      {{{"width", 300}, {"height", 200}, {"radius", 0}, {"placement", "center"}, {"floatX", 50}, {"floatY", nullptr}}, 570, 323},
      {{{"width", 300}, {"height", 200}, {"radius", 0}, {"placement", "dock"}}, 570, 612},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(sim.call("present_popup", c.args)) << json::serialize(c.args);
    EXPECT_EQ(popup().frame().x, c.x) << json::serialize(c.args);
    EXPECT_EQ(popup().frame().y, c.y) << json::serialize(c.args);
  }
  EXPECT_EQ(sink.named("vellumkite://popup-frame").size(), std::size(cases));
}

TEST_F(PopupTest, PresentPopupRefusesNonNumbers) {
  auto r = sim.call("present_popup", {{"width", "wide"}, {"height", 200}, {"radius", 0}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(),
            "invalid args `width` for command `present_popup`: invalid type: string \"wide\", expected f64");
}

TEST_F(PopupTest, SafeZoneAndWindowlessCommands) {
  auto zone = sim.call("popup_safe_zone");
  ASSERT_TRUE(zone);
  EXPECT_EQ(*zone, (json::array{1416.0, 774.0}));
  // The mouse on the display above the primary (visible 1024 x 744).
  sim.world().screens().set_mouse(500, 1200);
  EXPECT_EQ(*sim.call("popup_safe_zone"), (json::array{1000.0, 720.0}));
  // A placement asks for the screen the popup will stand on, which
  // `present_popup` takes from the Dock anchor, the status-bar click or a
  // detached popup's point: the primary here, with the mouse on the screen
  // to its left.
  sim.world().screens().set_mouse(-1000, 500);
  const json::array left = sim.call("popup_safe_zone")->as_array();
  const json::array primary{1416.0, 774.0};
  ASSERT_NE(left, primary);
  state()->set_dock_anchor_x(720);
  state()->set_tray_click_x(100);
  const std::pair<json::object, json::array> cases[] = {
      {{{"placement", "dock"}}, primary},
      {{{"placement", "tray"}}, primary},
      {{{"placement", "center"}}, left},
      {{{"placement", "center"}, {"floatX", 50}, {"floatY", 400}}, primary},
      // A detached popup's point is in window space: 300 above the primary's top.
      {{{"placement", "center"}, {"floatX", 500}, {"floatY", -300}}, json::array{1000.0, 720.0}},
      {{{"placement", "center"}, {"floatX", 50}, {"floatY", nullptr}}, left},
  };
  for (const auto& [args, want] : cases) EXPECT_EQ(*sim.call("popup_safe_zone", args), want) << json::serialize(args);
}

TEST_F(PopupTest, HoverItemsAreReplacedEvenWhenEnabled) {
  ASSERT_TRUE(sim.call("set_hover_open", {{"enabled", true},
                                          {"items", json::array{json::object{{"id", "f_a"}, {"label", "Work"}}}}}));
  EXPECT_EQ(hover_label("f_a"), "Work");
  auto bad = sim.call("set_hover_open", {{"enabled", false}, {"items", json::array{json::object{{"id", "f_a"}}}}});
  EXPECT_FALSE(bad);
  ASSERT_TRUE(sim.call("set_hover_open", {{"enabled", false}, {"items", json::array{json::array{"f_b", "Games"}}}}));
  EXPECT_EQ(hover_label("f_b"), "Games");
  EXPECT_FALSE(sim.call("set_hover_open", {{"enabled", false}, {"items", json::array{json::array{"f_b"}}}}));
  ASSERT_TRUE(sim.call("set_hover_open", {{"enabled", false}, {"items", json::array{}}}));
  EXPECT_EQ(hover_label("f_a"), std::nullopt);
}

TEST_F(PopupTest, LaunchAppRecordsTheLaunchAndReportsFailure) {
  core::reset_app_launch();
  ASSERT_TRUE(sim.call("launch_app", {{"bundleId", "com.apple.calculator"}}));
  std::ifstream opened(sim.root() / ".sim" / "opened.log");
  std::string line;
  std::getline(opened, line);
  EXPECT_EQ(line, "bundle com.apple.calculator");
  EXPECT_EQ(sim.call("launch_app", {{"bundleId", "com.example.none"}}).error(), "open -b com.example.none failed");
  sim.world().tools().inject_failure("open", 1, "LSOpenURLsWithRole() failed");
  auto r = sim.call("launch_app", {{"bundleId", "com.apple.Notes"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "open -b com.apple.Notes failed");
  EXPECT_TRUE(core::last_app_launch().has_value());
}

// The anchor's sources in order: a recent press in the Dock band, the
// tile's frame through Accessibility, the mouse.
TEST_F(PopupTest, AnchorSearch) {
  FakeClock clock(1'700'000'000'000);
  auto& input = sim.world().input();
  sim.world().screens().set_mouse(300, 450);
  set_hover_items({{"f_work", "Work"}, {"f_games", "Games"}});
  input.set_dock_items({{"Games", platform::PointF{600, 850}, platform::PointF{50, 48}},
                        {"Work", platform::PointF{700, 850}, platform::PointF{64, 48}}});

  // Not trusted: the system's prompt is asked for at most once a run.
  EXPECT_EQ(find_anchor(app(), "f_work"), 300);
  EXPECT_LE(input.prompts(), 1);
  int prompts = input.prompts();
  EXPECT_EQ(find_anchor(app(), "f_work"), 300);
  EXPECT_EQ(input.prompts(), prompts);

  input.set_trusted(true);
  EXPECT_EQ(find_anchor(app(), "f_work"), 732);    // the tile's centre
  EXPECT_EQ(find_anchor(app(), "f_games"), 625);
  EXPECT_EQ(find_anchor(app(), "f_none"), 300);    // no such Dock item
  set_hover_items({{"f_work", "Renamed"}});
  EXPECT_EQ(find_anchor(app(), "f_work"), 300);    // no tile with that title

  press_at(1000, 700);  // in the band (the lowest 220 points)
  EXPECT_EQ(find_anchor(app(), "f_work"), 1000);
  clock.advance(3000);
  EXPECT_EQ(find_anchor(app(), "f_work"), 1000);
  clock.advance(1);  // too old
  EXPECT_EQ(find_anchor(app(), "f_work"), 300);
  press_at(1000, 600);  // above the band
  EXPECT_EQ(find_anchor(app(), "f_work"), 300);
  set_hover_items({});
}

// With the "windows" glass mode on a screen left of the primary: the
// capture's origin is that screen's top-left corner, and the frame event
// gives the popup's place inside the captured picture.
TEST_F(PopupTest, BackdropOpeningReportsTheFrameInsideTheCapture) {
  ASSERT_TRUE(sim.call("set_backdrop_capture", {{"enabled", true}}));
  sim.world().screens().set_screen_recording(true);
  sim.world().screens().set_mouse(-1000, 500);  // AppKit space: the 1920 x 1080 screen
  show_popup_for_id(app(), "f_a");
  EXPECT_TRUE(state()->backdrop_pending.load());
  // Over the left screen's bottom edge (no Dock there): VB = 900 - 0.
  EXPECT_EQ(popup().frame(), (shell::Rect{-1190, 450, 380, 440}));
  ASSERT_TRUE(sim.call("present_popup", {{"width", 300}, {"height", 200}, {"radius", 18}}));
  EXPECT_FALSE(state()->backdrop_pending.load());
  auto frames = sink.named("vellumkite://popup-frame");
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(json::serialize(frames[0].payload),
            R"({"x":7.7E2,"y":8.7E2,"w":3E2,"h":2E2,"sw":1.92E3,"sh":1.08E3,"glass":false,"backdrop":true})");
  ASSERT_TRUE(backdrop::wait_backdrop_idle(app(), 20000));
  ASSERT_TRUE(pump_until([&] { return !sink.named("vellumkite://popup-backdrop").empty(); }));
}

TEST(PopupParse, PgrepOutput) {
  EXPECT_EQ(parse_pid("512\n"), 512);
  EXPECT_EQ(parse_pid("  77  \n99\n"), 77);
  EXPECT_EQ(parse_pid("-3"), -3);
  EXPECT_EQ(parse_pid(""), std::nullopt);
  EXPECT_EQ(parse_pid("abc"), std::nullopt);
  EXPECT_EQ(parse_pid("2147483648"), std::nullopt);
}

TEST(PopupNoWindow, CommandsAnswerWithoutAPopupWindow) {
  test::SimApp sim({.create_windows = false});
  register_popup_state(sim.app());
  auto r = sim.call("hide_folder_popup");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "popup window not found");
  EXPECT_EQ(sim.call("show_folder_popup").error(), "popup window not found");
  EXPECT_TRUE(sim.call("present_popup", {{"width", 300}, {"height", 200}, {"radius", 4}}));
  EXPECT_TRUE(sim.call("reveal_popup"));
}

}  // namespace
}  // namespace vk::popup

namespace vk::popup {
namespace {

// The desktop page reports a press outside the popup before the pressed
// thing acts: the popup hides, and the click on its tile right after stays a
// toggle-off.
TEST_F(PopupTest, DesktopPressOutsideHidesThePopup) {
  sim::attach_desktop(sim.runtime(), sim.world());
  FakeClock clock(1'700'000'000'000);
  show_popup_for_id(app(), "f_a");
  clock.advance(1500);
  ASSERT_TRUE(sim.call("sim:window-blur", {{"label", "popup"}}, "desktop"));
  EXPECT_FALSE(popup().visible());
  clock.advance(100);
  show_popup_for_id(app(), "f_a");
  EXPECT_FALSE(popup().visible());
}

}  // namespace
}  // namespace vk::popup

namespace vk::popup {
namespace {

TEST_F(PopupTest, LaunchAppRefusesOptionLikeIds) {
  for (const char* id : {"-a", ""}) {
    auto r = sim.call("launch_app", {{"bundleId", id}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), std::string("open -b ") + id + " failed");
  }
}

// An application listed by its path opens by that path, after "--"; an id
// that names no existing bundle is refused without running the tool.
TEST_F(PopupTest, LaunchAppOpensAnApplicationPathId) {
  auto opened = [&] {
    std::ifstream in(sim.root() / ".sim" / "opened.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  };
  ASSERT_TRUE(sim.call("launch_app", {{"bundleId", "path:/Applications/Homebrew Tool.app"}}));
  ASSERT_EQ(opened().size(), 1u);
  EXPECT_EQ(opened().back(), "path /Applications/Homebrew Tool.app");

  // A bundle whose name looks like an option still reaches `open` as a path.
  std::filesystem::create_directories(sim.root() / "Applications" / "-a %41 odd.app");
  ASSERT_TRUE(sim.call("launch_app", {{"bundleId", "path:/Applications/-a %41 odd.app"}}));
  EXPECT_EQ(opened().back(), "path /Applications/-a %41 odd.app");

  std::filesystem::create_directories(sim.root() / "Applications" / "Folder");
  std::ofstream(sim.root() / "Applications" / "Plain.app") << "not a bundle";
  const struct {
    const char* id;
    const char* error;
  } refused[] = {
      {"path:/Applications/Missing.app", "open /Applications/Missing.app failed"},
      {"path:/Applications/Folder", "open /Applications/Folder failed"},
      {"path:/Applications/Plain.app", "open /Applications/Plain.app failed"},
      {"path:Applications/Safari.app", "open Applications/Safari.app failed"},
      {"path:/Applications/../Applications/Safari.app", "open /Applications/../Applications/Safari.app failed"},
      {"path:", "open  failed"},
      {"path:-b", "open -b failed"},
  };
  for (const auto& c : refused) {
    auto r = sim.call("launch_app", {{"bundleId", c.id}});
    ASSERT_FALSE(r) << c.id;
    EXPECT_EQ(r.error(), c.error);
  }
  EXPECT_EQ(opened().size(), 2u);
}

TEST_F(PopupTest, ShowFolderPopupCentresTheWaitingPopup) {
  ASSERT_TRUE(sim.call("show_folder_popup"));
  EXPECT_TRUE(popup().visible());
  EXPECT_DOUBLE_EQ(popup().alpha(), 0.01);
  EXPECT_EQ(popup().frame(), (shell::Rect{530, 230, 380, 440}));
}

}  // namespace
}  // namespace vk::popup
