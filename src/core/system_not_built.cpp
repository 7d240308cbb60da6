// Placeholders until the system queries are built.
#include "core/not_built.h"
#include "core/system.h"

namespace vk::core {
Result<std::pair<std::string, std::string>> system_info(shell::App&) { return not_built("system_info"); }
Result<std::int64_t> get_system_accent(shell::App&) { return not_built("get_system_accent"); }
Status show_share_sheet(shell::App&, const std::string&) { return not_built("show_share_sheet"); }
}  // namespace vk::core
