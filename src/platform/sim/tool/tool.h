// The stand-in for the macOS command-line tools. One program answers them
// all, chosen by the name it is run under (a link in the simulated PATH) or
// by its first argument. It works on the simulated root in $VK_SIM_ROOT.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vk::simtool {

struct Context {
  std::filesystem::path root;  // the simulated machine's root folder
  // Maps a path into the root: paths inside it stay, other absolute paths
  // are read as macOS paths.
  std::filesystem::path host(std::string_view mac_path) const;
};

using Args = std::vector<std::string>;
using ToolMain = int (*)(const Context&, const Args&);

// One entry per tool: base name and entry point (defined in their own files).
struct ToolEntry {
  const char* name;
  ToolMain main;
};

int tool_touch(const Context&, const Args&);
int tool_screencapture(const Context&, const Args&);
int tool_defaults(const Context&, const Args&);
int tool_killall(const Context&, const Args&);
int tool_sips(const Context&, const Args&);
int tool_iconutil(const Context&, const Args&);
int tool_lsregister(const Context&, const Args&);
int tool_pgrep(const Context&, const Args&);
int tool_open(const Context&, const Args&);
int tool_sw_vers(const Context&, const Args&);

// The global domain of `defaults` ("-g", "-globalDomain", "NSGlobalDomain").
bool is_global_domain(const std::string& domain);
// `defaults VERB -g KEY ...` on the global domain.
int defaults_global(const Context&, const Args&);

}  // namespace vk::simtool
