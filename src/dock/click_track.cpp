#include "dock/click_track.h"

#include <cstdio>
#include <cstdlib>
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
  if (down && !was_down_) {
    if (auto at = input.pointer_location()) store_press({at->x, at->y, now});
  }
  was_down_ = down;
}

void spawn(shell::App& app) {
  platform::Input* input = app.platform().input;
  if (!input) return;  // a platform without a pointer has nothing to record
  try {
    std::thread([input] {
      Sampler sampler;
      for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kSampleMs));
        sampler.sample(*input, now_ms());
      }
    }).detach();
  } catch (const std::system_error&) {
    std::fprintf(stderr, "failed to spawn thread\n");
    std::exit(101);
  }
}

std::optional<double> band_press_x(std::optional<Press> press, std::uint64_t now, std::uint64_t age_limit,
                                   const platform::RectF& main) {
  if (!press) return std::nullopt;
  if (now != 0) {
    std::uint64_t age = press->t > now ? 0 : now - press->t;
    if (age > age_limit) return std::nullopt;
  }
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
  if (titles.empty() || !input.accessibility_trusted(false)) return {};
  return matching_frames(input.dock_list_items(pid), titles);
}

}  // namespace ax

Status prompt_accessibility(shell::App& app) {
  auto* input = app.platform().input;
  if (!input) return {};
  if (!ax::trusted(*input, false)) (void)ax::trusted(*input, true);
  return {};
}

}  // namespace vk::dock
