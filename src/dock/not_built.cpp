// Placeholders until the Dock tiles are built.
#include "core/not_built.h"
#include "dock/click_track.h"
#include "dock/dock_list.h"
#include "dock/tiles.h"

namespace vk::dock {
Result<std::string> pin_folder_to_dock(shell::App&, const std::string&, const std::string&,
                                       std::vector<std::uint8_t>, std::optional<bool>) {
  return not_built("pin_folder_to_dock");
}
Status unpin_folder_from_dock(shell::App&, const std::string&, std::optional<bool>) {
  return not_built("unpin_folder_from_dock");
}
Status rename_dock_tile(shell::App&, const std::string&, const std::string&) {
  return not_built("rename_dock_tile");
}
// The bool return has no room for an error, so false is the whole answer here, without a message.
bool dedupe_dock_tiles(shell::App&) { return false; }
// An error rather than an empty list, because an empty list would mean a Dock without our tiles.
Result<std::vector<std::string>> dock_pinned_stems(shell::App&) { return not_built("dock_pinned_stems"); }
Status restart_dock(shell::App&) { return not_built("restart_dock"); }
Status prompt_accessibility(shell::App&) { return not_built("prompt_accessibility"); }
namespace click_track {
// Returns at once and starts nothing; with no return value, the caller gets no report.
void spawn(shell::App&) {}
}  // namespace click_track
}  // namespace vk::dock
