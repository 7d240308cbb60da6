// The Dock's tiles through Accessibility.
#pragma once

#include <string>
#include <vector>

#include "platform/input.h"

namespace vk::dock::ax {

// A Dock tile's title and frame (top-left corner and size, global points).
struct TileFrame {
  std::string title;
  double x = 0, y = 0, w = 0, h = 0;
};

bool trusted(platform::Input& input, bool prompt);
// The tiles of the Dock process `pid` whose title is one of `titles`
// (exact, case-sensitive), in Dock order. Empty, never an error, without
// permission, without a tile list or without a match.
std::vector<TileFrame> dock_tile_frames(platform::Input& input, int pid, const std::vector<std::string>& titles);
// The frames of `items` whose title is one of `titles` (items lacking a
// title, position or size are passed over).
std::vector<TileFrame> matching_frames(const std::vector<platform::AxDockItem>& items,
                                       const std::vector<std::string>& titles);

}  // namespace vk::dock::ax
