// The answer of an entry point whose subsystem has not been built yet.
#pragma once

#include <string>

#include "common/result.h"

namespace vk {
inline Error not_built(const char* what) { return Error{std::string(what) + " is not built yet"}; }
}  // namespace vk
