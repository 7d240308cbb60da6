// The desktop page's side of the simulated AppKit services: the status-bar
// item and its menu, the sharing picker, the own Dock icon, the global
// accent setting, the popup's loss of focus, and a window minimised by the
// user.
#pragma once

#include <boost/json/object.hpp>
#include <string_view>

#include "platform/sim/world.h"
#include "shell/runtime.h"

namespace vk::sim {

// Redraws the desktop after changes of the simulated AppKit state.
void attach_appkit_desktop(shell::App& app, World& world);
// Answers the "sim:" commands of these services; false for any other.
bool handle_appkit_command(shell::App& app, World& world, std::string_view cmd,
                           const boost::json::object& args, const shell::Responder& r);

}  // namespace vk::sim
