/*
 * Copies well-formed UTF-8 sequences and writes U+FFFD for broken ones; valid_len gives the length
 * to skip in both cases, at least one byte, so the loop always ends.
 */
#include "dock/lossy_utf8.h"

#include <cstdint>

namespace vk::dock {

namespace {
// Length of the valid sequence starting at `i`, or 0.
std::size_t valid_len(std::string_view s, std::size_t i, std::size_t& bad_len) {
  auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  std::uint8_t c = b(i);
  bad_len = 1;
  if (c < 0x80) return 1;
  std::size_t n;
  // The second byte's range narrows after E0 and F0 (overlong forms), ED (surrogates) and F4 (past
  // U+10FFFF).
  std::uint8_t lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c == 0xE0) n = 3, lo = 0xA0;
  else if (c >= 0xE1 && c <= 0xEC) n = 3;
  else if (c == 0xED) n = 3, hi = 0x9F;
  else if (c >= 0xEE && c <= 0xEF) n = 3;
  else if (c == 0xF0) n = 4, lo = 0x90;
  else if (c >= 0xF1 && c <= 0xF3) n = 4;
  else if (c == 0xF4) n = 4, hi = 0x8F;
  else return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if (i + k >= s.size()) return 0;
    std::uint8_t d = b(i + k);
    std::uint8_t l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
    if (d < l || d > h) return 0;
    // E2 82 41 gives 2 here: one U+FFFD covers E2 82, and 41 is read afresh as "A".
    bad_len = k + 1;
  }
  return n;
}
}  // namespace

std::string lossy_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t bad = 1;
    std::size_t n = valid_len(s, i, bad);
    if (n) {
      out.append(s.substr(i, n));
      i += n;
    } else {
      out.append("\xEF\xBF\xBD");
      i += bad;
    }
  }
  return out;
}

}  // namespace vk::dock
