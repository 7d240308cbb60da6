// The tile-click watcher and the popup's life cycle.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "shell/app.h"

namespace vk::popup {

struct HoverItem {
  std::string id;
  std::string label;
};

// Registers a fresh popup state as managed state.
void register_popup_state(shell::App& app);
// Starts the tile-click watcher on a thread of its own; an error when the
// thread cannot be started. The thread ends with the application.
Status spawn_click_watcher(shell::App& app, std::filesystem::path click_file);
void handle_popup_window_event(shell::App& app, shell::WindowEvent& ev);

// One click on a folder's tile (main thread).
void show_popup_for_id(shell::App& app, const std::string& id);

Status show_folder_popup(shell::App& app);
Status open_folder_popup(shell::App& app, const std::string& id);
// Hides the popup; with `id`, only while that folder is the one the Dock
// opened last (none opened since).
Status hide_folder_popup(shell::App& app, const std::optional<std::string>& id = std::nullopt);
Status set_hover_open(shell::App& app, bool enabled, std::vector<HoverItem> items);
Status launch_app(shell::App& app, const std::string& bundle_id);

// The anchor of an opening: a recent press in the Dock band, the tile's frame
// through Accessibility, or the mouse's x.
std::optional<double> find_anchor(shell::App& app, const std::string& id);
// Parses `pgrep` output: the first line trimmed as a signed 32-bit number.
std::optional<int> parse_pid(std::string_view out);

}  // namespace vk::popup
