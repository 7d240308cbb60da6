// The search of the wallpaper store: the store's bytes (XML or binary
// property list, with property lists inside its data values) searched for
// the picture the desktop shows. Paths under the home folder and the
// system's desktop pictures count as existing.
#include <cstdint>
#include <span>
#include <string>

#include "backdrop/wallpaper_store.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::backdrop::PathExists exists = [](const std::string& path) {
    return path.starts_with("/Users/me/") || path.starts_with("/System/Library/Desktop Pictures/");
  };
  auto hit = vk::backdrop::find_wallpaper_in_store(std::span<const std::uint8_t>(data, size), exists);
  if (hit) VK_FUZZ_CHECK(hit->starts_with("file://"));
  return 0;
}
