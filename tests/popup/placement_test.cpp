/*
 * Checks the arithmetic that places a popup on a screen. The positioner tests turn a
 * ScreenGeometry, whose y grows upwards, into a top-left box through screen_box, pass that box to
 * one positioner and compare the result with a table. Expected values are whole numbers or halves,
 * which doubles hold exactly, so plain equality works. The last tests cover size limits, the safe
 * zone and the frame JSON.
 */
#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "popup/geometry.h"
#include "popup/placement.h"

namespace vk::popup {
namespace {

using backdrop::ScreenGeometry;

// 1440 x 900 primary: menu bar 25, Dock 70 (visible y 70..875 in AppKit).
const ScreenGeometry kLaptop{{0, 0, 1440, 900}, {0, 70, 1440, 805}, 900};
// 2560 x 1440 to the right of it, top-aligned (AppKit y = 900 - 1440),
// menu bar 25, no Dock.
const ScreenGeometry kRight{{1440, -540, 2560, 1440}, {1440, -540, 2560, 1415}, 900};
// 1920 x 1080 to the left, bottom-aligned, Dock 60.
const ScreenGeometry kLeft{{-1920, 0, 1920, 1080}, {-1920, 60, 1920, 995}, 900};

// Each y is flipped against the primary height, 900 for all three screens. On kLeft the top is 900
// - 1080 = -180 and the visible bottom 900 - 60 = 840.
TEST(ScreenBox, ConvertsToTopLeft) {
  auto s = screen_box(kLaptop);
  EXPECT_EQ(s.top, 0);
  EXPECT_EQ(s.visible_top, 25);
  EXPECT_EQ(s.visible_bottom, 830);
  auto r = screen_box(kRight);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.visible_top, 25);
  EXPECT_EQ(r.visible_bottom, 1440);
  auto l = screen_box(kLeft);
  EXPECT_EQ(l.top, -180);
  EXPECT_EQ(l.visible_top, -155);
  EXPECT_EQ(l.visible_bottom, 840);
}

// Rows share one shape: b matters only to place_at, and centring reads neither a nor b.
struct Case {
  const char* name;
  ScreenGeometry screen;
  double w, h, a, b;  // size and the positioner's inputs
  double x, y;        // expected top-left
};

TEST(Positioners, OverDock) {
  // x is a - w / 2 held between left + 8 and right - w - 8: 1420 - 150 = 1270 is cut to 1132. If
  // the popup is too wide, the right bound wins: 1440 - 1430 - 8 = 2. y is visible bottom - h -
  // 10, at least visible top + 5.
  const Case cases[] = {
      {"right edge wins", kLaptop, 300, 200, 1420, 0, 1132, 620},
      {"centred on the anchor", kLaptop, 300, 200, 700, 0, 550, 620},
      {"left edge", kLaptop, 300, 200, 20, 0, 8, 620},
      {"taller than the visible frame", kLaptop, 300, 900, 700, 0, 550, 30},
      {"wider than the screen less 16", kLaptop, 1430, 200, 700, 0, 2, 620},
      {"right screen, no Dock", kRight, 400, 300, 3000, 0, 2800, 1130},
      {"right screen, right edge", kRight, 400, 300, 3990, 0, 3592, 1130},
      {"left screen", kLeft, 400, 300, -1900, 0, -1912, 530},
  };
  for (const auto& c : cases) {
    auto f = place_over_dock(screen_box(c.screen), c.w, c.h, c.a);
    EXPECT_EQ(f.x, c.x) << c.name;
    EXPECT_EQ(f.y, c.y) << c.name;
    EXPECT_EQ(f.w, c.w) << c.name;
    EXPECT_EQ(f.fw, c.screen.frame.w) << c.name;
    EXPECT_EQ(f.fh, c.screen.frame.h) << c.name;
  }
}

TEST(Positioners, UnderTray) {
  // Popup height plays no part in y: on the left screen it is -155 + 6 = -149.
  const Case cases[] = {
      {"click x 100", kLaptop, 300, 200, 100, 0, 8, 31},
      {"item near the right", kLaptop, 300, 200, 1300, 0, 1132, 31},
      {"middle", kLaptop, 300, 200, 720, 0, 570, 31},
      {"right screen", kRight, 300, 200, 3000, 0, 2850, 31},
      {"left screen", kLeft, 300, 200, -1000, 0, -1150, -149},
  };
  for (const auto& c : cases) {
    auto f = place_under_tray(screen_box(c.screen), c.w, c.h, c.a);
    EXPECT_EQ(f.x, c.x) << c.name;
    EXPECT_EQ(f.y, c.y) << c.name;
  }
  // A screen without a menu bar: T + 8 wins over VT + 6.
  ScreenGeometry bare{{0, 0, 1000, 800}, {0, 0, 1000, 800}, 800};
  EXPECT_EQ(place_under_tray(screen_box(bare), 100, 100, 500).y, 8);
}

TEST(Positioners, Centered) {
  // Vertical centring uses the visible area, not the full screen: (25 + 830) / 2 - 100 = 327.5.
  const Case cases[] = {
      {"laptop", kLaptop, 300, 200, 0, 0, 570, 327.5},
      {"too big: top and left bounds", kLaptop, 1600, 1000, 0, 0, 8, 30},
      {"right screen", kRight, 400, 300, 0, 0, 2520, 582.5},
      {"left screen", kLeft, 400, 300, 0, 0, -1160, 192.5},
  };
  for (const auto& c : cases) {
    auto f = place_centered(screen_box(c.screen), c.w, c.h);
    EXPECT_EQ(f.x, c.x) << c.name;
    EXPECT_EQ(f.y, c.y) << c.name;
  }
}

TEST(Positioners, AtPoint) {
  // Here the left and top bounds win when nothing fits, unlike over the Dock: width 1500 gives 8,
  // not 1440 - 1500 - 8 = -68. The bottom edge may touch the visible bottom, 830 - 200 = 630.
  const Case cases[] = {
      {"inside", kLaptop, 300, 200, 400, 300, 400, 300},
      {"above the menu bar", kLaptop, 300, 200, 400, 0, 400, 30},
      {"left of the screen", kLaptop, 300, 200, -50, 300, 8, 300},
      {"past the right", kLaptop, 300, 200, 1400, 300, 1132, 300},
      {"below the visible bottom", kLaptop, 300, 200, 400, 800, 400, 630},
      {"does not fit: lower bound wins", kLaptop, 1500, 900, 400, 400, 8, 30},
      {"right screen", kRight, 300, 200, 3900, 1400, 3692, 1240},
      {"left screen", kLeft, 300, 200, -2000, -400, -1912, -150},
  };
  for (const auto& c : cases) {
    auto f = place_at(screen_box(c.screen), c.w, c.h, c.a, c.b);
    EXPECT_EQ(f.x, c.x) << c.name;
    EXPECT_EQ(f.y, c.y) << c.name;
  }
}

TEST(Presentation, SizeRules) {
  struct SizeCase {
    double w, h, ew, eh;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Non-finite sizes fall to the minimum of 80 by 60, so +inf gives 80 rather than kMaxPopupSide.
  const SizeCase cases[] = {
      {10, 5, 80, 60},      {300, 200, 300, 200}, {nan, nan, 80, 60},  {inf, -inf, 80, 60},
      {-20, 1e9, 80, kMaxPopupSide},
  };
  for (const auto& c : cases) {
    auto [w, h] = present_size(c.w, c.h);
    EXPECT_EQ(w, c.ew);
    EXPECT_EQ(h, c.eh);
  }
}

TEST(Presentation, SafeZone) {
  EXPECT_EQ(safe_zone(std::nullopt), (std::pair{1280.0, 800.0}));
  // The visible height counts, less 24: 805 - 24 = 781. Neither side drops below 240.
  EXPECT_EQ(safe_zone(screen_box(kLaptop)), (std::pair{1416.0, 781.0}));
  ScreenGeometry tiny{{0, 0, 200, 150}, {0, 0, 200, 150}, 150};
  EXPECT_EQ(safe_zone(screen_box(tiny)), (std::pair{240.0, 240.0}));
}

TEST(Presentation, FrameEventKeysInOrder) {
  PlacedFrame f{1132, 620, 300, 200, 1440, 900};
  auto v = popup_frame_json(f, {100, 20}, true, false);
  // Comparing serialized text also fixes the key order. x and y are relative to the pair passed
  // in: 1132 - 100 = 1032 and 620 - 20 = 600.
  EXPECT_EQ(boost::json::serialize(v),
            R"({"x":1.032E3,"y":6E2,"w":3E2,"h":2E2,"sw":1.44E3,"sh":9E2,"glass":true,"backdrop":false})");
}

}  // namespace
}  // namespace vk::popup
