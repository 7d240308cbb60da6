// lsregister -f PATH...: registers application bundles with the simulated
// Launch Services (appends each path to .sim/lsregister.log).
#include <iostream>

#include "platform/sim/sim_state.h"
#include "platform/sim/tool/tool.h"

namespace vk::simtool {

int tool_lsregister(const Context& ctx, const Args& args) {
  int status = 0;
  for (const auto& a : args) {
    if (a.starts_with("-")) continue;
    std::error_code ec;
    if (!std::filesystem::is_directory(ctx.host(a), ec)) {
      std::cerr << "lsregister: " << a << ": no such bundle\n";
      status = 1;
      continue;
    }
    vk::sim::state::append_log(ctx.root, "lsregister.log", a);
  }
  return status;
}

}  // namespace vk::simtool
