// Placeholders until the builder window chrome is built.
#include "builder/chrome.h"
#include "core/not_built.h"

namespace vk::builder {
Status set_window_appearance(shell::App&, bool) { return not_built("set_window_appearance"); }
Status set_window_size_animated(shell::App&, double, double, double) {
  return not_built("set_window_size_animated");
}
Status set_dock_icon(shell::App&, const std::string&) { return not_built("set_dock_icon"); }
void apply_dock_icon(shell::App&, const std::optional<std::filesystem::path>&) {}
}  // namespace vk::builder
