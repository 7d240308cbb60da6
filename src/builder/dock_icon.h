// The application's built-in Dock icon.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/result.h"

namespace vk::builder {

// The largest side an icon image may declare (an icon file's largest image
// is 1024 pixels; room is left for larger artwork).
inline constexpr std::uint32_t kMaxIconSide = 4096;

// Checks an icon image before anything decodes it: a PNG whose header
// declares at most kMaxIconSide pixels a side. The error names the sizes
// of an image too large; anything else is "could not decode icon image".
Status check_icon_image(std::span<const std::uint8_t> png);

// A 512 x 512 PNG: a blue folder with two eyes on a white rounded square.
// Drawn once, at first use.
const std::vector<std::uint8_t>& builtin_dock_icon();

}  // namespace vk::builder
