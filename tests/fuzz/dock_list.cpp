// The Dock list reader and its edits: an exported list (XML or binary
// property list) as `defaults export` would leave it, read for the tiles and
// edited the ways a pin, an unpin and the clean-up do. Every edit that
// answers must answer a list that reads back.
#include <cstdint>
#include <string>
#include <string_view>

#include "dock/dock_list.h"
#include "fuzz_check.h"

namespace {
constexpr std::string_view kBundle = "/Users/me/Applications/PinnedDock/Work Tools.app";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view exported(reinterpret_cast<const char*>(data), size);
  auto paths = vk::dock::tile_paths(exported);
  if (!paths) return 0;
  for (const auto& p : *paths) {
    (void)vk::dock::encode_file_name(p);
    VK_FUZZ_CHECK(p.empty() || p.back() != '/');
  }

  // What an edit writes reads back. (Whether the tile is in it is not
  // checked: a damaged binary list can hold "persistent-apps" twice, and the
  // XML reader keeps the other one.)
  auto upserted = vk::dock::upsert_entry(exported, kBundle, "Work Tools");
  if (upserted) {
    VK_FUZZ_CHECK(vk::dock::tile_paths(*upserted).ok());
    VK_FUZZ_CHECK(vk::dock::remove_entries(*upserted, kBundle).ok());
  }
  // The first tile the list names, removed and deduplicated.
  if (!paths->empty()) (void)vk::dock::remove_entries(exported, paths->front());
  (void)vk::dock::dedupe_entries(exported);
  return 0;
}
