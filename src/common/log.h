// One-line diagnostics on standard error, each with a bracketed tag ("[pin]").
#pragma once

#include <string_view>

namespace vk {
void log_line(std::string_view tag, std::string_view text);
}
