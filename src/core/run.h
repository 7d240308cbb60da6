#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vk::core {

struct RunOptions {
  std::filesystem::path home;     // root of the simulated macOS
  unsigned short port = 0;        // 0: any free port
  std::filesystem::path simtool;  // the tool stand-in program
  std::vector<std::string> argv;  // the program's own arguments (for restart)
  std::filesystem::path ui_dir;   // development: serve the front end from this build folder
  // The simulated machine offers the update of this local feed (see
  // docs/updates.md, "Simulated update").
  std::filesystem::path update_feed;
};

// The process: configuration, shell, setup, event loop. Answers the exit code.
int run(const RunOptions& opts);

}  // namespace vk::core
