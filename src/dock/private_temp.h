// Our own folder inside the user's temporary folder, for the Dock list's
// working copies and the icon working folders. It is created with mode 0700
// and must be ours: an existing path that is a link, not a folder, owned by
// someone else or open to others is refused.
#pragma once

#include <filesystem>

#include "common/result.h"
#include "platform/platform.h"

namespace vk::dock {

Result<std::filesystem::path> private_temp_dir(const platform::Files& files);

}  // namespace vk::dock
