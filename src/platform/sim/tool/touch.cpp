// touch [-c] FILE...: creates each file or updates its modification time.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/sim/tool/tool.h"

namespace vk::simtool {

int tool_touch(const Context& ctx, const Args& args) {
  bool no_create = false;
  int status = 0;
  for (const auto& a : args) {
    if (a == "-c") {
      // Holds only for the names after it: in `a -c b`, a missing `a` is created and a missing `b`
      // is skipped.
      no_create = true;
      continue;
    }
    auto p = ctx.host(a);
    std::error_code ec;
    if (!std::filesystem::exists(p, ec)) {
      if (no_create) continue;
      // Append mode keeps the content of a file that appeared since the check. A missing parent
      // folder makes the open fail, and the loop goes on with the next name.
      std::ofstream out(p, std::ios::app);
      if (!out) {
        std::cerr << "touch: " << a << ": No such file or directory\n";
        status = 1;
      }
      continue;
    }
    std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now(), ec);
    if (ec) {
      std::cerr << "touch: " << a << ": " << ec.message() << "\n";
      status = 1;
    }
  }
  return status;
}

}  // namespace vk::simtool
