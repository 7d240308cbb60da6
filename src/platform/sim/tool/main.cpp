#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/sim/tool/tool.h"

namespace vk::simtool {

std::filesystem::path Context::host(std::string_view mac_path) const {
  // The program hands out paths that already lie inside the root; those
  // stand as they are. Other absolute paths are macOS paths.
  std::string r = root.string();
  if (mac_path.starts_with(r) && (mac_path.size() == r.size() || mac_path[r.size()] == '/'))
    return std::filesystem::path(std::string(mac_path));
  std::string_view p = mac_path;
  while (!p.empty() && p.front() == '/') p.remove_prefix(1);
  return root / std::filesystem::path(std::string(p));
}

namespace {
const ToolEntry kTools[] = {
    {"touch", tool_touch},
    {"sw_vers", tool_sw_vers},
    {"screencapture", tool_screencapture},
    {"defaults", tool_defaults},
    {"killall", tool_killall},
    {"sips", tool_sips},
    {"iconutil", tool_iconutil},
    {"lsregister", tool_lsregister},
    {"pgrep", tool_pgrep},
    {"open", tool_open},
};

// A failure injected by a test: `.sim/fail/<tool>` holds the exit status on
// its first line and the text for standard error after it. A file named
// `<tool> <first argument>` ("defaults import") fails only those runs.
bool injected_failure(const Context& ctx, const std::string& tool, const Args& args, int& status) {
  std::ifstream in(ctx.root / ".sim" / "fail" / tool);
  if (!in && !args.empty()) in.open(ctx.root / ".sim" / "fail" / (tool + " " + args.front()));
  if (!in) return false;
  std::string first;
  std::getline(in, first);
  std::stringstream rest;
  rest << in.rdbuf();
  status = std::atoi(first.c_str());
  std::cerr << rest.str();
  return true;
}
}  // namespace

}  // namespace vk::simtool

int main(int argc, char** argv) {
  using namespace vk::simtool;
  const char* root = std::getenv("VK_SIM_ROOT");
  if (!root || !*root) {
    std::cerr << "vk-simtool: VK_SIM_ROOT is not set\n";
    return 70;
  }
  std::string self = std::filesystem::path(argv[0]).filename().string();
  Args args(argv + 1, argv + argc);
  std::string tool = self;
  if (tool == "vk-simtool") {
    if (args.empty()) {
      std::cerr << "usage: vk-simtool TOOL [ARGS...]\n";
      return 64;
    }
    tool = args.front();
    args.erase(args.begin());
  }
  Context ctx{root};
  int status = 0;
  if (injected_failure(ctx, tool, args, status)) return status;
  for (const auto& t : kTools) {
    if (tool == t.name) return t.main(ctx, args);
  }
  std::cerr << tool << ": command not found\n";
  return 127;
}
