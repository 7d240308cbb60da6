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
// The clean-up of the tile folder at start. Removes what a pin that never
// finished left there: its temporary folders, and bundles lacking their
// icon, property list or launcher that the Dock does not list. A bundle the
// Dock lists but that is missing is put back from a complete copy a pin left.
// Of two complete bundles of one folder (a renaming pin that stopped half
// way) the one the Dock lists stays, the later pin's when both are listed;
// the other leaves the Dock (`*dock_changed` is then set) and is removed.
// Other complete bundles are never removed, and nothing is touched when the
// Dock list cannot be read. Answers the file names removed.
std::vector<std::string> clean_tile_folder(shell::App& app, bool* dock_changed = nullptr);

// The first bundle ("*.app") in `dir` whose Info.plist names `identifier`
// exactly; nothing when there is none or the folder cannot be listed.
std::optional<std::filesystem::path> find_tile_bundle(const std::filesystem::path& dir,
                                                      std::string_view identifier);

// Where a pin builds the bundle `bundle` before it takes its place, and
// where it moves the bundle it replaces meanwhile: hidden folders beside it
// that are never taken for bundles.
std::filesystem::path tile_staging_path(const std::filesystem::path& bundle);
std::filesystem::path tile_aside_path(const std::filesystem::path& bundle);

// The Launch Services registration tool, by its absolute path.
inline constexpr const char* kLsregister =
    "/System/Library/Frameworks/CoreServices.framework/Versions/A/Frameworks/"
    "LaunchServices.framework/Versions/A/Support/lsregister";

}  // namespace vk::dock
