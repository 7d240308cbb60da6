// defaults VERB DOMAIN ...: the global domain here; other domains are
// answered by the Dock work's stand-in, which takes over this entry point.
#include <iostream>

#include "platform/sim/tool/tool.h"

namespace vk::simtool {

int tool_defaults(const Context& ctx, const Args& args) {
  if (args.size() >= 2 && is_global_domain(args[1])) return defaults_global(ctx, args);
  std::cerr << "Domain " << (args.size() >= 2 ? args[1] : std::string("(none)")) << " does not exist\n";
  return 1;
}

}  // namespace vk::simtool
