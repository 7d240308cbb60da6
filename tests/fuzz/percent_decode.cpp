// Percent-decoding of file URLs and paths: the answer is always well-formed
// UTF-8, and what the path encoder wrote decodes back to the text.
#include <cstdint>
#include <string_view>

#include "common/url.h"
#include "common/utf8.h"
#include "dock/dock_list.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  auto decoded = vk::percent_decode(in);
  VK_FUZZ_CHECK(vk::is_valid_utf8(decoded));
  VK_FUZZ_CHECK(vk::percent_decode(vk::percent_encode_path(in)) == vk::utf8_lossy(in));
  // The Dock's spelling of a tile's file name, and its URLs.
  VK_FUZZ_CHECK(vk::percent_decode(vk::dock::encode_file_name(in)) == vk::utf8_lossy(in));
  auto path = vk::dock::url_to_path(in);
  VK_FUZZ_CHECK(path.empty() || path.back() != '/');
  VK_FUZZ_CHECK(vk::is_valid_utf8(path));
  return 0;
}
