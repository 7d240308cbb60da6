/*
 * Turns a screen's geometry into top-left edges and computes from them where a popup of a given
 * size goes. screen_box does the conversion first; each placer then takes that box and returns a
 * frame that also carries the screen's size. The functions keep no state, so equal input gives
 * equal output.
 */
#include "popup/placement.h"

#include <algorithm>
#include <cmath>

namespace vk::popup {

ScreenBox screen_box(const backdrop::ScreenGeometry& g) {
  ScreenBox s;
  s.fx = g.frame.x;
  s.fw = g.frame.w;
  s.fh = g.frame.h;
  s.vx = g.visible_frame.x;
  s.vw = g.visible_frame.w;
  s.vh = g.visible_frame.h;
  // AppKit measures y upwards from the primary screen's bottom, so a top edge is the primary
  // height less (y + h). With height 900 and a visible frame at y 70, 805 high, visible_top is 25
  // and visible_bottom 830. A screen above the primary gets a negative top.
  s.top = g.primary_height - (g.frame.y + g.frame.h);
  s.visible_top = g.primary_height - (g.visible_frame.y + g.visible_frame.h);
  s.visible_bottom = g.primary_height - g.visible_frame.y;
  return s;
}

namespace {
// Left bound, then the right bound, which wins when both cannot hold.
double clamp_x(const ScreenBox& s, double w, double x) {
  x = std::max(s.fx + 8, x);
  // On a 1440-wide screen at x 0, a 1500-wide popup gets right = -68 and starts there, left of the
  // screen.
  double right = s.fx + s.fw - 8 - w;
  if (x > right) x = right;
  return x;
}
}  // namespace

PlacedFrame place_over_dock(const ScreenBox& s, double w, double h, double anchor_x) {
  double x = clamp_x(s, w, anchor_x - w / 2);
  double y = s.visible_bottom - h - 10;
  // With top 0 and visible_bottom 830, a popup 800 high would start at 20; the limit moves it to
  // 30.
  if (y < s.top + 30) y = s.top + 30;
  return {x, y, w, h, s.fw, s.fh};
}

PlacedFrame place_under_tray(const ScreenBox& s, double w, double h, double cx) {
  double x = clamp_x(s, w, cx - w / 2);
  double y = s.visible_top + 6;
  if (y < s.top + 8) y = s.top + 8;
  return {x, y, w, h, s.fw, s.fh};
}

PlacedFrame place_centered(const ScreenBox& s, double w, double h) {
  double x = std::max(s.fx + 8, s.vx + (s.vw - w) / 2);
  double y = std::max(s.top + 30, s.visible_top + (s.vh - h) / 2);
  return {x, y, w, h, s.fw, s.fh};
}

PlacedFrame place_at(const ScreenBox& s, double w, double h, double x, double y) {
  auto axis = [](double lo, double hi, double v) {
    v = std::max(lo, v);
    // When the popup exceeds the range, hi falls below lo and the result is lo, which keeps the
    // top-left corner on screen.
    if (v > hi) v = std::max(hi, lo);
    return v;
  };
  double px = axis(s.fx + 8, s.fx + s.fw - 8 - w, x);
  double py = axis(std::max(s.visible_top, s.top + 30), s.visible_bottom - h, y);
  return {px, py, w, h, s.fw, s.fh};
}

std::pair<double, double> present_size(double width, double height) {
  auto side = [](double v, double min) {
    // Must precede the clamp, since NaN fails every comparison and would pass through it. Infinity
    // also yields the minimum, not the maximum.
    if (!std::isfinite(v)) return min;
    return std::clamp(v, min, kMaxPopupSide);
  };
  return {side(width, kMinPopupW), side(height, kMinPopupH)};
}

std::pair<double, double> safe_zone(const std::optional<ScreenBox>& s) {
  if (!s) return {1280, 800};
  return {std::max(s->vw - 24, 240.0), std::max(s->vh - 24, 240.0)};
}

}  // namespace vk::popup
