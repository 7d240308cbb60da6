// Whole-file reads and writes with the system's error text on failure.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace vk::dock {

Result<std::string> read_file(const std::filesystem::path& p);
// Replaces the file's content (created when missing).
Status write_file(const std::filesystem::path& p, std::string_view bytes);

}  // namespace vk::dock
