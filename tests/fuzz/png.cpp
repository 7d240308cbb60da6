// The PNG reader: any bytes decoded to 8-bit RGBA under the icon limit, and
// the size checks made from the header before decoding. A decoded image has
// the size its header declares; a small one encodes and decodes back to the
// same pixels.
#include <cstdint>
#include <span>

#include "apps/image.h"
#include "common/png.h"
#include "dock/tile_format.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  auto declared = vk::png_declared_size(bytes);
  auto tile = vk::dock::check_tile_image(bytes);
  if (declared && (declared->width > vk::dock::kTileImageSide || declared->height > vk::dock::kTileImageSide)) {
    VK_FUZZ_CHECK(!tile);
  }
  constexpr std::uint32_t kMaxSide = vk::apps::kMaxIconSide;
  auto fits = vk::png_check_size(bytes, kMaxSide);
  VK_FUZZ_CHECK(!declared || fits.ok() == (declared->width <= kMaxSide && declared->height <= kMaxSide));

  auto img = vk::png_decode(bytes, kMaxSide);
  if (!img) return 0;
  VK_FUZZ_CHECK(declared && fits);
  VK_FUZZ_CHECK(img->width > 0 && img->height > 0);
  VK_FUZZ_CHECK(static_cast<std::uint32_t>(img->width) == declared->width &&
                static_cast<std::uint32_t>(img->height) == declared->height);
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
