/*
 * Finds the screen that holds a point and pairs its frames with the primary screen's height, which
 * to_top_left needs to flip y. The overloads of screen_geometry_at fetch the list and leave the
 * choice to screen_geometry_in.
 */
#include "backdrop/screen_geometry.h"

#include "common/log.h"

namespace vk::backdrop {

std::optional<ScreenGeometry> screen_geometry_in(const std::vector<platform::ScreenInfo>& screens,
                                                 double x, double y) {
  if (screens.empty()) return std::nullopt;
  double primary_height = screens.front().frame.h;
  for (const auto& s : screens) {
    const auto& f = s.frame;
    // On a shared edge the earlier screen wins: x = 1920 belongs to a screen spanning 0 to 1920 if
    // it is listed before its right neighbour.
    if (f.x <= x && x <= f.x + f.w && f.y <= y && y <= f.y + f.h) {
      return ScreenGeometry{f, s.visible_frame, primary_height};
    }
  }
  return ScreenGeometry{screens.front().frame, screens.front().visible_frame, primary_height};
}

std::optional<ScreenGeometry> screen_geometry_at(platform::Screens& screens, double x, double y) {
  auto list = screens.screens();
  // An empty list counts as success and gives nullopt; only a failed enumeration reaches the main
  // screen below.
  if (list) return screen_geometry_in(*list, x, y);
  log_line("popup", "screen enumeration panicked — main-screen fallback");
  auto main = screens.main_screen();
  if (!main) return std::nullopt;
  return ScreenGeometry{main->frame, main->visible_frame, main->frame.h};
}

std::optional<ScreenGeometry> screen_geometry_at(const platform::Platform& p, double x, double y) {
  if (!p.screens) return std::nullopt;
  return screen_geometry_at(*p.screens, x, y);
}

}  // namespace vk::backdrop
