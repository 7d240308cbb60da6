// The simulated desktop page's native side: it mirrors the shell's window
// model to the page and carries the user's clicks and keys back as platform
// events ("sim:" commands, only from the desktop page's own token).
#pragma once

#include "platform/sim/world.h"
#include "shell/runtime.h"

namespace vk::sim {

void attach_desktop(shell::Runtime& rt, World& world);

// The shell plug-ins' side of the desktop: native menus drawn by the page,
// a toast for each opened URL, and keys pressed on the desktop page itself
// ("sim:key", "sim:menu-click"). Called by attach_desktop.
void attach_shell_desktop(shell::App& app);
// Answers the plug-in commands of the desktop page; false for other commands.
bool shell_desktop_command(shell::App& app, std::string_view cmd, const boost::json::object& args,
                           const shell::Responder& resolver);

// The model the desktop page draws.
boost::json::value desktop_snapshot(shell::App& app);

}  // namespace vk::sim
