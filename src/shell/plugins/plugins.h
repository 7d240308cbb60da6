// The shell's plug-ins. Each lives in its own file; the pages reach them as
// "plugin:<group>|<command>" (see docs/bridge-protocol.md).
//
// Built into every Runtime: "event", "window", "menu", "app", "resources".
// Added by the program at start: "shell" (opener), "autostart", "updater",
// "process", "store", "global-shortcut".
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/runtime.h"

namespace vk::shell::plugins {

// What the platform side shows of the plug-ins' work (on this machine the
// simulated desktop page). Managed state; every member may stay empty.
struct PlatformHooks {
  // Draws a native menu that a page popped up; the payload names the window,
  // the menu's rid, the point in window points and the items.
  std::function<void(const boost::json::value& popup)> show_menu;
  // A URL was handed to its default application.
  std::function<void(const std::string& url)> opened;
};
std::shared_ptr<PlatformHooks> platform_hooks(App& app);

// ---- built-in plug-ins (added by the Runtime itself) ----
std::unique_ptr<Plugin> make_event_plugin(Runtime& rt);
std::unique_ptr<Plugin> make_window_plugin();
std::unique_ptr<Plugin> make_menu_plugin();
std::unique_ptr<Plugin> make_app_plugin();
std::unique_ptr<Plugin> make_resources_plugin();

// A menu item chosen on the platform side: the item's page gets `shell://menu`,
// then the menu is freed and the page gets `shell://menu-closed` {rid}.
Status menu_item_chosen(App& app, std::uint32_t rid, std::string_view item_id);
// A shown menu closed on the platform side without a choice (Escape, a click
// elsewhere, another menu): freed, and its page gets `shell://menu-closed`.
Status menu_dismissed(App& app, std::uint32_t rid);

// ---- opener ----
std::unique_ptr<Plugin> make_opener_plugin();
// Accepts http, https and mailto URLs only; answers the URL to hand over.
Result<std::string> check_openable_url(std::string_view url);

// ---- launch at login (per-user launch agent) ----
struct AutostartOptions {
  // The program the launch agent starts (a macOS path).
  std::string program = "/Applications/Vellumkite.app/Contents/MacOS/vellumkite";
  std::vector<std::string> args;  // extra launch arguments
};
std::unique_ptr<Plugin> make_autostart_plugin(AutostartOptions opts = {});

// ---- self-update ----
struct UpdaterOptions {
  // A PEM file of one more certificate authority to trust besides the
  // system's. Only tests set it (their local server's own CA).
  std::optional<std::filesystem::path> extra_ca_file;
  // Where an installed update is written (a macOS path of the simulated root).
  std::string install_dir = "/Applications/Vellumkite.app.update";
  std::chrono::milliseconds default_timeout{30000};
  // A local update feed for the simulated machine (`--update-feed DIR`): a
  // host folder holding the manifest "latest.json", the archive its url
  // names (by the url's last path segment, read from this folder) and
  // "update.pub", the minisign public-key file that this run verifies with
  // instead of the built-in setting. Checks and downloads read these files
  // instead of the network; the signature rules are the same.
  std::optional<std::filesystem::path> local_feed;
};
std::unique_ptr<Plugin> make_updater_plugin(UpdaterOptions opts = {});

// The release manifest (docs/updates.md), as far as this platform needs it.
struct ReleaseManifest {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::string url;        // HTTPS address of the update archive
  std::string signature;  // Base64 of the archive's minisign signature file
};
Result<ReleaseManifest> parse_release_manifest(std::string_view json_text);
// Semantic versions ("1.0.18", "v1.2.0-beta.2"): -1, 0 or 1.
Result<int> compare_versions(std::string_view a, std::string_view b);
// Checks `data` against a minisign signature file (Base64, as the manifest
// carries it) and a public-key file (Base64, as the configuration holds it).
Status verify_update(std::string_view public_key_b64, std::string_view signature_b64,
                     std::span<const std::uint8_t> data);

// ---- exit and restart ----
struct ProcessOptions {
  // Called for `restart` after the exit hooks ran (the store is flushed);
  // the program ends its loop and re-executes itself.
  std::function<void(App&)> restart;
};
std::unique_ptr<Plugin> make_process_plugin(ProcessOptions opts);
// Re-executes `argv` (argv[0] the program) in place of this process; only
// returns with an error.
Status reexec(const std::vector<std::string>& argv);

// ---- key-value store ----
struct StoreOptions {
  std::chrono::milliseconds save_delay{100};
};
std::unique_ptr<Plugin> make_store_plugin(StoreOptions opts = {});

// ---- global shortcuts ----
std::unique_ptr<Plugin> make_global_shortcut_plugin();
// "cmd+shift+k" -> "Shift+Cmd+K": modifiers in the order Ctrl, Alt, Shift,
// Cmd, then the key. Errors name the bad part.
Result<std::string> normalize_accelerator(std::string_view accel);
// A key going down or up on the platform side. Answers whether a page had
// registered the combination (it then gets `shell://global-shortcut`).
bool shortcut_key_event(App& app, std::string_view key, const std::vector<std::string>& modifiers,
                        bool pressed);

}  // namespace vk::shell::plugins
