// Where the popup stands: the pure positioners over a screen's edges, the
// size rules of a presentation and the safe zone. Logical points, top-left
// origin on the primary screen.
#pragma once

#include <optional>
#include <utility>

#include "backdrop/screen_geometry.h"

namespace vk::popup {

// A screen's edges in top-left coordinates (from a geometry in AppKit's
// bottom-left coordinates).
struct ScreenBox {
  double fx = 0, fw = 0, fh = 0;  // frame x and size
  double vx = 0, vw = 0, vh = 0;  // visible frame x and size
  double top = 0;                 // T: the frame's top edge
  double visible_top = 0;         // VT: below the menu bar
  double visible_bottom = 0;      // VB: above a bottom Dock
};

ScreenBox screen_box(const backdrop::ScreenGeometry& g);

struct PlacedFrame {
  double x = 0, y = 0, w = 0, h = 0;
  double fw = 0, fh = 0;  // the frame of the screen used
  bool operator==(const PlacedFrame&) const = default;
};

// Over the Dock tile at anchor x: 10 points above the visible bottom.
PlacedFrame place_over_dock(const ScreenBox& s, double w, double h, double anchor_x);
// Under the status-bar item centred at cx: 6 points below the menu bar.
PlacedFrame place_under_tray(const ScreenBox& s, double w, double h, double cx);
// Centred in the visible frame.
PlacedFrame place_centered(const ScreenBox& s, double w, double h);
// At a requested top-left, clamped into the screen (the lower bound wins).
PlacedFrame place_at(const ScreenBox& s, double w, double h, double x, double y);

// The size a presentation uses: at least 80 x 60; a value that is not a
// finite number counts as the minimum; at most kMaxPopupSide.
constexpr double kMinPopupW = 80, kMinPopupH = 60, kMaxPopupSide = 16384;
std::pair<double, double> present_size(double width, double height);

// The visible frame less 24 on each axis, at least 240; [1280, 800] without a
// screen.
std::pair<double, double> safe_zone(const std::optional<ScreenBox>& s);

}  // namespace vk::popup
