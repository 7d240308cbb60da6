// The desktop wallpaper: where it is, a capture of it, and its changes.
#pragma once

#include <string>

#include "common/result.h"
#include "shell/app.h"

namespace vk::backdrop {

Result<std::string> get_desktop_wallpaper(shell::App& app);
Result<std::string> capture_desktop_wallpaper(shell::App& app);
Result<bool> is_system_default_wallpaper(shell::App& app);
void install_wallpaper_observer(shell::App& app);

}  // namespace vk::backdrop
