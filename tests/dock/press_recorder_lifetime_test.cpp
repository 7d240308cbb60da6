// The mouse-press recorder's thread belongs to the App: it stops before the
// platform it samples goes away.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "dock/click_track.h"
#include "sim_app.h"

namespace vk::dock {
namespace {

using namespace std::chrono_literals;

// Counts the recorder's samples; lives longer than the App that samples it.
class CountingInput final : public platform::Input {
 public:
  std::atomic<int> samples{0};
  bool left_button_down() override {
    ++samples;
    return false;
  }
  std::optional<platform::PointF> pointer_location() override { return platform::PointF{0, 0}; }
  platform::RectF main_display_bounds() override { return {0, 0, 1440, 900}; }
  bool accessibility_trusted(bool) override { return false; }
  std::vector<platform::AxDockItem> dock_list_items(int) override { return {}; }
};

template <class Pred>
bool wait_until(Pred pred) {
  for (int i = 0; i < 400 && !pred(); ++i) std::this_thread::sleep_for(5ms);
  return pred();
}

TEST(PressRecorderLifetime, StopsSamplingWhenTheAppGoes) {
  CountingInput input;
  {
    test::SimApp sim;
    sim.app().platform().input = &input;
    click_track::spawn(sim.app());
    ASSERT_TRUE(wait_until([&] { return input.samples.load() >= 2; }));
  }
  int after = input.samples.load();
  std::this_thread::sleep_for(10 * std::chrono::milliseconds(click_track::kSampleMs));
  EXPECT_EQ(input.samples.load(), after);
}

TEST(PressRecorderLifetime, StartingAgainReplacesTheRunningRecorder) {
  CountingInput first, second;
  test::SimApp sim;
  sim.app().platform().input = &first;
  click_track::spawn(sim.app());
  ASSERT_TRUE(wait_until([&] { return first.samples.load() >= 1; }));
  sim.app().platform().input = &second;
  click_track::spawn(sim.app());
  int after = first.samples.load();
  ASSERT_TRUE(wait_until([&] { return second.samples.load() >= 2; }));
  EXPECT_EQ(first.samples.load(), after);
}

// Worlds made and destroyed one after another while recorders sample them
// (built with AddressSanitizer, a recorder outliving its world is reported).
TEST(PressRecorderLifetime, WorldsComeAndGoUnderTheRecorder) {
  for (int round = 0; round < 5; ++round) {
    click_track::clear_press_for_tests();
    test::SimApp sim;
    click_track::spawn(sim.app());
    sim.world().input().set_pointer(100 + round, 880);
    sim.world().input().set_button(true);
    ASSERT_TRUE(wait_until([] { return click_track::last_press().has_value(); })) << round;
    EXPECT_EQ(click_track::last_press()->x, 100 + round);
    sim.world().input().set_button(false);
  }
}

}  // namespace
}  // namespace vk::dock
