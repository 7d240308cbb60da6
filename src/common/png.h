// PNG bytes to 8-bit RGBA and back (libspng). No file I/O.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/result.h"

namespace vk {

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, rows top to bottom
};

// The largest side any PNG may declare here.
inline constexpr std::uint32_t kPngMaxSide = 16384;

struct PngSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The size a PNG declares in its header chunk (IHDR), read without decoding
// anything. Errors: not a PNG, or a header with a zero or out-of-range side.
Result<PngSize> png_declared_size(std::span<const std::uint8_t> png);
// An error when the PNG's declared size is over `max_side` on either side
// (or it is no PNG); the text gives both sizes.
Status png_check_size(std::span<const std::uint8_t> png, std::uint32_t max_side);

// A PNG of any colour type decoded to 8-bit RGBA. An image over `max_side`
// pixels on either side (at most kPngMaxSide) is refused from its header,
// before anything is allocated or inflated.
Result<PngImage> png_decode(std::span<const std::uint8_t> png, std::uint32_t max_side = kPngMaxSide);
// An 8-bit RGBA PNG of the image; `level` is the zlib level (0-9).
Result<std::vector<std::uint8_t>> png_encode(const PngImage& image, int level = 6);

}  // namespace vk
