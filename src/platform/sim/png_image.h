// RGBA images and PNG files for the simulated image tools (libspng).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"

namespace vk::sim {

struct Rgba {
  int width = 0, height = 0;
  std::vector<std::uint8_t> px;  // width * height * 4, rows top to bottom
};

Result<Rgba> decode_png(std::span<const std::uint8_t> bytes);
// `level`: zlib compression level (0-9).
Result<std::string> encode_png(const Rgba& img, int level = 6);
// Area-averaged downscaling, bilinear upscaling.
Rgba resize(const Rgba& img, int width, int height);
// Width and height from a PNG's header, without decoding it.
bool png_size(std::span<const std::uint8_t> bytes, int& width, int& height);

}  // namespace vk::sim
