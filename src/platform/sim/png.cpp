/*
 * Paints opaque three-colour gradient pictures and converts pictures to and from PNG bytes. Both
 * conversions are thin adapters that repack Image as Rgba, leave the codec work to the functions
 * of png_image.h and turn their error results into an empty optional, so a caller learns that it
 * failed but not why.
 */
#include "platform/sim/png.h"

#include "platform/sim/png_image.h"

#include <spng.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vk::sim {

namespace {
struct Ctx {
  spng_ctx* p;
  explicit Ctx(int flags) : p(spng_ctx_new(flags)) {}
  ~Ctx() { spng_ctx_free(p); }
};

std::uint8_t mix(std::uint8_t a, std::uint8_t b, double t) {
  return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}
}  // namespace

Image gradient_image(int w, int h, Rgb a, Rgb b, Rgb c) {
  Image img(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Runs from 0 at the top-left pixel to 1 at the bottom-right; max(1, ...) keeps a one-pixel
      // side from dividing by zero.
      double t = (static_cast<double>(x) / std::max(1, w - 1) + static_cast<double>(y) / std::max(1, h - 1)) / 2;
      Rgb lo = t < 0.5 ? a : b, hi = t < 0.5 ? b : c;
      // Stretches either half to 0..1: t = 0.75 gives u = 0.5, midway between b and c.
      double u = t < 0.5 ? t * 2 : (t - 0.5) * 2;
      double dx = (x - w * 0.3) / w, dy = (y - h * 0.35) / h;
      // Strongest (0.35) at the spot's centre, gone at a scaled distance of one third.
      double spot = std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy) * 3.0) * 0.35;
      auto* px = img.at(x, y);
      px[0] = mix(mix(lo.r, hi.r, u), 255, spot);
      px[1] = mix(mix(lo.g, hi.g, u), 255, spot);
      px[2] = mix(mix(lo.b, hi.b, u), 255, spot);
      px[3] = 255;
    }
  }
  return img;
}

std::optional<std::vector<std::uint8_t>> encode_png(const Image& img) {
  Rgba rgba{img.width, img.height, img.rgba};
  auto out = encode_png(rgba, 6);
  if (!out) return std::nullopt;
  return std::vector<std::uint8_t>(out->begin(), out->end());
}

std::optional<Image> decode_image(std::span<const std::uint8_t> bytes) {
  auto rgba = decode_png(bytes);
  if (!rgba) return std::nullopt;
  Image img;
  img.width = rgba->width;
  img.height = rgba->height;
  img.rgba = std::move(rgba->px);
  return img;
}

}  // namespace vk::sim
