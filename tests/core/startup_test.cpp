/*
 * Checks the millisecond clock, the guard against reopening right after a launch, and what setup
 * does to the windows. The Setup tests call setup_app() on a simulated application, then close
 * windows, dispatch events or send a Reopen and look at the resulting window state. Wall clock and
 * launch time are held outside the application object, so tests that change them have to put them
 * back.
 */
#include "core/startup.h"

#include <gtest/gtest.h>

#include "builder/chrome.h"
#include "common/clock.h"
#include "sim_app.h"

using namespace std::chrono;
using vk::test::SimApp;

namespace {

TEST(NowMs, CountsWholeMillisecondsAndZeroBeforeTheEpoch) {
  struct Case {
    system_clock::time_point t;
    std::uint64_t ms;
  };
  // Part milliseconds are cut off, not rounded: one second plus 1,999,999 ns is 1001 ms. Times
  // before the epoch give 0, since the unsigned result would otherwise wrap to a huge number.
  const system_clock::time_point epoch{};
  const Case cases[] = {
      {epoch, 0},
      {epoch + nanoseconds(999'999), 0},
      {epoch + seconds(1) + nanoseconds(1'999'999), 1001},
      {epoch + seconds(1'700'000'000) + milliseconds(123), 1'700'000'000'123ull},
      {epoch - seconds(1), 0},
      {epoch - nanoseconds(1), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(vk::ms_since_epoch(c.t), c.ms);
}

TEST(NowMs, ReadsTheInjectedClock) {
  vk::set_wall_clock([] { return system_clock::time_point{} - hours(24); });
  EXPECT_EQ(vk::now_ms(), 0u);
  vk::set_wall_clock([] { return system_clock::time_point{} + milliseconds(42); });
  EXPECT_EQ(vk::now_ms(), 42u);
  // A null clock brings back the system's own. Without this line later tests in the process would
  // keep reading 42 ms.
  vk::set_wall_clock(nullptr);
  EXPECT_GT(vk::now_ms(), 1'600'000'000'000ull);
}

// The limit itself is outside the window: 1499.999 ms after a launch is still suppressed, exactly
// 1500 ms is not. With no launch recorded nothing is suppressed.
TEST(ReopenGuard, IgnoresReopensWithin1500MsOfALaunch) {
  auto t0 = vk::core::MonoClock::now();
  EXPECT_FALSE(vk::core::reopen_suppressed(std::nullopt, t0));
  EXPECT_TRUE(vk::core::reopen_suppressed(t0, t0));
  EXPECT_TRUE(vk::core::reopen_suppressed(t0, t0 + milliseconds(1499)));
  EXPECT_TRUE(vk::core::reopen_suppressed(t0, t0 + microseconds(1'499'999)));
  EXPECT_FALSE(vk::core::reopen_suppressed(t0, t0 + milliseconds(1500)));
  EXPECT_FALSE(vk::core::reopen_suppressed(t0, t0 + seconds(60)));
}

class Setup : public ::testing::Test {
 protected:
  // The recorded launch outlives the SimApp, so one left behind could make a following test's
  // Reopen be ignored.
  void TearDown() override { vk::core::reset_app_launch(); }
};

TEST_F(Setup, RunsAndLeavesTheWindowsHiddenAndStyled) {
  SimApp sim;
  ASSERT_TRUE(vk::core::setup_app(sim.app()).ok());
  auto* main = sim.app().window("main");
  auto* popup = sim.app().window("popup");
  auto* anchor = sim.app().window("share-anchor");
  // Stops here if a window is missing, because the pointers are dereferenced below.
  ASSERT_TRUE(main && popup && anchor);
  for (auto* w : {main, popup, anchor}) EXPECT_FALSE(w->visible()) << w->label();
  EXPECT_EQ(main->corner_radius(), 28.5);
  EXPECT_TRUE(main->corner_continuous());
  EXPECT_FALSE(main->zoom_enabled());
  ASSERT_TRUE(main->traffic_lights());
  EXPECT_EQ(*main->traffic_lights(), (vk::shell::Point{20, 20}));
  EXPECT_EQ(main->vibrancy(), 7);
  EXPECT_EQ(popup->vibrancy(), 6);
  EXPECT_EQ(popup->corner_radius(), 22.0);
  EXPECT_FALSE(vk::core::popup_real_glass());
}

TEST_F(Setup, GlassFlagMustBeExactlyOne) {
  struct Case {
    const char* value;
    bool glass;
  };
  // The value is compared as text, not read as a number or a truth value, so 01 and a 1 with a
  // trailing space both leave the glass off.
  const Case cases[] = {{"1", true}, {"1 ", false}, {"true", false}, {"01", false}, {"", false}};
  for (const auto& c : cases) {
    SimApp sim;
    // The system offers the glass view, so only the flag decides.
    sim.world().appkit().set_glass_available(true);
    sim.world().files().set_env("VELLUMKITE_REAL_GLASS", std::string(c.value));
    ASSERT_TRUE(vk::core::setup_app(sim.app()).ok());
    auto* popup = sim.app().window("popup");
    EXPECT_EQ(vk::core::popup_real_glass(), c.glass) << c.value;
    EXPECT_EQ(popup->glass_view(), c.glass) << c.value;
    // The two looks exclude each other: with glass the popup has no vibrancy at all, otherwise it
    // has 6.
    EXPECT_EQ(popup->vibrancy(), c.glass ? std::nullopt : std::optional<int>(6)) << c.value;
  }
}

TEST_F(Setup, CompletesWithoutADataDirectory) {
  SimApp sim(SimApp::Options{.with_data_dir = false});
  EXPECT_TRUE(vk::core::setup_app(sim.app()).ok());
}

// Setup reports the missing window as an error, in contrast to the missing data directory above,
// which it tolerates.
TEST_F(Setup, MissingMainWindowEndsSetup) {
  SimApp sim(SimApp::Options{.create_windows = false});
  auto r = vk::core::setup_app(sim.app());
  ASSERT_FALSE(r.ok());
}

TEST_F(Setup, ClosingTheBuilderHidesItAndReopeningShowsIt) {
  SimApp sim;
  ASSERT_TRUE(vk::core::setup_app(sim.app()).ok());
  auto* main = sim.app().window("main");
  main->show();
  main->set_focus();
  // After setup a close request only hides the main window, so the same pointer stays valid and
  // Reopen can show it again. The activation policy follows: Accessory while hidden, Regular once
  // shown.
  main->close();
  EXPECT_FALSE(main->visible());
  EXPECT_EQ(sim.app().activation_policy(), vk::shell::ActivationPolicy::Accessory);

  vk::core::handle_run_event(sim.app(), vk::shell::RunEvent::Reopen);
  EXPECT_TRUE(main->visible());
  EXPECT_TRUE(main->focused());
  EXPECT_EQ(sim.app().activation_policy(), vk::shell::ActivationPolicy::Regular);
}

TEST_F(Setup, ReopenRightAfterALaunchIsIgnored) {
  SimApp sim;
  ASSERT_TRUE(vk::core::setup_app(sim.app()).ok());
  auto* main = sim.app().window("main");
  vk::core::record_app_launch();
  vk::core::handle_run_event(sim.app(), vk::shell::RunEvent::Reopen);
  EXPECT_FALSE(main->visible());
  // Replaces the fresh launch with one dated 1500 ms back, which is just outside the guard, so the
  // test need not wait.
  vk::core::record_app_launch(vk::core::MonoClock::now() - milliseconds(1500));
  vk::core::handle_run_event(sim.app(), vk::shell::RunEvent::Reopen);
  EXPECT_TRUE(main->visible());
}

TEST_F(Setup, ButtonsGoBackAfterResizeFocusAndThemeButNotFocusLoss) {
  SimApp sim;
  ASSERT_TRUE(vk::core::setup_app(sim.app()).ok());
  auto* main = sim.app().window("main");
  using K = vk::shell::WindowEventKind;
  for (K kind : {K::Resized, K::ScaleFactorChanged, K::ThemeChanged, K::Focused}) {
    // Moves the buttons away in every round; otherwise the position restored by the previous event
    // would let this one pass without doing anything.
    vk::builder::position_traffic_lights(*main, 7, 7);
    main->dispatch(kind);
    EXPECT_EQ(*main->traffic_lights(), (vk::shell::Point{20, 20}));
  }
  vk::builder::position_traffic_lights(*main, 7, 7);
  main->dispatch(K::Unfocused);
  EXPECT_EQ(*main->traffic_lights(), (vk::shell::Point{7, 7}));
}

TEST_F(Setup, BuilderCannotShrinkBelowItsMinimum) {
  SimApp sim;
  // setup_app() is not called here, so the minimum comes from the window's own configuration. The
  // request for 400 by 300 is raised to 822 by 640 rather than refused.
  auto* main = sim.app().window("main");
  main->set_size(400, 300);
  EXPECT_EQ(main->frame().w, 822);
  EXPECT_EQ(main->frame().h, 640);
  auto* popup = sim.app().window("popup");
  EXPECT_FALSE(popup->focused());
  EXPECT_TRUE(popup->always_on_top());
}

}  // namespace
