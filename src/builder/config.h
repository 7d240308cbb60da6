// The built-in configuration: identity, windows, page grants, updater
// settings and the embedded front end.
#pragma once

#include "shell/config.h"

namespace vk::builder {

shell::Config build_config();

// The embedded front end (generated at build time).
std::span<const shell::Asset> ui_assets();

}  // namespace vk::builder

// The simulated desktop page's files (generated at build time).
std::span<const vk::shell::Asset> desktop_assets();
