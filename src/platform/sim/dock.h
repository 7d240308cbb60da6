// The simulated Dock: its preferences (domain "com.apple.dock" in the
// simulated home, seeded with a small default Dock on first run), the tiles
// the desktop page draws from them, clicks on those tiles, and the reload
// after `killall Dock`.
#pragma once

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "shell/runtime.h"

namespace vk::sim {

class World;

// Writes the default Dock preferences when the domain has no file yet.
Status seed_dock(const std::filesystem::path& root);

// The tiles of the Dock's list as the desktop page draws them: an array of
// {kind: "app" | "tile" | "spacer" | "other", label, path, icon (PNG data URL
// or null)}, persistent apps first, then the other items.
boost::json::value dock_tiles(const std::filesystem::path& root);

// Takes tile `index` of `dock_tiles` out of the Dock's list, as a user
// dragging it out of the Dock does (no Dock restart).
Status remove_dock_tile(const std::filesystem::path& root, std::size_t index);

// What a click on tile `index` of `dock_tiles` does: a bundle with an
// executable script runs it with /bin/sh (as the system launches a script
// application), anything else is opened with `open`.
Status click_dock_tile(World& world, std::size_t index);

// The PNG of an .icns file's entry nearest to `pixels` (preferring larger).
std::optional<std::string> icns_png(std::string_view icns, int pixels);

// Desktop commands of the Dock ("sim:dock-tiles", "sim:dock-click",
// "sim:dock-remove", "sim:dock-frames", "sim:mouse", "sim:ax-trust"); false when `cmd` is none
// of them.
bool handle_dock_command(shell::App& app, World& world, std::string_view cmd,
                         const boost::json::object& args, const shell::Responder& r);

// Watches the Dock's restart counter and sends the reloaded tiles to the
// desktop page as "sim://dock".
void watch_dock(shell::App& app, World& world);

}  // namespace vk::sim
