/*
 * Converts between PNG bytes, RGBA pixels and Base64 text. PNG coding is handed to the shared
 * codec and only the image struct is repacked here, while scaling and Base64 are worked out in
 * this code. The application icon lookup chains resample, png_encode and base64_encode in that
 * order.
 */
#include "apps/image.h"

#include "common/png.h"


#include <algorithm>
#include <cmath>
#include <memory>

namespace vk::apps {

Result<RgbaImage> png_decode(std::span<const std::uint8_t> png, std::uint32_t max_side) {
  auto img = VK_TRY(vk::png_decode(png, max_side));
  return RgbaImage{img.width, img.height, std::move(img.rgba)};
}

Result<std::vector<std::uint8_t>> png_encode(const RgbaImage& image) {
  return vk::png_encode(PngImage{image.width, image.height, image.pixels});
}

RgbaImage resample(const RgbaImage& src, int w, int h) {
  RgbaImage out;
  out.width = std::max(w, 0);
  out.height = std::max(h, 0);
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
  // A pixel buffer shorter than its declared size would be read past its end, so it is treated
  // like an empty source.
  if (src.width <= 0 || src.height <= 0 || out.pixels.empty() ||
      src.pixels.size() < static_cast<std::size_t>(src.width) * src.height * 4)
    return out;
  // These are source pixels per target pixel. Going from 3 columns to 2 gives 1.5: target column 0
  // takes source column 0 with weight 1 and column 1 with weight 0.5. Below 1 the image is
  // enlarged by the same loops.
  const double sx = static_cast<double>(src.width) / out.width;
  const double sy = static_cast<double>(src.height) / out.height;
  for (int y = 0; y < out.height; ++y) {
    double y0 = y * sy, y1 = (y + 1) * sy;
    int iy0 = static_cast<int>(std::floor(y0));
    // The product can round to just above the source height, so the limit stops a read of a row
    // that does not exist.
    int iy1 = std::min(src.height, static_cast<int>(std::ceil(y1)));
    for (int x = 0; x < out.width; ++x) {
      double x0 = x * sx, x1 = (x + 1) * sx;
      int ix0 = static_cast<int>(std::floor(x0));
      int ix1 = std::min(src.width, static_cast<int>(std::ceil(x1)));
      double acc[4] = {0, 0, 0, 0}, area = 0;
      for (int yy = iy0; yy < iy1; ++yy) {
        double wy = std::min<double>(yy + 1, y1) - std::max<double>(yy, y0);
        if (wy <= 0) continue;
        for (int xx = ix0; xx < ix1; ++xx) {
          double wx = std::min<double>(xx + 1, x1) - std::max<double>(xx, x0);
          if (wx <= 0) continue;
          const std::uint8_t* p = &src.pixels[(static_cast<std::size_t>(yy) * src.width + xx) * 4];
          double wgt = wx * wy;
          double a = p[3] / 255.0;
          acc[0] += p[0] * a * wgt;
          acc[1] += p[1] * a * wgt;
          acc[2] += p[2] * a * wgt;
          acc[3] += a * wgt;
          area += wgt;
        }
      }
      std::uint8_t* q = &out.pixels[(static_cast<std::size_t>(y) * out.width + x) * 4];
      // The buffer was filled with zeros, so skipping leaves this pixel transparent and avoids
      // dividing by zero.
      if (area <= 0 || acc[3] <= 0) continue;
      // The colour is divided by the summed alpha, but alpha by the covered area. One opaque red
      // and one transparent pixel merged into one give red 255 at alpha 128, not a darker red.
      for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>(std::clamp(std::lround(acc[c] / acc[3]), 0L, 255L));
      q[3] = static_cast<std::uint8_t>(std::clamp(std::lround(acc[3] / area * 255.0), 0L, 255L));
    }
  }
  return out;
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Three bytes form 24 bits, cut into four 6-bit indexes from the top: 77, 97, 110 becomes
    // "TWFu".
    std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  std::size_t rest = bytes.size() - i;
  // The missing low bits count as zero and the padding fills the group to four characters: a lone
  // byte 77 gives indexes 19 and 16, so "TQ==".
  if (rest == 1) {
    std::uint32_t v = bytes[i] << 16;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out += "==";
  } else if (rest == 2) {
    std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back('=');
  }
  return out;
}

}  // namespace vk::apps
