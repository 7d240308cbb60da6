// Placeholders until the popup is built.
#include "core/not_built.h"
#include "popup/controller.h"
#include "popup/geometry.h"

namespace vk::popup {
void register_popup_state(shell::App&) {}
// Hands back a default-constructed Status where the commands below answer with not_built. It
// starts no thread and ignores the path, so no click is ever picked up through it.
Status spawn_click_watcher(shell::App&, std::filesystem::path) { return {}; }
void handle_popup_window_event(shell::App&, shell::WindowEvent&) {}
// Like the other commands here, it gives not_built its own name and touches neither the app nor a
// window, so a call leaves no state behind.
Status show_folder_popup(shell::App&) { return not_built("show_folder_popup"); }
Status open_folder_popup(shell::App&, const std::string&) { return not_built("open_folder_popup"); }
Status hide_folder_popup(shell::App&) { return not_built("hide_folder_popup"); }
Status set_hover_open(shell::App&, bool, std::vector<HoverItem>) { return not_built("set_hover_open"); }
Status launch_app(shell::App&, const std::string&) { return not_built("launch_app"); }
Status present_popup(shell::App&, double, double, double, std::optional<std::string>,
                     std::optional<double>, std::optional<double>) {
  return not_built("present_popup");
}
Status reveal_popup(shell::App&) { return not_built("reveal_popup"); }
Result<std::pair<double, double>> popup_safe_zone(shell::App&) { return not_built("popup_safe_zone"); }
Status set_popup_on_top(shell::App&, bool) { return not_built("set_popup_on_top"); }
Status set_popup_detached(shell::App&, bool) { return not_built("set_popup_detached"); }
Status set_popup_keep_on_top(shell::App&, bool) { return not_built("set_popup_keep_on_top"); }
// False is the documented answer for a system without native glass, so callers follow that path.
bool install_popup_glass(shell::App&, shell::Window&) { return false; }
// Acts on the window even now. The radius is passed on as given, with no clamp here.
void set_popup_corner_radius(shell::Window& popup, double radius) {
  popup.set_corner_radius(radius, false);
}
}  // namespace vk::popup
