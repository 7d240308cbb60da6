#pragma once

#include <string>
#include <string_view>

namespace vk {
// Percent-encodes everything but ASCII letters, digits and "/-_.~" (a path
// inside a file URL or a query value).
std::string percent_encode_path(std::string_view path);
}  // namespace vk
