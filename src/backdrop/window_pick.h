// The choice of the on-screen window that draws the desktop wallpaper.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/screens.h"

namespace vk::backdrop {

// One window as the diagnostics describe it:
// owner="Dock" name="Wallpaper" id=12 bounds=1440x900@0,0
std::string describe_window(const platform::WindowInfo& w);

struct WindowPick {
  std::optional<std::uint32_t> number;  // nullopt: no candidate
  std::vector<std::string> log;         // the diagnostic lines, in order
};

// Picks the wallpaper window from the list (front to back): windows whose
// name contains "backstop", "underbelly" or "offscreen" are skipped; a
// window matches when its owner is "wallpaper" or "dock" and its name
// contains "wallpaper", or when its name contains "desktop picture" (all
// case-insensitive); a match needs a number and a size of at least 1x1.
// Candidates at (0, 0) come first, then the larger; ties keep list order.
WindowPick pick_wallpaper_window(const std::vector<platform::WindowInfo>& windows);

}  // namespace vk::backdrop
