// pgrep [-ilqx] PATTERN: the pids of the simulated processes whose name
// matches PATTERN (an extended regular expression; with -x the whole name,
// with -i ignoring case). Status 0 when one matched, 1 when none.
#include <iostream>
#include <optional>
#include <regex>

#include "platform/sim/sim_state.h"
#include "platform/sim/tool/tool.h"

namespace vk::simtool {

int tool_pgrep(const Context& ctx, const Args& args) {
  bool icase = false, quiet = false, exact = false, list = false;
  std::optional<std::string> pattern;
  for (const auto& a : args) {
    if (a.size() > 1 && a[0] == '-' && !pattern) {
      for (char c : a.substr(1)) {
        if (c == 'i') icase = true;
        else if (c == 'q') quiet = true;
        else if (c == 'x') exact = true;
        else if (c == 'l') list = true;
        else {
          std::cerr << "pgrep: illegal option -- " << c << "\n";
          return 2;
        }
      }
    } else if (!pattern) {
      pattern = a;
    }
  }
  if (!pattern) {
    std::cerr << "usage: pgrep [-ilqx] pattern\n";
    return 2;
  }
  std::regex re;
  try {
    auto flags = std::regex::extended | (icase ? std::regex::icase : std::regex::flag_type{});
    re = std::regex(*pattern, flags);
  } catch (const std::regex_error&) {
    std::cerr << "pgrep: bad pattern\n";
    return 2;
  }
  bool found = false;
  for (const auto& p : vk::sim::state::read_processes(ctx.root)) {
    bool hit = exact ? std::regex_match(p.name, re) : std::regex_search(p.name, re);
    if (!hit) continue;
    found = true;
    if (!quiet) std::cout << p.pid << (list ? " " + p.name : "") << "\n";
  }
  return found ? 0 : 1;
}

}  // namespace vk::simtool
