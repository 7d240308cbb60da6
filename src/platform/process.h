// Child processes with argument lists (never through a shell).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/platform.h"

namespace vk::platform {

struct SpawnOptions {
  // Variables added to (or replacing in) the inherited environment.
  std::map<std::string, std::string> env;
  std::optional<std::string> stdin_data;
};

// Runs `argv[0]` (an absolute path) with `argv` and waits, collecting output.
Result<ToolOutput> run_process(const std::vector<std::string>& argv, const SpawnOptions& opts = {});
// Starts `argv[0]` and does not wait; the child is reaped in the background.
Status start_process(const std::vector<std::string>& argv, const SpawnOptions& opts = {});

}  // namespace vk::platform
