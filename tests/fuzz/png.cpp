// The PNG reader: any bytes decoded to 8-bit RGBA. A decoded image has the
// size it declares; a small one encodes and decodes back to the same pixels.
#include <cstdint>
#include <span>

#include "common/png.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto img = vk::png_decode(std::span<const std::uint8_t>(data, size));
  if (!img) return 0;
  VK_FUZZ_CHECK(img->width > 0 && img->height > 0);
  VK_FUZZ_CHECK(img->rgba.size() == static_cast<std::size_t>(img->width) * img->height * 4);
  if (static_cast<long>(img->width) * img->height <= 64 * 64) {
    auto png = vk::png_encode(*img, 1);
    VK_FUZZ_CHECK(png.ok());
    auto back = vk::png_decode(*png);
    VK_FUZZ_CHECK(back && back->width == img->width && back->height == img->height);
    VK_FUZZ_CHECK(back->rgba == img->rgba);
  }
  return 0;
}
