// Capture of the screen behind the popup, and the Screen Recording permission.
#pragma once

#include "common/result.h"
#include "shell/app.h"

namespace vk::backdrop {

Status set_backdrop_capture(shell::App& app, bool enabled);
Result<bool> request_screen_recording(shell::App& app);
Result<bool> permission_screen_recording(shell::App& app);
Status open_settings_screen_recording(shell::App& app);

}  // namespace vk::backdrop
