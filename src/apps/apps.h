// The installed applications and their icons.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/appkit.h"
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

// The parts of the scan, for tests.
// The roots in scan order: "/Applications", "/System/Applications" and, when
// `home` is set and not empty, home + "/Applications".
std::vector<std::string> application_roots(const std::optional<std::string>& home);
// Scans the roots and their direct subfolders for ".app" bundles; sorted.
std::vector<AppEntry> scan_applications(const platform::AppKit& kit, const std::vector<std::string>& roots);
// The label of a bundle from the file manager's display name.
std::string bundle_label(std::string_view display_name, std::string_view path);
// Lower-cases with full Unicode rules (invalid UTF-8 replaced).
std::string lower_label(std::string_view label);
// Stable sort by lower-cased label, compared byte by byte.
void sort_entries(std::vector<AppEntry>& entries);

}  // namespace vk::apps
