// The simulated machine's installed applications: bundles with an
// Info.plist and an icon made by the program, and the system version file.
#pragma once

#include <filesystem>

#include "common/result.h"

namespace vk::sim {

// Writes what is missing under `root` (existing bundles are left alone).
Status seed_applications(const std::filesystem::path& root);

}  // namespace vk::sim
