// AppKit services beyond windows: the status-bar item with its menu, the
// sharing picker, the application's own icon, the system glass view, and the
// file-manager and workspace queries of the application catalogue.
//
// Threading: the status-bar, picker, icon and glass operations are main-thread
// only; the callbacks of the status-bar item are delivered on the main
// thread. The catalogue queries may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace vk::platform {

// A straight (not premultiplied) RGBA image, row-major, 4 bytes per pixel.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4
};

struct MenuEntry {
  std::string id;     // empty for a separator
  std::string label;
  bool enabled = true;
  bool separator = false;
};

struct StatusItemSpec {
  std::string id;
  RgbaImage icon;
  bool icon_is_template = false;
  std::vector<MenuEntry> menu;
  bool menu_on_left_click = true;
};

enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Down, Up };
enum class StatusEventKind { Click, DoubleClick, Enter, Move, Leave };

// An event of the status-bar item. Positions in physical pixels of the
// global screen space (top-left origin).
struct StatusItemEvent {
  StatusEventKind kind = StatusEventKind::Click;
  MouseButton button = MouseButton::Left;
  ButtonState state = ButtonState::Up;
  double x = 0, y = 0;
};

// The item's rectangle in physical pixels (top-left origin).
struct PixelRect {
  double x = 0, y = 0, w = 0, h = 0;
};

class AppKit {
 public:
  virtual ~AppKit() = default;

  // --- Status bar ---------------------------------------------------------
  using MenuCallback = std::function<void(const std::string& id)>;
  using ClickCallback = std::function<void(const StatusItemEvent&)>;
  // Builds the item. An error when the icon or the menu is malformed or an
  // item of that id exists already.
  virtual Status create_status_item(const StatusItemSpec& spec, MenuCallback on_menu,
                                    ClickCallback on_click) = 0;
  virtual bool has_status_item(std::string_view id) const = 0;
  // Errors: no such item, or a malformed menu.
  virtual Status set_status_menu(std::string_view id, std::vector<MenuEntry> menu) = 0;
  virtual Status set_status_visible(std::string_view id, bool visible) = 0;
  virtual Status set_menu_on_left_click(std::string_view id, bool on) = 0;
  // nullopt when the item does not exist or has not been laid out yet.
  virtual std::optional<PixelRect> status_item_rect(std::string_view id) const = 0;

  // --- Sharing picker -----------------------------------------------------
  // Whether window `window` has a content view (`contentView` not nil).
  virtual bool has_content_view(std::string_view window) const = 0;
  // Whether `NSURL URLWithString:` makes a URL of the text (false: nil).
  virtual bool url_parses(std::string_view url) const = 0;
  // Shows the picker for `url` hanging from window `window`'s content view,
  // at `bounds` (points, the view's own coordinates) and `edge` (NSRectEdge).
  // Errors: "no content view", "NSSharingServicePicker init failed".
  virtual Status show_sharing_picker(std::string_view window, std::string_view url,
                                     double bounds_w, double bounds_h, int edge) = 0;

  // --- The application's own icon -----------------------------------------
  // Whether NSImage can make an image of the bytes.
  virtual bool image_decodes(std::span<const std::uint8_t> bytes) const = 0;
  // Sets the running application's icon; an error (and the icon unchanged)
  // when the bytes are no image.
  virtual Status set_application_icon(std::span<const std::uint8_t> bytes) = 0;

  // --- Glass view -----------------------------------------------------------
  // Whether the system offers NSGlassEffectView (looked up by name).
  virtual bool has_glass_effect_view() const = 0;

  // --- Catalogue queries (macOS paths) --------------------------------------
  // The entries of a directory as full paths (hidden entries included), in
  // the file manager's order; an error when it cannot be listed.
  virtual Result<std::vector<std::string>> list_directory(std::string_view path) const = 0;
  // Opens `path` as a bundle: an error when that fails, else its identifier
  // (nullopt when it has none).
  virtual Result<std::optional<std::string>> bundle_identifier(std::string_view path) const = 0;
  // The name the file manager shows for `path`.
  virtual std::string display_name(std::string_view path) const = 0;
  // The path with symbolic links and relative parts resolved; an error when
  // it cannot be resolved.
  virtual Result<std::string> canonical_path(std::string_view path) const = 0;
  // The workspace's icon of a file (a generic icon when it has none of its
  // own or does not exist), at its largest representation.
  virtual RgbaImage icon_for_file(std::string_view path) const = 0;
};

}  // namespace vk::platform
