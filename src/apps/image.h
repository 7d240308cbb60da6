// Small raster helpers on bytes: PNG in and out (libspng), an area-averaging
// resampler, and standard Base64 text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/appkit.h"

namespace vk::apps {

using platform::RgbaImage;

// The largest side an icon image may declare.
inline constexpr std::uint32_t kMaxIconSide = 4096;

// A PNG of any colour type decoded to 8-bit RGBA. Images declaring more than
// `max_side` pixels on a side are refused from their header.
Result<RgbaImage> png_decode(std::span<const std::uint8_t> png, std::uint32_t max_side = kMaxIconSide);
// An 8-bit RGBA PNG of the image.
Result<std::vector<std::uint8_t>> png_encode(const RgbaImage& image);

// Scales `src` to w x h: each target pixel is the alpha-weighted average of
// the source area it covers (so transparent pixels do not darken edges).
// An empty source gives a transparent image.
RgbaImage resample(const RgbaImage& src, int w, int h);

// Standard Base64 ("A"-"Z", "a"-"z", "0"-"9", "+", "/"), padded with "=".
std::string base64_encode(std::span<const std::uint8_t> bytes);

}  // namespace vk::apps
