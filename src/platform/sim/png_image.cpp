/*
 * Moves RGBA pixels between the simulation's Rgba type and the common PNG codec, scales them, and
 * reads a PNG's dimensions from its first bytes. Codec errors pass through VK_TRY to the caller
 * unchanged. Scaling picks one of two methods by the ratio of source to target size, and works on
 * plain pixel arrays without touching the codec.
 */
#include "platform/sim/png_image.h"

#include "common/png.h"


#include <algorithm>
#include <cmath>
#include <memory>

namespace vk::sim {

Result<Rgba> decode_png(std::span<const std::uint8_t> bytes) {
  auto img = VK_TRY(png_decode(bytes));
  return Rgba{img.width, img.height, std::move(img.rgba)};
}

Result<std::string> encode_png(const Rgba& img, int level) {
  auto bytes = VK_TRY(png_encode(PngImage{img.width, img.height, img.px}, level));
  return std::string(bytes.begin(), bytes.end());
}

Rgba resize(const Rgba& src, int width, int height) {
  Rgba dst;
  dst.width = width;
  dst.height = height;
  dst.px.assign(static_cast<std::size_t>(width) * height * 4, 0);
  // An empty source gives a fully transparent picture of the requested size; returning here also
  // keeps the sampling below from indexing an empty array.
  if (src.width == 0 || src.height == 0) return dst;
  if (width == src.width && height == src.height) return src;
  const double sx = static_cast<double>(src.width) / width, sy = static_cast<double>(src.height) / height;
  auto at = [&](int x, int y, int c) {
    return src.px[(static_cast<std::size_t>(y) * src.width + x) * 4 + c];
  };
  // Averaging needs both axes to shrink or stay equal. If one grows, the bilinear path handles
  // both.
  if (sx >= 1.0 && sy >= 1.0) {
    // Each target pixel is the mean of the source pixels it covers.
    for (int y = 0; y < height; ++y) {
      // Shrinking 5 rows to 2 gives sy = 2.5: target row 0 covers rows 0-1, row 1 covers rows 2-4.
      // The max guarantees at least one row, so n below is never zero.
      int y0 = static_cast<int>(y * sy), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
      y1 = std::min(y1, src.height);
      for (int x = 0; x < width; ++x) {
        int x0 = static_cast<int>(x * sx), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
        x1 = std::min(x1, src.width);
        unsigned sum[4] = {0, 0, 0, 0};
        for (int yy = y0; yy < y1; ++yy)
          for (int xx = x0; xx < x1; ++xx)
            for (int c = 0; c < 4; ++c) sum[c] += at(xx, yy, c);
        // Adding n / 2 rounds to nearest: a sum of 7 over 2 pixels gives 4, not 3.
        unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
        for (int c = 0; c < 4; ++c)
          dst.px[(static_cast<std::size_t>(y) * width + x) * 4 + c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
      }
    }
    return dst;
  }
  for (int y = 0; y < height; ++y) {
    // The half-pixel shifts align pixel centres. Growing 2 rows to 4, target row 1 maps to 0.25, a
    // quarter of the way from row 0 to row 1; row 0 maps to -0.25 and is clamped to the edge.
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
  // 24 bytes reach just past the height: signature 8, chunk length 4, "IHDR" 4, width 4, height 4.
  // On false the outputs stay untouched.
  if (b.size() < 24 || !std::equal(kSig, kSig + 8, b.begin())) return false;
  if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return false;
  auto be32 = [&](std::size_t i) { return (b[i] << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]; };
  width = be32(16);
  height = be32(20);
  return true;
}

}  // namespace vk::sim
