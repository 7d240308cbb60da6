// The simulated desktop page's native side: it mirrors the shell's window
// model to the page and carries the user's clicks and keys back as platform
// events ("sim:" commands, only from the desktop page's own token).
#pragma once

#include "platform/sim/world.h"
#include "shell/runtime.h"

namespace vk::sim {

void attach_desktop(shell::Runtime& rt, World& world);

// The model the desktop page draws.
boost::json::value desktop_snapshot(shell::App& app);

}  // namespace vk::sim
