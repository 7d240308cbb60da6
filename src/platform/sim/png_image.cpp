#include "platform/sim/png_image.h"

#include <spng.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vk::sim {

namespace {
struct CtxFree {
  void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};
using Ctx = std::unique_ptr<spng_ctx, CtxFree>;
}  // namespace

Result<Rgba> decode_png(std::span<const std::uint8_t> bytes) {
  Ctx ctx(spng_ctx_new(0));
  if (!ctx) return err("out of memory");
  spng_set_crc_action(ctx.get(), SPNG_CRC_USE, SPNG_CRC_USE);
  if (int rc = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size())) return err(spng_strerror(rc));
  spng_ihdr ihdr{};
  if (int rc = spng_get_ihdr(ctx.get(), &ihdr)) return err(spng_strerror(rc));
  if (ihdr.width > 16384 || ihdr.height > 16384) return err("image too large");
  std::size_t size = 0;
  if (int rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) return err(spng_strerror(rc));
  Rgba img;
  img.width = static_cast<int>(ihdr.width);
  img.height = static_cast<int>(ihdr.height);
  img.px.resize(size);
  if (int rc = spng_decode_image(ctx.get(), img.px.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
    return err(spng_strerror(rc));
  return img;
}

Result<std::string> encode_png(const Rgba& img, int level) {
  Ctx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return err("out of memory");
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, level);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(img.width);
  ihdr.height = static_cast<uint32_t>(img.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  spng_set_ihdr(ctx.get(), &ihdr);
  if (int rc = spng_encode_image(ctx.get(), img.px.data(), img.px.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE))
    return err(spng_strerror(rc));
  std::size_t len = 0;
  int rc = 0;
  void* buf = spng_get_png_buffer(ctx.get(), &len, &rc);
  if (!buf) return err(spng_strerror(rc));
  std::string out(static_cast<const char*>(buf), len);
  std::free(buf);
  return out;
}

Rgba resize(const Rgba& src, int width, int height) {
  Rgba dst;
  dst.width = width;
  dst.height = height;
  dst.px.assign(static_cast<std::size_t>(width) * height * 4, 0);
  if (src.width == 0 || src.height == 0) return dst;
  if (width == src.width && height == src.height) return src;
  const double sx = static_cast<double>(src.width) / width, sy = static_cast<double>(src.height) / height;
  auto at = [&](int x, int y, int c) {
    return src.px[(static_cast<std::size_t>(y) * src.width + x) * 4 + c];
  };
  if (sx >= 1.0 && sy >= 1.0) {
    // Each target pixel is the mean of the source pixels it covers.
    for (int y = 0; y < height; ++y) {
      int y0 = static_cast<int>(y * sy), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
      y1 = std::min(y1, src.height);
      for (int x = 0; x < width; ++x) {
        int x0 = static_cast<int>(x * sx), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
        x1 = std::min(x1, src.width);
        unsigned sum[4] = {0, 0, 0, 0};
        for (int yy = y0; yy < y1; ++yy)
          for (int xx = x0; xx < x1; ++xx)
            for (int c = 0; c < 4; ++c) sum[c] += at(xx, yy, c);
        unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
        for (int c = 0; c < 4; ++c)
          dst.px[(static_cast<std::size_t>(y) * width + x) * 4 + c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
      }
    }
    return dst;
  }
  for (int y = 0; y < height; ++y) {
    double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, src.height - 1.0);
    int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, src.height - 1);
    double wy = fy - y0;
    for (int x = 0; x < width; ++x) {
      double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, src.width - 1.0);
      int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, src.width - 1);
      double wx = fx - x0;
      for (int c = 0; c < 4; ++c) {
        double v = (at(x0, y0, c) * (1 - wx) + at(x1, y0, c) * wx) * (1 - wy) +
                   (at(x0, y1, c) * (1 - wx) + at(x1, y1, c) * wx) * wy;
        dst.px[(static_cast<std::size_t>(y) * width + x) * 4 + c] = static_cast<std::uint8_t>(std::lround(v));
      }
    }
  }
  return dst;
}

bool png_size(std::span<const std::uint8_t> b, int& width, int& height) {
  static constexpr std::uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() < 24 || !std::equal(kSig, kSig + 8, b.begin())) return false;
  if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return false;
  auto be32 = [&](std::size_t i) { return (b[i] << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]; };
  width = be32(16);
  height = be32(20);
  return true;
}

}  // namespace vk::sim
