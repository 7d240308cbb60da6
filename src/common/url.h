#pragma once

#include <string>
#include <string_view>

namespace vk {
// Percent-encodes everything but ASCII letters, digits and "/-_.~" (a path
// inside a file URL or a query value).
std::string percent_encode_path(std::string_view path);
// "%" and two hexadecimal digits become one byte; every other byte (a "%"
// without two hex digits after it included) is copied. The result is text:
// invalid UTF-8 becomes U+FFFD.
std::string percent_decode(std::string_view bytes);
}  // namespace vk
