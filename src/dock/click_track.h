// The mouse-press recorder (LAST_PRESS, read by the popup controller to
// anchor the popup at the clicked Dock tile) and the Accessibility prompt.
#pragma once

#include <cstdint>
#include <optional>

#include "common/result.h"
#include "platform/input.h"
#include "shell/app.h"

namespace vk::dock::click_track {

// Location (global points) and time (ms since the epoch) of a left press.
struct Press {
  double x = 0, y = 0;
  std::uint64_t t = 0;
};

inline constexpr std::uint64_t kSampleMs = 8;
inline constexpr double kDockBandHeight = 220.0;

// LAST_PRESS: the latest press since start, empty before the first. Guarded
// by its own mutex, taken alone for the copy or the store.
std::optional<Press> last_press();
void store_press(const Press& p);
void clear_press_for_tests();

// One sample of the recorder: records a press when the button went down
// since the previous sample. Allocates nothing.
class Sampler {
 public:
  void sample(platform::Input& input, std::uint64_t now);

 private:
  bool was_down_ = false;
};

// Starts the recorder thread. It belongs to `app`: it is stopped and joined
// when the App is destroyed (or the recorder is started again). Stops the
// program with "failed to spawn thread" when the thread cannot start.
void spawn(shell::App& app);

// The x of `press` when it is at most `age_limit` ms old at `now` (a press
// from the future counts as age 0; now 0 means the clock read before the
// epoch and skips the age test) and lies in the bottom 220-point band of
// the main display `main`.
std::optional<double> band_press_x(std::optional<Press> press, std::uint64_t now, std::uint64_t age_limit,
                                   const platform::RectF& main);
// The same for LAST_PRESS, now and the main display.
std::optional<double> dock_band_press_x(platform::Input& input, std::uint64_t age_limit);

}  // namespace vk::dock::click_track

namespace vk::dock {
// Shows the system's Accessibility prompt when the permission is missing.
Status prompt_accessibility(shell::App& app);
}  // namespace vk::dock
