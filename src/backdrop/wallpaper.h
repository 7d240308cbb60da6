// The desktop wallpaper: where it is, a capture of it, and its changes.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"
#include "shell/app.h"

namespace vk::backdrop {

inline constexpr const char* kWallpaperChangedEvent = "vellumkite://wallpaper-changed";

// Commands. The URLs they answer name files the pages may load through the
// local-file route (they are registered with app.allow_file).
Result<std::string> get_desktop_wallpaper(shell::App& app);
Result<std::string> capture_desktop_wallpaper(shell::App& app);
Result<bool> is_system_default_wallpaper(shell::App& app);
// Sends `vellumkite://wallpaper-changed` (payload null) to every page after
// each change of the desktop background, for the rest of the run.
void install_wallpaper_observer(shell::App& app);

// The wallpaper URL in macOS's own spelling: the store's text, or the
// workspace's desktop image URL for the main screen. Errors: "must run on
// main thread", "no main screen", "no wallpaper url".
Result<std::string> find_desktop_wallpaper(shell::App& app);

// Whether a wallpaper URL names one of the system's default pictures (no
// percent-decoding: the text is tested as it is).
bool is_system_default_url(std::string_view url);

}  // namespace vk::backdrop
