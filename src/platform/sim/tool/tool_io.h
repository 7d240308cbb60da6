// File helpers shared by the stand-ins.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vk::simtool {

std::optional<std::string> read_bytes(const std::filesystem::path& p);
// Writes through a temporary file beside `p` and renames it into place, so
// a failed run never leaves a half-written file.
bool write_bytes_atomic(const std::filesystem::path& p, std::string_view bytes);

}  // namespace vk::simtool
