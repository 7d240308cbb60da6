// The native backup copy of the front end's persisted state.
#pragma once

#include <optional>
#include <string>

#include "common/result.h"
#include "shell/app.h"

namespace vk::builder {

Result<std::optional<std::string>> persist_backup_read(shell::App& app);
Status persist_backup_write(shell::App& app, const std::string& data);

}  // namespace vk::builder
