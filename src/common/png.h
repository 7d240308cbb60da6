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

// A PNG of any colour type decoded to 8-bit RGBA; images over 16384 pixels a
// side are refused before anything is allocated.
Result<PngImage> png_decode(std::span<const std::uint8_t> png);
// An 8-bit RGBA PNG of the image; `level` is the zlib level (0-9).
Result<std::vector<std::uint8_t>> png_encode(const PngImage& image, int level = 6);

}  // namespace vk
