// A few anti-aliased shapes and block letters on RGBA images, enough for the
// program's built-in pictures (status-bar glyph, Dock icon, simulated icons).
#pragma once

#include <cstdint>

#include "platform/appkit.h"

namespace vk::apps::draw {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

platform::RgbaImage canvas(int w, int h, Rgba fill = {0, 0, 0, 0});
// Source-over blend of `c` at coverage `cov` (0..1) into pixel (x, y).
void blend(platform::RgbaImage& img, int x, int y, Rgba c, double cov);
void rounded_rect(platform::RgbaImage& img, double x, double y, double w, double h, double r, Rgba c);
void ellipse(platform::RgbaImage& img, double cx, double cy, double rx, double ry, Rgba c);
// An upper-case letter or digit from a 5 x 7 block font, in the box
// (x, y, w, h). Other characters draw nothing.
void letter(platform::RgbaImage& img, char ch, double x, double y, double w, double h, Rgba c);

}  // namespace vk::apps::draw
