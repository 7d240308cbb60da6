// The Dock icon's Base64 decoder. Input as text: decoded (or refused) without
// fault, never more than three bytes out for four symbols in. Input as
// bytes: encoded by the icon code's encoder, it decodes back to itself.
#include <cstdint>
#include <span>
#include <string_view>

#include "apps/image.h"
#include "builder/base64.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto decoded = vk::builder::base64_decode(text);
  if (decoded) {
    VK_FUZZ_CHECK(decoded->size() <= size / 4 * 3 + 2);
  } else {
    VK_FUZZ_CHECK(decoded.error() == "invalid base64");
  }

  std::span<const std::uint8_t> bytes(data, size);
  auto encoded = vk::apps::base64_encode(bytes);
  auto back = vk::builder::base64_decode(encoded);
  VK_FUZZ_CHECK(back.ok());
  VK_FUZZ_CHECK(back->size() == size && std::equal(back->begin(), back->end(), bytes.begin()));
  return 0;
}
