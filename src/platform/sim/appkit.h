// The simulated AppKit services: the status-bar item and the sharing picker
// that the desktop page draws, the application icon it shows in the Dock, and
// the catalogue queries over the simulated root.
#pragma once

#include <boost/json/value.hpp>
#include <span>
#include <string>
#include <vector>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "platform/appkit.h"
namespace vk::sim {
class SimFiles;
}

namespace vk::sim {

class SimAppKit final : public platform::AppKit {
 public:
  explicit SimAppKit(const SimFiles& files);

  Status create_status_item(const platform::StatusItemSpec& spec, MenuCallback on_menu,
                            ClickCallback on_click) override;
  bool has_status_item(std::string_view id) const override;
  Status set_status_menu(std::string_view id, std::vector<platform::MenuEntry> menu) override;
  Status set_status_visible(std::string_view id, bool visible) override;
  Status set_menu_on_left_click(std::string_view id, bool on) override;
  std::optional<platform::PixelRect> status_item_rect(std::string_view id) const override;

  bool has_content_view(std::string_view window) const override;
  bool url_parses(std::string_view url) const override;
  Status show_sharing_picker(std::string_view window, std::string_view url, double bounds_w,
                             double bounds_h, int edge) override;

  bool image_decodes(std::span<const std::uint8_t> bytes) const override;
  Status set_application_icon(std::span<const std::uint8_t> bytes) override;

  bool has_glass_effect_view() const override;

  Result<std::vector<std::string>> list_directory(std::string_view path) const override;
  Result<std::optional<std::string>> bundle_identifier(std::string_view path) const override;
  std::string display_name(std::string_view path) const override;
  Result<std::string> canonical_path(std::string_view path) const override;
  platform::RgbaImage icon_for_file(std::string_view path) const override;

  // --- The simulator's side (main thread) -------------------------------
  // Called after every change the desktop page mirrors.
  void set_change_hook(std::function<void()> hook) { change_hook_ = std::move(hook); }
  void set_glass_available(bool on) { glass_available_ = on; }
  // Takes away (or gives back) a window's content view.
  void set_content_view(std::string_view window, bool present);
  // The desktop page laid the item out at `rect` (physical pixels).
  void set_status_item_rect(std::string_view id, platform::PixelRect rect);
  // The user chose a menu entry / clicked the item. Errors: no such item or
  // entry.
  Status deliver_menu(std::string_view id, std::string_view entry);
  Status deliver_click(std::string_view id, const platform::StatusItemEvent& ev);
  // The sharing picker closed (a service chosen or dismissed).
  void dismiss_sharing_picker();

  // The state the desktop page draws.
  boost::json::value snapshot() const;
  // The application icon as set last (PNG bytes), and a counter of changes.
  std::vector<std::uint8_t> application_icon() const;
  unsigned icon_version() const { return icon_version_; }
  // What the last picker showed (tests).
  struct Picker {
    std::string window;
    std::string url;
    int edge = 0;
    bool open = false;
  };
  Picker last_picker() const { return picker_; }

 private:
  struct Item {
    platform::StatusItemSpec spec;
    bool visible = true;
    MenuCallback on_menu;
    ClickCallback on_click;
    std::optional<platform::PixelRect> rect;
    // The glyph as a PNG data URL, encoded once: every snapshot carries it.
    std::string icon_url;
  };
  void changed();

  const SimFiles& files_;
  std::map<std::string, Item, std::less<>> items_;
  Picker picker_;
  std::vector<std::uint8_t> icon_;
  unsigned icon_version_ = 0;
  bool glass_available_ = false;
  std::set<std::string, std::less<>> without_content_view_;
  std::function<void()> change_hook_;
};

// A generic icon (a grey rounded square), as the workspace gives files
// without an icon of their own.
platform::RgbaImage generic_file_icon();

}  // namespace vk::sim
