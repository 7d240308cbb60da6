// Screens, the desktop wallpaper, the on-screen window list and the Screen
// Recording permission: what the wallpaper, backdrop and popup code needs to
// know about the display side of macOS.
//
// Coordinates: every rectangle and point here is in AppKit's global space,
// logical points with the origin at the bottom-left corner of the primary
// screen and y growing upwards (as NSScreen frames and NSEvent mouseLocation
// give them), except WindowInfo bounds, which are in CoreGraphics' top-left
// space (as the window list gives them).
//
// Threading: screens(), main_screen(), mouse_location() and
// desktop_image_url() read AppKit state and must be called on the main
// thread; the caller checks. Everything else may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace vk::platform {

struct ScreenRect {
  double x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ScreenRect&) const = default;
};

struct ScreenInfo {
  std::string id;           // stable name of the display ("Built-in Display", ...)
  ScreenRect frame;         // whole screen, menu bar and Dock included
  ScreenRect visible_frame; // without the menu bar and the Dock
};

// One record of the on-screen window list. Absent values read as empty
// texts and zeros. (On macOS: kCGWindowOwnerName, kCGWindowName,
// kCGWindowNumber read as a signed 64-bit number and narrowed, and the
// "X", "Y", "Width", "Height" of kCGWindowBounds, each 0 when absent or not
// exactly representable as a 64-bit float.)
struct WindowInfo {
  std::string owner;  // owning process's name
  std::string name;   // window title
  std::uint32_t number = 0;
  double x = 0, y = 0, width = 0, height = 0;  // top-left origin
};

class Screens {
 public:
  virtual ~Screens() = default;

  // All screens in the system's order; the first one is the primary screen
  // (the one with the menu bar, whose bottom-left corner is the origin).
  // Fails when the enumeration itself fails (callers fall back to
  // main_screen()). Main thread only.
  virtual Result<std::vector<ScreenInfo>> screens() = 0;
  // The screen with the key window (NSScreen mainScreen); nullopt when there
  // is none. Main thread only.
  virtual std::optional<ScreenInfo> main_screen() = 0;
  // The mouse position (NSEvent mouseLocation). Main thread only.
  virtual std::pair<double, double> mouse_location() = 0;

  // The on-screen windows, front to back (CGWindowListCopyWindowInfo with
  // "on-screen only" and no relative window). An empty list when the system
  // answers none.
  virtual std::vector<WindowInfo> on_screen_windows() = 0;

  // The desktop picture's URL for a screen, as the workspace gives it (a
  // percent-encoded "file://" URL); nullopt when there is none. Main thread
  // only.
  virtual std::optional<std::string> desktop_image_url(const ScreenInfo& screen) = 0;
  // Calls `fn` on the main thread after every change of the desktop
  // background. Subscriptions last as long as the process.
  virtual void on_wallpaper_changed(std::function<void()> fn) = 0;

  // Screen Recording: whether access is granted, without any prompt.
  virtual bool screen_capture_preflight() = 0;
  // Asks for access (the system may show its prompt); answers whether access
  // is granted now. Does not wait for the user.
  virtual bool screen_capture_request() = 0;
  // Opens a pane of the system settings by its URL
  // ("x-apple.systempreferences:..."); does not wait. An error when the
  // opener could not be started.
  virtual Status open_settings_pane(std::string_view url) = 0;
};

}  // namespace vk::platform
