// The Dock icon's Base64 decoder: the standard alphabet; line feeds, carriage
// returns, spaces and "=" are skipped wherever they stand; leftover bits at
// the end are dropped.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace vk::builder {

// Error: "invalid base64" for any other byte.
Result<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace vk::builder
