// The screen under a point: its frame, its visible frame and the primary
// screen's height, for placing the popup and for the backdrop capture.
//
// Contract for callers (the popup positioners and the backdrop capture):
// - Input points and the answered rectangles are in AppKit's global space:
//   logical points, origin at the bottom-left corner of the primary screen,
//   y up (NSEvent mouseLocation and NSScreen frames). Screens left of or
//   below the primary have negative coordinates.
// - to_top_left() turns a rectangle into the top-left-origin space the
//   window model and the capture tool use: y' = primary_height - (y + h).
// - screen_geometry_at() reads AppKit state: main thread only (callers
//   check; it answers nullopt when the platform has no screens).
#pragma once

#include <optional>
#include <vector>

#include "platform/platform.h"
#include "platform/screens.h"

namespace vk::backdrop {

struct ScreenGeometry {
  platform::ScreenRect frame;
  platform::ScreenRect visible_frame;
  double primary_height = 0;

  // A rectangle of this geometry in top-left-origin global points.
  platform::ScreenRect to_top_left(const platform::ScreenRect& r) const {
    return {r.x, primary_height - (r.y + r.h), r.w, r.h};
  }
  bool operator==(const ScreenGeometry&) const = default;
};

// The pure rule over a screen list (first = primary): the first screen whose
// frame contains the point, edges included; else the first screen. nullopt
// for an empty list.
std::optional<ScreenGeometry> screen_geometry_in(const std::vector<platform::ScreenInfo>& screens,
                                                 double x, double y);

// screen_geometry_in over the platform's screens; when the enumeration fails
// it logs "[popup] screen enumeration panicked — main-screen fallback" and
// uses the main screen with its own height as the primary height.
std::optional<ScreenGeometry> screen_geometry_at(platform::Screens& screens, double x, double y);
std::optional<ScreenGeometry> screen_geometry_at(const platform::Platform& p, double x, double y);

}  // namespace vk::backdrop
