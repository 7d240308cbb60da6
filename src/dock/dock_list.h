// The Dock's list of persistent applications.
#pragma once

#include <string>
#include <vector>

#include "common/result.h"
#include "shell/app.h"

namespace vk::dock {

Result<std::vector<std::string>> dock_pinned_stems(shell::App& app);
Status restart_dock(shell::App& app);

}  // namespace vk::dock
