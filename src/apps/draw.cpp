/*
 * Each shape reduces to a bounding box and an inside test: fill samples the test at 16 points per
 * pixel and hands the share of hits to blend, which composites the colour over what the image
 * already holds. Later calls therefore paint over earlier ones. Pixels are straight, not
 * premultiplied, RGBA bytes, stored row by row without padding. Nothing is kept between calls
 * except in the image passed in.
 */
#include "apps/draw.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

namespace vk::apps::draw {

namespace {
// 4 x 4 samples per pixel of an inside test over the shape's bounds.
void fill(platform::RgbaImage& img, double x0, double y0, double x1, double y1, Rgba c,
          const std::function<bool(double, double)>& inside) {
  // Rounding outwards keeps partly covered edge pixels: x from 2.3 to 5.1 visits columns 2 to 5.
  // Clipping to the image leaves the loops empty for a shape wholly outside it.
  int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
  int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
  int ix1 = std::min(img.width, static_cast<int>(std::ceil(x1)));
  int iy1 = std::min(img.height, static_cast<int>(std::ceil(y1)));
  for (int y = iy0; y < iy1; ++y) {
    for (int x = ix0; x < ix1; ++x) {
      int hits = 0;
      // The samples sit at the centres of a 4 x 4 grid, at offsets 0.125, 0.375, 0.625 and 0.875,
      // so none falls on a pixel border.
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)) ++hits;
      if (hits) blend(img, x, y, c, hits / 16.0);
    }
  }
}

// Rows of the 5 x 7 font, most significant of 5 bits at the left.
const std::uint8_t* glyph(char ch) {
  static const std::uint8_t kLetters[26][7] = {
      {14, 17, 17, 31, 17, 17, 17}, {30, 17, 17, 30, 17, 17, 30}, {14, 17, 16, 16, 16, 17, 14},
      {30, 17, 17, 17, 17, 17, 30}, {31, 16, 16, 30, 16, 16, 31}, {31, 16, 16, 30, 16, 16, 16},
      {14, 17, 16, 23, 17, 17, 15}, {17, 17, 17, 31, 17, 17, 17}, {14, 4, 4, 4, 4, 4, 14},
      {7, 2, 2, 2, 2, 18, 12},      {17, 18, 20, 24, 20, 18, 17}, {16, 16, 16, 16, 16, 16, 31},
      {17, 27, 21, 21, 17, 17, 17}, {17, 17, 25, 21, 19, 17, 17}, {14, 17, 17, 17, 17, 17, 14},
      {30, 17, 17, 30, 16, 16, 16}, {14, 17, 17, 17, 21, 18, 13}, {30, 17, 17, 30, 20, 18, 17},
      {15, 16, 16, 14, 1, 1, 30},   {31, 4, 4, 4, 4, 4, 4},       {17, 17, 17, 17, 17, 17, 14},
      {17, 17, 17, 17, 17, 10, 4},  {17, 17, 17, 21, 21, 21, 10}, {17, 17, 10, 4, 10, 17, 17},
      {17, 17, 10, 4, 4, 4, 4},     {31, 1, 2, 4, 8, 16, 31}};
  static const std::uint8_t kDigits[10][7] = {
      {14, 17, 19, 21, 25, 17, 14}, {4, 12, 4, 4, 4, 4, 14},    {14, 17, 1, 2, 4, 8, 31},
      {31, 2, 4, 2, 1, 17, 14},     {2, 6, 10, 18, 31, 2, 2},    {31, 16, 30, 1, 1, 17, 14},
      {6, 8, 16, 30, 17, 17, 14},   {31, 1, 2, 4, 8, 8, 8},      {14, 17, 17, 14, 17, 17, 14},
      {14, 17, 17, 15, 1, 2, 12}};
  // std::toupper is undefined for negative values other than EOF, hence the cast to unsigned char
  // before the call.
  unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(ch)));
  if (u >= 'A' && u <= 'Z') return kLetters[u - 'A'];
  if (u >= '0' && u <= '9') return kDigits[u - '0'];
  return nullptr;
}
}  // namespace

platform::RgbaImage canvas(int w, int h, Rgba f) {
  platform::RgbaImage img;
  img.width = w;
  img.height = h;
  // Widening w first keeps the product from overflowing int. Neither side may be negative, as the
  // conversion to an unsigned size would wrap.
  img.pixels.resize(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
    img.pixels[i] = f.r;
    img.pixels[i + 1] = f.g;
    img.pixels[i + 2] = f.b;
    img.pixels[i + 3] = f.a;
  }
  return img;
}

void blend(platform::RgbaImage& img, int x, int y, Rgba c, double cov) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
  std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * img.width + x) * 4];
  double sa = c.a / 255.0 * std::clamp(cov, 0.0, 1.0);
  double da = p[3] / 255.0;
  double oa = sa + da * (1 - sa);
  // Both layers are fully transparent here, and mix would divide by zero.
  if (oa <= 0) return;
  // Dividing by the resulting alpha gives back a straight colour. White at coverage 0.5 over
  // opaque black gives 128 with alpha 255; over a transparent pixel the colour stays 255 and only
  // alpha drops to 128.
  auto mix = [&](std::uint8_t s, std::uint8_t d) {
    return static_cast<std::uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa));
  };
  p[0] = mix(c.r, p[0]);
  p[1] = mix(c.g, p[1]);
  p[2] = mix(c.b, p[2]);
  p[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
}

void rounded_rect(platform::RgbaImage& img, double x, double y, double w, double h, double r, Rgba c) {
  // A radius of 50 on a 40 x 20 box becomes 10, which keeps the lower limit of the clamps below
  // from passing the upper one.
  r = std::clamp(r, 0.0, std::min(w, h) / 2);
  fill(img, x, y, x + w, y + h, c, [=](double px, double py) {
    if (px < x || py < y || px > x + w || py > y + h) return false;
    // (cx, cy) is the nearest point of the box shrunk by r on each side. Beside a straight edge
    // one of the two differences is 0, so the circle test only cuts the corners.
    double cx = std::clamp(px, x + r, x + w - r);
    double cy = std::clamp(py, y + r, y + h - r);
    double dx = px - cx, dy = py - cy;
    return dx * dx + dy * dy <= r * r;
  });
}

void ellipse(platform::RgbaImage& img, double cx, double cy, double rx, double ry, Rgba c) {
  if (rx <= 0 || ry <= 0) return;
  fill(img, cx - rx, cy - ry, cx + rx, cy + ry, c, [=](double px, double py) {
    double dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1;
  });
}

void letter(platform::RgbaImage& img, char ch, double x, double y, double w, double h, Rgba c) {
  const std::uint8_t* rows = glyph(ch);
  if (!rows) return;
  double cw = w / 5, chh = h / 7;
  fill(img, x, y, x + w, y + h, c, [=](double px, double py) {
    // A sample beyond the right or bottom edge of the box can give column 5 or row 7, which must
    // be rejected before the row table is read.
    int col = static_cast<int>((px - x) / cw), row = static_cast<int>((py - y) / chh);
    if (col < 0 || col > 4 || row < 0 || row > 6) return false;
    // Bit 4 is the leftmost column: a row value of 17, binary 10001, sets columns 0 and 4.
    return ((rows[row] >> (4 - col)) & 1) != 0;
  });
}

}  // namespace vk::apps::draw
