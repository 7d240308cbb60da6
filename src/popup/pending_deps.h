// TEMPORARY: stand-ins for pieces that the Dock-tile and backdrop work
// provides (mouse-press recorder, Accessibility tile frames, screen geometry,
// mouse location, backdrop capture, Screen Recording access). Delete this
// file and pending_deps.cpp when those land, and point the includes at the
// real headers. The names are theirs; the bodies here are placeholders: one
// 1440 x 900 primary screen, no press, no frames, never trusted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/app.h"

namespace vk::dock::click_track {
// x of a left-button press in the Dock band within the last `max_age_ms`.
std::optional<double> dock_band_press_x(std::uint64_t max_age_ms);
}  // namespace vk::dock::click_track

namespace vk::dock::ax {
struct TileFrame {
  std::string title;
  double x = 0, y = 0, w = 0, h = 0;
};
bool trusted(bool prompt);
std::vector<TileFrame> dock_tile_frames(std::int32_t pid, const std::vector<std::string>& titles);
}  // namespace vk::dock::ax

namespace vk::backdrop {
struct ScreenRect {
  double x = 0, y = 0, w = 0, h = 0;
};
// AppKit's bottom-left coordinates.
struct ScreenGeometry {
  ScreenRect frame;
  ScreenRect visible;
  double primary_height = 0;
};
// Main thread only.
std::optional<ScreenGeometry> screen_geometry_at(shell::App& app, double x, double y);
// `NSEvent mouseLocation` (AppKit coordinates); nullopt off the main thread.
std::optional<std::pair<double, double>> mouse_location(shell::App& app);

bool popup_backdrop_on();
std::pair<double, double> backdrop_origin();
void capture_popup_backdrop_async(shell::App& app);
bool screen_capture_preflight(shell::App& app);
bool screen_capture_request(shell::App& app);
// `REQUESTED`: answers the old value and sets it.
bool screen_capture_requested_exchange();
}  // namespace vk::backdrop

namespace vk::popup::pending {
// Test hooks of the stand-ins.
void set_mouse_location(std::optional<std::pair<double, double>> p);
void set_dock_press_x(std::optional<double> x);
void set_screens(std::vector<backdrop::ScreenGeometry> screens);
void reset();
}  // namespace vk::popup::pending
