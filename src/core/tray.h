// The status-bar item and its menu.
#pragma once

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/appkit.h"
#include "shell/app.h"

namespace vk::core {

inline constexpr const char* kTrayId = "vellumkite-tray";

// Creates the status-bar item and registers it as managed state.
Status install_tray(shell::App& app);

Status set_tray_visible(shell::App& app, bool visible);
Status set_tray_labels(shell::App& app, const std::string& open, const std::string& new_folder,
                       const std::string& settings, const std::string& share,
                       const std::string& quit);
Status set_tray_folder_mode(shell::App& app, bool enabled);

// The six-entry menu with the labels of "open", "new", "settings", "share"
// and "quit".
std::vector<platform::MenuEntry> tray_menu(const std::array<std::string, 5>& labels);
// The built-in 49 x 44 template glyph.
platform::RgbaImage tray_icon();

void handle_tray_menu(shell::App& app, const std::string& id);
void handle_tray_click(shell::App& app, const platform::StatusItemEvent& ev);

// TrayHandle: whether the item was built (the platform keeps it by id).
struct TrayHandle {
  std::mutex mu;
  bool present = false;
};

}  // namespace vk::core
