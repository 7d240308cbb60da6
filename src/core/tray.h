// The status-bar item and its menu.
#pragma once

#include <string>

#include "common/result.h"
#include "shell/app.h"

namespace vk::core {

// Creates the status-bar item and registers it as managed state.
Status install_tray(shell::App& app);

Status set_tray_visible(shell::App& app, bool visible);
Status set_tray_labels(shell::App& app, const std::string& open, const std::string& new_folder,
                       const std::string& settings, const std::string& share,
                       const std::string& quit);
Status set_tray_folder_mode(shell::App& app, bool enabled);

}  // namespace vk::core
