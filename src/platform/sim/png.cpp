#include "platform/sim/png.h"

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
      double t = (static_cast<double>(x) / std::max(1, w - 1) + static_cast<double>(y) / std::max(1, h - 1)) / 2;
      Rgb lo = t < 0.5 ? a : b, hi = t < 0.5 ? b : c;
      double u = t < 0.5 ? t * 2 : (t - 0.5) * 2;
      double dx = (x - w * 0.3) / w, dy = (y - h * 0.35) / h;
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
  Ctx ctx(SPNG_CTX_ENCODER);
  if (!ctx.p) return std::nullopt;
  spng_set_option(ctx.p, SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(ctx.p, SPNG_IMG_COMPRESSION_LEVEL, 3);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(img.width);
  ihdr.height = static_cast<std::uint32_t>(img.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  if (spng_set_ihdr(ctx.p, &ihdr)) return std::nullopt;
  if (spng_encode_image(ctx.p, img.rgba.data(), img.rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE))
    return std::nullopt;
  size_t len = 0;
  int error = 0;
  void* buf = spng_get_png_buffer(ctx.p, &len, &error);
  if (!buf || error) return std::nullopt;
  std::vector<std::uint8_t> out(static_cast<std::uint8_t*>(buf), static_cast<std::uint8_t*>(buf) + len);
  std::free(buf);
  return out;
}

std::optional<Image> decode_png(std::span<const std::uint8_t> bytes) {
  Ctx ctx(0);
  if (!ctx.p) return std::nullopt;
  spng_set_crc_action(ctx.p, SPNG_CRC_USE, SPNG_CRC_USE);
  if (spng_set_png_buffer(ctx.p, bytes.data(), bytes.size())) return std::nullopt;
  spng_ihdr ihdr{};
  if (spng_get_ihdr(ctx.p, &ihdr)) return std::nullopt;
  size_t len = 0;
  if (spng_decoded_image_size(ctx.p, SPNG_FMT_RGBA8, &len)) return std::nullopt;
  Image img(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height));
  if (img.rgba.size() != len) return std::nullopt;
  if (spng_decode_image(ctx.p, img.rgba.data(), len, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)) return std::nullopt;
  return img;
}

}  // namespace vk::sim
