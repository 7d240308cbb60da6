// The pointer and the Accessibility view of the Dock.
//
// On macOS: the left button through CGEventSourceButtonState (combined
// session state), the pointer through CGEventCreate/CGEventGetLocation, the
// main display through CGDisplayBounds(CGMainDisplayID()), trust through
// AXIsProcessTrustedWithOptions, and the Dock's tiles through the AXChildren
// of the Dock's application element (its "AXList" children, their AXTitle,
// AXPosition and AXSize).
//
// Coordinates are global points with the origin at the top-left corner of
// the main display, y growing downwards.
//
// Threading: any thread. The Accessibility calls are synchronous requests
// to the Dock process, made on the caller's thread. An Input handed out in a
// Platform must outlive the App that holds it: the mouse-press recorder
// samples it from its own thread until the App stops and joins it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vk::platform {

struct PointF {
  double x = 0, y = 0;
};

struct RectF {
  double x = 0, y = 0, w = 0, h = 0;
};

// One element of the Dock's tile list as Accessibility reports it; fields
// that could not be read are absent.
struct AxDockItem {
  std::optional<std::string> title;
  std::optional<PointF> position;
  std::optional<PointF> size;  // x: width, y: height
};

class Input {
 public:
  virtual ~Input() = default;
  // Whether the left mouse button is down now.
  virtual bool left_button_down() = 0;
  // The pointer's location; nothing when no event could be created.
  virtual std::optional<PointF> pointer_location() = 0;
  // The main display's bounds.
  virtual RectF main_display_bounds() = 0;
  // Whether the process is trusted for Accessibility; with `prompt` the
  // system shows its permission prompt when it is not.
  virtual bool accessibility_trusted(bool prompt) = 0;
  // The elements of every "AXList" child of the application `pid`, in
  // order; empty when the application element or its children cannot be
  // read. Callers check trust first.
  virtual std::vector<AxDockItem> dock_list_items(int pid) = 0;
};

}  // namespace vk::platform
