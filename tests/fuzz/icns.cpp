// The icon-file reader: element split and the largest PNG image. Elements
// read from a file build the same file again.
#include <cstdint>
#include <span>

#include "apps/icns.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  auto elements = vk::apps::icns_parse(bytes);
  if (elements) {
    auto rebuilt = vk::apps::icns_build(*elements);
    auto again = vk::apps::icns_parse(rebuilt);
    VK_FUZZ_CHECK(again && again->size() == elements->size());
    for (std::size_t i = 0; i < elements->size(); ++i) {
      VK_FUZZ_CHECK((*again)[i].type == (*elements)[i].type && (*again)[i].data == (*elements)[i].data);
    }
  }
  auto image = vk::apps::icns_largest_image(bytes);
  if (image) {
    VK_FUZZ_CHECK(image->width > 0 && image->height > 0);
    VK_FUZZ_CHECK(image->pixels.size() == static_cast<std::size_t>(image->width) * image->height * 4);
  }
  return 0;
}
