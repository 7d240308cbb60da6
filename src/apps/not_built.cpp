// Placeholders until the application catalogue is built.
#include "apps/apps.h"
#include "core/not_built.h"

namespace vk::apps {
Result<std::vector<AppEntry>> list_applications(shell::App&) { return not_built("list_applications"); }
Result<std::string> get_application_icon(shell::App&, const std::string&) {
  return not_built("get_application_icon");
}
}  // namespace vk::apps
