// The mouse-press recorder and the Accessibility prompt.
#pragma once

#include "common/result.h"
#include "shell/app.h"

namespace vk::dock::click_track {

// Starts the recorder thread (runs until the process ends).
void spawn(shell::App& app);

}  // namespace vk::dock::click_track

namespace vk::dock {
Status prompt_accessibility(shell::App& app);
}
