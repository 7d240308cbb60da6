// Small RGBA images for the simulated desktop: generated wallpapers and the
// pictures of the simulated screen-capture tool. Encodes and decodes PNG
// bytes (no file I/O here).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vk::sim {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
  std::uint8_t* at(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const std::uint8_t* at(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  }
};

struct Rgb {
  std::uint8_t r, g, b;
};

// A diagonal gradient through three colours, with a soft light spot.
Image gradient_image(int w, int h, Rgb a, Rgb b, Rgb c);

std::optional<std::vector<std::uint8_t>> encode_png(const Image& img);
std::optional<Image> decode_image(std::span<const std::uint8_t> bytes);

}  // namespace vk::sim
