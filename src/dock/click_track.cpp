/*
 * Remembers where and when the left button last went down, and finds Dock tiles by title. A
 * background thread polls the button and writes the start of a press to one shared slot under a
 * mutex; dock_band_press_x later copies that slot and decides whether the press is recent and low
 * enough on the main display to count as a Dock click. The thread belongs to the App and uses its
 * Input by reference, so it has to be joined before the Input goes.
 */
#include "dock/click_track.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/clock.h"
#include "dock/ax.h"

namespace vk::dock {

namespace click_track {

namespace {
std::mutex g_press_mu;
std::optional<Press> g_last_press;  // LAST_PRESS
}  // namespace

std::optional<Press> last_press() {
  std::lock_guard lock(g_press_mu);
  return g_last_press;
}

void store_press(const Press& p) {
  std::lock_guard lock(g_press_mu);
  g_last_press = p;
}

void clear_press_for_tests() {
  std::lock_guard lock(g_press_mu);
  g_last_press.reset();
}

void Sampler::sample(platform::Input& input, std::uint64_t now) {
  bool down = input.left_button_down();
  // Only the change from up to down counts, so holding or dragging does not move the recorded
  // point. A press that starts and ends between two samples is not seen.
  if (down && !was_down_) {
    if (auto at = input.pointer_location()) store_press({at->x, at->y, now});
  }
  // Updated even when the pointer location was unavailable, so a held button is not recorded later
  // at another place.
  was_down_ = down;
}

namespace {

// The recorder thread. The App keeps it as managed state, so it is stopped
// and joined when the App goes, while the Input it samples still exists.
class Recorder {
 public:
  explicit Recorder(platform::Input& input) : input_(input) {}
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  ~Recorder() {
    {
      // Set under the mutex the thread waits with, so the wake-up cannot slip in between its test
      // of `stop_` and its sleep.
      std::lock_guard lock(mu_);
      stop_ = true;
    }
    cv_.notify_all();
    // Not joinable when start() was not called or threw.
    if (thread_.joinable()) thread_.join();
  }
  // Throws std::system_error when the thread cannot start.
  void start() { thread_ = std::thread([this] { run(); }); }

 private:
  void run() {
    Sampler sampler;
    std::unique_lock lock(mu_);
    // Answers false on a timeout, which means take a sample, and true once `stop_` is set.
    while (!cv_.wait_for(lock, std::chrono::milliseconds(kSampleMs), [this] { return stop_; })) {
      // Sampling runs unlocked so the destructor can set `stop_` meanwhile.
      lock.unlock();
      sampler.sample(input_, now_ms());
      lock.lock();
    }
  }

  platform::Input& input_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace

void spawn(shell::App& app) {
  platform::Input* input = app.platform().input;
  if (!input) return;  // a platform without a pointer has nothing to record
  auto recorder = std::make_shared<Recorder>(*input);
  try {
    recorder->start();
  } catch (const std::system_error&) {
    std::fprintf(stderr, "failed to spawn thread\n");
    std::exit(101);
  }
  // A recorder started before is stopped when this one takes its place.
  app.manage(std::move(recorder));
}

std::optional<double> band_press_x(std::optional<Press> press, std::uint64_t now, std::uint64_t age_limit,
                                   const platform::RectF& main) {
  if (!press) return std::nullopt;
  if (now != 0) {
    // The subtraction is unsigned and would wrap to a huge age for a press later than `now`.
    std::uint64_t age = press->t > now ? 0 : now - press->t;
    if (age > age_limit) return std::nullopt;
  }
  // y grows downwards: on a display at y 0 with height 900, presses from y 680 count. x is not
  // tested.
  if (press->y >= main.y + main.h - kDockBandHeight) return press->x;
  return std::nullopt;
}

std::optional<double> dock_band_press_x(platform::Input& input, std::uint64_t age_limit) {
  auto press = last_press();
  if (!press) return std::nullopt;
  return band_press_x(press, now_ms(), age_limit, input.main_display_bounds());
}

}  // namespace click_track

namespace ax {

bool trusted(platform::Input& input, bool prompt) { return input.accessibility_trusted(prompt); }

std::vector<TileFrame> matching_frames(const std::vector<platform::AxDockItem>& items,
                                       const std::vector<std::string>& titles) {
  std::vector<TileFrame> out;
  for (const auto& item : items) {
    if (!item.title || !item.position || !item.size) continue;
    bool wanted = false;
    for (const auto& t : titles) wanted = wanted || t == *item.title;
    if (!wanted) continue;
    out.push_back({*item.title, item.position->x, item.position->y, item.size->x, item.size->y});
  }
  return out;
}

std::vector<TileFrame> dock_tile_frames(platform::Input& input, int pid, const std::vector<std::string>& titles) {
  // Asks without prompting, so a lookup cannot bring up the permission dialog.
  if (titles.empty() || !input.accessibility_trusted(false)) return {};
  return matching_frames(input.dock_list_items(pid), titles);
}

}  // namespace ax

Status prompt_accessibility(shell::App& app) {
  auto* input = app.platform().input;
  if (!input) return {};
  // The first call only checks; the second prompts. Its answer is dropped, so success here does
  // not mean permission was given.
  if (!ax::trusted(*input, false)) (void)ax::trusted(*input, true);
  return {};
}

}  // namespace vk::dock
