// The simulated desktop page's screens, wallpaper and Screen Recording
// controls ("sim:" commands and "sim://screens" / "sim://dialog" events).
#pragma once

#include <boost/json/object.hpp>
#include <string_view>

#include "platform/sim/world.h"
#include "shell/runtime.h"

namespace vk::sim {

// Mirrors the program's windows into the simulated window list and sends
// the desktop page screen and dialog updates. Called once by attach_desktop.
void attach_screens(shell::Runtime& rt, World& world);

// Answers the screens' "sim:" commands; false when `cmd` is not one of them.
//   sim:screens                      -> the screens model
//   sim:set-wallpaper {path}         -> null (one of the seeded pictures)
//   sim:screen-recording {granted}   -> null
//   sim:screen-recording-answered    -> null (the prompt is not shown again)
//   sim:mouse {x, y}                 -> null (top-left global points)
bool handle_screens_command(shell::App& app, World& world, std::string_view cmd,
                            const boost::json::object& args, shell::Responder& r);

// The model the page draws: screens in top-left points, the pictures with
// their /file URLs, the grant and the mouse.
boost::json::value screens_snapshot(shell::App& app, World& world);

}  // namespace vk::sim
