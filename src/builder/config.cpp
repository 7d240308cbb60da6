/*
 * Everything the shell needs at start is put together here as one value. The window list and the
 * grants are tied by labels: a page may call the commands of the table when its window's label is
 * among the granted ones. The table is kept by plug-in for reading and is flattened into full
 * command names when the configuration is built.
 */
#include "builder/config.h"

#include <initializer_list>
#include <string_view>

// Declared outside the namespace because the function is a global one; the same line inside
// vk::builder would name another function and fail to link.
std::span<const vk::shell::Asset> ui_assets_table();

namespace vk::builder {

// Gives the global table a name inside the namespace, for callers that include only the header.
std::span<const shell::Asset> ui_assets() { return ui_assets_table(); }

namespace {

// Neither member owns its text. The list refers to a hidden array that lives as long as the braced
// kGranted it was written in, so a Group filled from a temporary list would be left dangling.
struct Group {
  std::string_view name;
  std::initializer_list<std::string_view> commands;
};

// The shell and plug-in commands that the pages of "main" and "popup" may call.
const Group kGranted[] = {
    {"app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
      "supports_multiple_windows", "version", "shell_version"}},
    {"autostart", {"enable", "disable", "is_enabled"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"global-shortcut", {"is_registered", "register", "unregister", "unregister_all"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu",
     {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
      "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
      "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
      "set_checked", "set_enabled", "set_icon", "set_text", "text"}},
    {"path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
      "resolve_directory"}},
    {"process", {"exit", "restart"}},
    {"resources", {"close"}},
    {"shell", {"open"}},
    {"store",
     {"clear", "delete", "entries", "get", "get_store", "has", "keep_copy", "keys", "length", "load",
      "reload", "reset", "save", "set", "values"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
      "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
      "set_title", "set_tooltip", "set_visible"}},
    {"updater", {"check", "download", "download_and_install", "install"}},
    {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window",
     {"activity_name", "available_monitors", "center", "close", "current_monitor",
      "cursor_position", "get_all_windows", "hide", "inner_position", "inner_size",
      "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated", "is_enabled",
      "is_focused", "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable",
      "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position",
      "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "set_decorations",
      "set_focus", "set_min_size", "set_position", "set_resizable", "set_size", "show",
      "start_dragging", "theme", "title", "unminimize"}},
};

// The labels are the windows' identities: the builder's own code looks up "main" by this text, and
// the grants below name windows the same way, so a renamed label must change in those places too.
std::vector<shell::WindowConfig> windows() {
  shell::WindowConfig main;
  main.label = "main";
  main.url = "index.html";
  main.title = "Vellumkite";
  main.size = {822, 700};
  // The width can only grow from its starting 822, while the height may shrink by 60 points, from
  // 700 to 640. The animated resize sets a new minimum later and uses the same 640 for the height.
  main.min_size = shell::Size{822, 640};
  main.centered = true;
  main.focused = true;
  main.decorations = true;
  main.title_bar_overlay = true;
  main.hidden_title = true;
  main.traffic_lights = shell::Point{18, 24};
  main.transparent = true;
  main.shadow = true;
  main.resizable = true;
  main.maximizable = false;
  main.minimizable = false;
  main.closable = true;
  main.background_throttling = false;

  // It loads the same index.html as "main", and nothing in the address tells the two apart.
  shell::WindowConfig popup;
  popup.label = "popup";
  popup.url = "index.html";
  popup.title = "Vellumkite Popup";
  popup.size = {380, 440};
  popup.centered = true;
  popup.focused = false;
  popup.decorations = false;
  popup.transparent = true;
  popup.shadow = false;
  popup.resizable = false;
  popup.maximizable = false;
  popup.minimizable = false;
  popup.closable = false;
  popup.always_on_top = true;
  popup.skip_taskbar = true;
  // The popup opens without focus, so a click often finds it inactive; with this the first click
  // reaches the page instead of only activating the window.
  popup.accept_first_mouse = true;
  popup.background_throttling = false;

  // A bare 8 x 8 transparent window with a blank page. Its label is left out of the granted
  // windows, so it gets no commands.
  shell::WindowConfig anchor;
  anchor.label = "share-anchor";
  anchor.url = "about:blank";
  anchor.title = "";
  anchor.size = {8, 8};
  anchor.centered = false;
  anchor.focused = false;
  anchor.decorations = false;
  anchor.transparent = true;
  anchor.shadow = false;
  anchor.resizable = false;
  anchor.maximizable = false;
  anchor.minimizable = false;
  anchor.closable = false;
  anchor.always_on_top = true;
  anchor.skip_taskbar = true;

  return {main, popup, anchor};
}

}  // namespace

shell::Config build_config() {
  shell::Config c;
  c.product_name = "Vellumkite";
  c.version = VK_VERSION;
  c.identifier = "com.vellumkite.app";
  c.program_name = "vellumkite";
  c.windows = windows();
  c.granted_windows = {"main", "popup"};
  for (const auto& g : kGranted) {
    for (auto cmd : g.commands) {
      // Gives names such as "plugin:event|listen". The prefix keeps equal commands of different
      // groups apart, as "get" stands in both "menu" and "store". The text must match what a page
      // asks for exactly.
      c.granted_commands.insert("plugin:" + std::string(g.name) + "|" + std::string(cmd));
    }
  }
  c.updater.endpoint = VK_UPDATER_ENDPOINT;
  c.updater.public_key = VK_UPDATER_PUBKEY;
  c.assets = ui_assets();
  return c;
}

}  // namespace vk::builder
