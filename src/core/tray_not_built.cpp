// Placeholders until the status-bar item is built.
#include "core/not_built.h"
#include "core/tray.h"

namespace vk::core {
// Succeeds, unlike the other placeholders, because setup_app passes on an error from install_tray
// and start-up would end there. The program therefore runs without a status-bar item.
Status install_tray(shell::App&) { return {}; }
Status set_tray_visible(shell::App&, bool) { return not_built("set_tray_visible"); }
Status set_tray_labels(shell::App&, const std::string&, const std::string&, const std::string&,
                       const std::string&, const std::string&) {
  return not_built("set_tray_labels");
}
Status set_tray_folder_mode(shell::App&, bool) { return not_built("set_tray_folder_mode"); }
}  // namespace vk::core
