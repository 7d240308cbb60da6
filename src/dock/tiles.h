// Tile bundles in the Dock: pin, unpin, rename, and the clean-up at start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "shell/app.h"

namespace vk::dock {

// `restart` absent counts as true.
Result<std::string> pin_folder_to_dock(shell::App& app, const std::string& id,
                                       const std::string& name, std::vector<std::uint8_t> png,
                                       std::optional<bool> restart);
Status unpin_folder_from_dock(shell::App& app, const std::string& id, std::optional<bool> restart);
Status rename_dock_tile(shell::App& app, const std::string& id, const std::string& name);
// Removes repeated tile entries from the Dock list; true when any were removed.
bool dedupe_dock_tiles(shell::App& app);

// The first bundle ("*.app") in `dir` whose Info.plist names `identifier`
// exactly; nothing when there is none or the folder cannot be listed.
std::optional<std::filesystem::path> find_tile_bundle(const std::filesystem::path& dir,
                                                      std::string_view identifier);

// The Launch Services registration tool, by its absolute path.
inline constexpr const char* kLsregister =
    "/System/Library/Frameworks/CoreServices.framework/Versions/A/Frameworks/"
    "LaunchServices.framework/Versions/A/Support/lsregister";

}  // namespace vk::dock
