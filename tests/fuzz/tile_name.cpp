// The tile name rules: a folder's name (any text a page sends) made into the
// bundle's file name and identifier. A name that passes the check gives a
// file name that is one plain, visible path component.
#include <cstdint>
#include <string>
#include <string_view>

#include "dock/tile_format.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view name(reinterpret_cast<const char*>(data), size);

  auto id = vk::dock::sanitize_id(name);
  for (char c : id) {
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    VK_FUZZ_CHECK(alnum || c == '-');
  }
  if (vk::dock::check_folder_id(id)) {
    (void)vk::dock::launcher_text(id, "/tmp/click");
  }

  if (!vk::dock::check_folder_name(name)) return 0;
  auto file = vk::dock::tile_file_name(name);
  VK_FUZZ_CHECK(!file.empty());
  VK_FUZZ_CHECK(file.front() != '.');
  VK_FUZZ_CHECK(file != "." && file != "..");
  VK_FUZZ_CHECK(file.find('/') == std::string::npos && file.find(':') == std::string::npos);
  VK_FUZZ_CHECK(file.find('\0') == std::string::npos);
  VK_FUZZ_CHECK(vk::dock::is_same_name_variant(file, file));
  VK_FUZZ_CHECK(vk::dock::is_same_name_variant(file + " 2", file));
  auto ident = vk::dock::bundle_identifier(vk::dock::sanitize_id(file));
  auto plist = vk::dock::info_plist_text(file, name, ident, 0);
  VK_FUZZ_CHECK(vk::dock::names_identifier(plist, ident));
  return 0;
}
