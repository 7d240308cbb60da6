// Small system queries and the share sheet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/result.h"
#include "shell/app.h"

namespace vk::core {

Result<std::pair<std::string, std::string>> system_info(shell::App& app);
Result<std::int64_t> get_system_accent(shell::App& app);
Result<std::string> get_app_version(shell::App& app);
Status show_share_sheet(shell::App& app, const std::string& url);

// The accent code when `defaults` cannot give one.
inline constexpr std::int32_t kDefaultAccent = 4;
// A signed 32-bit decimal after trimming white space: an optional single "+"
// or "-", then one or more digits and nothing else.
std::optional<std::int32_t> parse_accent(std::string_view text);
// The architecture the program was built for.
std::string_view build_architecture();

}  // namespace vk::core
