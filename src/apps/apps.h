// The installed applications and their icons.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "shell/app.h"

namespace vk::apps {

struct AppEntry {
  std::string id;  // the bundle identifier, or "path:" and the path
  std::string label;
  std::string path;
  std::optional<std::string> bundle_id;
};

Result<std::vector<AppEntry>> list_applications(shell::App& app);
// The application's icon as a 256 x 256 PNG in Base64.
Result<std::string> get_application_icon(shell::App& app, const std::string& path);

}  // namespace vk::apps
