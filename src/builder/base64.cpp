/*
 * Each character gives six bits to an accumulator, which hands out a byte from its top as soon as
 * it holds eight. No grouping by four is needed, so skipped characters may fall anywhere.
 */
#include "builder/base64.h"

namespace vk::builder {

Result<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t acc = 0;
  int bits = 0;
  for (char ch : text) {
    std::uint32_t v;
    if (ch >= 'A' && ch <= 'Z') {
      v = static_cast<std::uint32_t>(ch - 'A');
    } else if (ch >= 'a' && ch <= 'z') {
      v = static_cast<std::uint32_t>(ch - 'a') + 26;
    } else if (ch >= '0' && ch <= '9') {
      v = static_cast<std::uint32_t>(ch - '0') + 52;
    } else if (ch == '+') {
      v = 62;
    } else if (ch == '/') {
      v = 63;
    } else if (ch == '\n' || ch == '\r' || ch == ' ' || ch == '=') {
      continue;
    } else {
      return err("invalid base64");
    }
    acc = (acc << 6) | v;
    bits += 6;
    // For "TW", 19 and 22 make 1238 in 12 bits: 1238 >> 4 gives 77, and the low four bits, 6, wait
    // for the next character.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xff));
    }
    acc &= (1u << bits) - 1;  // keep only the bits not yet emitted
  }
  return out;
}

}  // namespace vk::builder
