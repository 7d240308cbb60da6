// Placeholders until the wallpaper and backdrop are built.
#include "backdrop/backdrop.h"
#include "backdrop/wallpaper.h"
#include "core/not_built.h"

namespace vk::backdrop {
// Each command fails with not_built, passing its own name. The signatures match those in
// backdrop.cpp and wallpaper.cpp, so linking both sets into one program would define them twice.
Result<std::string> get_desktop_wallpaper(shell::App&) { return not_built("get_desktop_wallpaper"); }
Result<std::string> capture_desktop_wallpaper(shell::App&) {
  return not_built("capture_desktop_wallpaper");
}
Result<bool> is_system_default_wallpaper(shell::App&) {
  return not_built("is_system_default_wallpaper");
}
// Returns nothing, so it cannot report an error; it registers no callback and no change event
// follows.
void install_wallpaper_observer(shell::App&) {}
Status set_backdrop_capture(shell::App&, bool) { return not_built("set_backdrop_capture"); }
Result<bool> request_screen_recording(shell::App&) { return not_built("request_screen_recording"); }
Result<bool> permission_screen_recording(shell::App&) {
  return not_built("permission_screen_recording");
}
Status open_settings_screen_recording(shell::App&) {
  return not_built("open_settings_screen_recording");
}
}  // namespace vk::backdrop
