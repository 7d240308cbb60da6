// The simulated display side as one document: screens, the desktop picture,
// the Screen Recording grant and the on-screen windows. The program keeps it
// in `.sim/screens.json`; the simulated screen-capture tool reads it there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screens.h"

namespace vk::sim {

inline constexpr const char* kDisplayStateFile = "screens.json";  // in .sim/

struct SimScreen {
  std::string id;
  platform::ScreenRect frame;    // AppKit space (bottom-left origin)
  platform::ScreenRect visible;  // AppKit space
};

struct SimWindow {
  std::uint32_t number = 0;
  std::string owner;
  std::string name;
  double x = 0, y = 0, w = 0, h = 0;  // top-left origin
  std::string kind;                   // "wallpaper", "window", "menubar", "dock"
  std::string color;                  // "#rrggbb"
  bool own = false;                   // one of the program's own windows
  double alpha = 1;                   // the window's alpha value, as the window server composites it
};

struct DisplayState {
  std::vector<SimScreen> screens;  // first: primary
  std::size_t main_screen = 0;
  std::string wallpaper;           // macOS path of the desktop picture
  bool granted = false;            // Screen Recording
  // The user answered the Screen Recording prompt once: the system does not
  // ask again (the settings pane is the way back).
  bool answered = false;
  double mouse_x = 720, mouse_y = 450;  // AppKit space
  std::vector<SimWindow> windows;  // front to back

  double primary_height() const { return screens.empty() ? 0 : screens.front().frame.h; }
  // A screen's frame in top-left space.
  platform::ScreenRect top_left(const platform::ScreenRect& r) const {
    return {r.x, primary_height() - (r.y + r.h), r.w, r.h};
  }
};

std::string to_json(const DisplayState& s);
std::optional<DisplayState> display_state_from_json(std::string_view text);

}  // namespace vk::sim
