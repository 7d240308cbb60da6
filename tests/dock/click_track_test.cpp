// The mouse-press recorder, the Dock band and the Accessibility frames.
#include <gtest/gtest.h>

#include <deque>

#include "dock/ax.h"
#include "dock/click_track.h"
#include "sim_app.h"

namespace vk::dock {
namespace {

using click_track::Press;

// Replays button states, one per sample.
class FakeInput final : public platform::Input {
 public:
  std::deque<bool> states;
  platform::PointF at{10, 20};
  bool have_location = true;
  // Each call uses up one state, so a test's list lines up with its samples only while sample()
  // reads the button once per call. Once the list is empty the button reads as up.
  bool left_button_down() override {
    bool s = states.empty() ? false : states.front();
    if (!states.empty()) states.pop_front();
    return s;
  }
  // With have_location off, the fake can report a button that is down while the pointer's place is
  // unknown.
  std::optional<platform::PointF> pointer_location() override {
    if (!have_location) return std::nullopt;
    return at;
  }
  platform::RectF main_display_bounds() override { return {0, 0, 1440, 900}; }
  bool accessibility_trusted(bool) override { return trusted; }
  // Hands out the items whatever the pid and the trusted flag say. The empty answer for an
  // untrusted process must therefore come from dock_tile_frames itself; the pid is checked further
  // down with the simulated input.
  std::vector<platform::AxDockItem> dock_list_items(int) override { return items; }
  bool trusted = false;
  std::vector<platform::AxDockItem> items;
};

TEST(PressRecorder, OnePressPerButtonDown) {
  // The last press is kept outside the Sampler, so one left by an earlier test would still be seen
  // here.
  click_track::clear_press_for_tests();
  EXPECT_FALSE(click_track::last_press());
  FakeInput in;
  in.states = {false, true, true, true, false, true};
  click_track::Sampler s;
  // The clock steps by 8 before each sample, so the six samples fall at 1008, 1016, 1024, 1032,
  // 1040 and 1048. The button goes down at the second and the sixth.
  std::uint64_t t = 1000;
  s.sample(in, t += 8);
  EXPECT_FALSE(click_track::last_press());
  s.sample(in, t += 8);  // goes down: recorded
  ASSERT_TRUE(click_track::last_press());
  EXPECT_EQ(click_track::last_press()->t, 1016u);
  // The pointer moves while the button is held. The press keeps x = 10, which shows that the place
  // is taken when the button goes down and not refreshed until the next press.
  in.at = {99, 99};
  s.sample(in, t += 8);  // held
  s.sample(in, t += 8);
  EXPECT_EQ(click_track::last_press()->x, 10);
  s.sample(in, t += 8);  // up
  s.sample(in, t += 8);  // down again
  EXPECT_EQ(click_track::last_press()->x, 99);
  EXPECT_EQ(click_track::last_press()->t, 1048u);
}

TEST(PressRecorder, FirstSampleDownCountsAndMissingLocationRecordsNothing) {
  click_track::clear_press_for_tests();
  FakeInput in;
  in.have_location = false;
  in.states = {true, false};
  click_track::Sampler s;
  s.sample(in, 5);
  EXPECT_FALSE(click_track::last_press());
  in.have_location = true;
  in.states = {true};
  // A new Sampler has no earlier button state, so a first sample that is already down counts as a
  // press. The old one has just seen the button down and could take this sample for the same hold.
  click_track::Sampler fresh;
  fresh.sample(in, 6);
  EXPECT_TRUE(click_track::last_press());
}

TEST(DockBand, AgeAndBand) {
  // The band starts 220 points above the bottom of the main display, here at 900 - 220 = 680, and
  // that edge belongs to it. It has no lower limit and no limit in x, so a press at (2000, 1000)
  // on another display counts.
  const platform::RectF main{0, 0, 1440, 900};
  struct Case {
    const char* what;
    std::optional<Press> press;
    // With a limit of 3000 ms, a press at 7000 is just young enough at 10000 and one at 6999 is
    // not. A press later than `now` counts as recent: the times are unsigned, and a plain
    // subtraction would wrap round to a huge age.
    std::uint64_t now;
    std::optional<double> x;
  } cases[] = {
      {"no press", std::nullopt, 10'000, std::nullopt},
      {"recent in band", Press{300, 700, 9'000}, 10'000, 300.0},
      {"exactly the age limit", Press{300, 700, 7'000}, 10'000, 300.0},
      {"one ms too old", Press{300, 700, 6'999}, 10'000, std::nullopt},
      {"band edge", Press{5, 680, 10'000}, 10'000, 5.0},
      {"just above the band", Press{5, 679.9, 10'000}, 10'000, std::nullopt},
      {"from the future", Press{7, 800, 20'000}, 10'000, 7.0},
      {"clock before the epoch", Press{8, 800, 1}, 0, 8.0},
      {"other display below", Press{2000, 1000, 10'000}, 10'000, 2000.0},
      {"other display above", Press{2000, -300, 10'000}, 10'000, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(click_track::band_press_x(c.press, c.now, 3000, main), c.x) << c.what;
  // A main display not at the origin moves the band with it.
  EXPECT_EQ(click_track::band_press_x(Press{1, 880, 5}, 5, 3000, {0, 200, 1440, 900}), 1.0);
  // The band top is 200 + 900 - 220 = 880 here, so 880 is inside and 870 is not.
  EXPECT_EQ(click_track::band_press_x(Press{1, 870, 5}, 5, 3000, {0, 200, 1440, 900}), std::nullopt);
}

TEST(AxFrames, MatchingTitlesInOrder) {
  FakeInput in;
  // A frame needs a title that matches exactly, a position and a size. "games" differs in case,
  // "Work" is asked for but has no position, and one item has no title, so the two "Games" items
  // remain, in the Dock's order.
  in.items = {
      {"Games", platform::PointF{10, 850}, platform::PointF{50, 50}},
      {std::nullopt, platform::PointF{60, 850}, platform::PointF{50, 50}},
      {"Work", std::nullopt, platform::PointF{50, 50}},
      {"games", platform::PointF{110, 850}, platform::PointF{50, 50}},
      {"Games", platform::PointF{160, 850}, platform::PointF{52, 50}},
  };
  EXPECT_TRUE(ax::dock_tile_frames(in, 1, {"Games"}).empty());  // not trusted
  in.trusted = true;
  auto frames = ax::dock_tile_frames(in, 1, {"Games", "Work"});
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].x, 10);
  EXPECT_EQ(frames[1].x, 160);
  EXPECT_EQ(frames[1].w, 52);
  // Without titles to look for, nothing matches, even for a trusted process.
  EXPECT_TRUE(ax::dock_tile_frames(in, 1, {}).empty());
}

TEST(Accessibility, PromptOnlyWhenNotTrusted) {
  test::SimApp sim;
  auto& input = sim.world().input();
  ASSERT_TRUE(sim.call("prompt_accessibility").ok());
  // The counter stays at 1 after the second call, because a process that is already trusted is not
  // asked again.
  EXPECT_EQ(input.prompts(), 1);
  input.set_trusted(true);
  ASSERT_TRUE(sim.call("prompt_accessibility").ok());
  EXPECT_EQ(input.prompts(), 1);
}

TEST(Accessibility, SimulatedDockAnswersOnlyForItsPid) {
  test::SimApp sim;
  auto& input = sim.world().input();
  // Trust has to be given first: without it both answers would be empty and the pid would not be
  // tested.
  input.set_trusted(true);
  input.set_dock_items({{"Games", platform::PointF{1, 2}, platform::PointF{3, 4}}});
  auto pid = sim.world().tools().run("pgrep", {"-x", "Dock"});
  ASSERT_TRUE(pid.ok());
  // pgrep exits with 0 when it has found a process, so the output holds a pid to convert.
  ASSERT_EQ(pid->status, 0);
  int dock_pid = std::atoi(pid->out.c_str());
  EXPECT_EQ(ax::dock_tile_frames(input, dock_pid, {"Games"}).size(), 1u);
  EXPECT_TRUE(ax::dock_tile_frames(input, dock_pid + 1000, {"Games"}).empty());
}

TEST(PressRecorder, SimulatedQuickClickIsSeenOnce) {
  test::SimApp sim;
  auto& input = sim.world().input();
  click_track::clear_press_for_tests();
  input.set_pointer(400, 860);
  // The press and the release both happen before any sample, so reading the current button state
  // alone would miss the click. The input has to remember it until the first sample.
  input.set_button(true);
  input.set_button(false);  // released before the next sample
  click_track::Sampler s;
  s.sample(input, 100);
  s.sample(input, 108);
  ASSERT_TRUE(click_track::last_press());
  EXPECT_EQ(click_track::last_press()->x, 400);
  EXPECT_EQ(click_track::dock_band_press_x(input, 3000), std::nullopt);  // the press is from t=100: too old now
}

}  // namespace
}  // namespace vk::dock
