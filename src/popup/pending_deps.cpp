// TEMPORARY stand-ins; see pending_deps.h.
#include "popup/pending_deps.h"

#include <atomic>
#include <mutex>

namespace vk {

namespace {
// Guards g_mouse, g_press and g_screens; g_requested is atomic and stands outside it. The mutex is
// not recursive, so code that holds it must not call screens(), which locks it again.
std::mutex g_mu;
std::optional<std::pair<double, double>> g_mouse{{720.0, 450.0}};
std::optional<double> g_press;
std::vector<backdrop::ScreenGeometry> g_screens;
std::atomic<bool> g_requested{false};

// Returns a copy, so callers walk the list without the lock while another thread may replace it.
// An empty list selects the default screen, which means set_screens({}) restores that screen and
// does not simulate having none.
std::vector<backdrop::ScreenGeometry> screens() {
  std::lock_guard lock(g_mu);
  if (!g_screens.empty()) return g_screens;
  // One 1440 x 900 screen with a 25-point menu bar and a 70-point Dock.
  return {backdrop::ScreenGeometry{{0, 0, 1440, 900}, {0, 70, 1440, 805}, 900}};
}
}  // namespace

namespace dock::click_track {
std::optional<double> dock_band_press_x(std::uint64_t) {
  std::lock_guard lock(g_mu);
  return g_press;
}
}  // namespace dock::click_track

namespace dock::ax {
bool trusted(bool) { return false; }
std::vector<TileFrame> dock_tile_frames(std::int32_t, const std::vector<std::string>&) { return {}; }
}  // namespace dock::ax

namespace backdrop {
// Edges count as inside and the first match wins: with two 1440-wide screens side by side, x =
// 1440 belongs to the one listed earlier. A point outside them all gets the first screen.
std::optional<ScreenGeometry> screen_geometry_at(shell::App& app, double x, double y) {
  if (!app.loop().on_main_thread()) return std::nullopt;
  auto all = screens();
  if (all.empty()) return std::nullopt;
  // The first listed screen serves as the primary. Its height overwrites primary_height in the
  // returned copy, so a value given through set_screens has no effect there.
  double ph = all.front().frame.h;
  for (auto s : all) {
    const auto& f = s.frame;
    if (f.x <= x && x <= f.x + f.w && f.y <= y && y <= f.y + f.h) {
      s.primary_height = ph;
      return s;
    }
  }
  auto s = all.front();
  s.primary_height = ph;
  return s;
}
std::optional<std::pair<double, double>> mouse_location(shell::App& app) {
  if (!app.loop().on_main_thread()) return std::nullopt;
  std::lock_guard lock(g_mu);
  return g_mouse;
}
bool popup_backdrop_on() { return false; }
std::pair<double, double> backdrop_origin() { return {0, 0}; }
void capture_popup_backdrop_async(shell::App&) {}
bool screen_capture_preflight(shell::App&) { return false; }
bool screen_capture_request(shell::App&) { return false; }
// Reading and setting are one atomic step, so among racing threads exactly one sees false.
bool screen_capture_requested_exchange() { return g_requested.exchange(true); }
}  // namespace backdrop

namespace popup::pending {
void set_mouse_location(std::optional<std::pair<double, double>> p) {
  std::lock_guard lock(g_mu);
  g_mouse = p;
}
void set_dock_press_x(std::optional<double> x) {
  std::lock_guard lock(g_mu);
  g_press = x;
}
void set_screens(std::vector<backdrop::ScreenGeometry> s) {
  std::lock_guard lock(g_mu);
  g_screens = std::move(s);
}
void reset() {
  std::lock_guard lock(g_mu);
  g_mouse = {{720.0, 450.0}};
  g_press.reset();
  g_screens.clear();
}
}  // namespace popup::pending

}  // namespace vk
