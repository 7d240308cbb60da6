// The native backup copy of the front end's persisted state.
#pragma once

#include <optional>
#include <string>

#include "common/result.h"
#include "shell/app.h"

namespace vk::builder {

Result<std::optional<std::string>> persist_backup_read(shell::App& app);
Status persist_backup_write(shell::App& app, const std::string& data);

// Keeps `data` (a stored document the front end could not use as it was) as
// a new file "persist-copies/persist-<UTC time>-<n>.json" in the data
// directory; earlier copies are never replaced and the newest five are kept.
// `reason` only goes to the log. Answers the copy's file name.
Result<std::string> persist_keep_copy(shell::App& app, const std::string& data, const std::string& reason);

}  // namespace vk::builder
