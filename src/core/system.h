// Small system queries and the share sheet.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "common/result.h"
#include "shell/app.h"

namespace vk::core {

Result<std::pair<std::string, std::string>> system_info(shell::App& app);
Result<std::int64_t> get_system_accent(shell::App& app);
Result<std::string> get_app_version(shell::App& app);
Status show_share_sheet(shell::App& app, const std::string& url);

}  // namespace vk::core
