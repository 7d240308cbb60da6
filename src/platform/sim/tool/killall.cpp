// killall [-SIGNAL] NAME...: signals every simulated process of each name.
// The system relaunches the Dock and iconservicesd at once (a new pid); a
// restart of the Dock is counted in .sim/dock-restarts, which the running
// program turns into a reload of the simulated Dock. Other processes end.
#include <iostream>

#include "platform/sim/sim_state.h"
#include "platform/sim/tool/tool.h"

namespace vk::simtool {

namespace st = vk::sim::state;

int tool_killall(const Context& ctx, const Args& args) {
  int status = 0;
  bool any_name = false;
  for (const auto& name : args) {
    if (name.starts_with("-")) continue;  // a signal; every signal ends the process here
    any_name = true;
    if (st::stop_process(ctx.root, name) == 0) {
      std::cerr << "No matching processes belonging to you were found\n";
      status = 1;
      continue;
    }
    st::append_log(ctx.root, "killall.log", name);
    if (name == "Dock" || name == "iconservicesd") st::ensure_running(ctx.root, name);
    if (name == "Dock") st::bump_counter(ctx.root, "dock-restarts");
  }
  if (!any_name) {
    std::cerr << "usage: killall [-SIGNAL] NAME...\n";
    return 2;
  }
  return status;
}

}  // namespace vk::simtool
