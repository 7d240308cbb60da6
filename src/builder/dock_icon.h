// The application's built-in Dock icon.
#pragma once

#include <cstdint>
#include <vector>

namespace vk::builder {

// A 512 x 512 PNG: a blue folder with two eyes on a white rounded square.
// Drawn once, at first use.
const std::vector<std::uint8_t>& builtin_dock_icon();

}  // namespace vk::builder
