/*
 * Checks the decoder against a table of spellings, a list of refused bytes and a round trip of all
 * byte values. Spaces, line breaks and "=" are skipped wherever they stand and padding is
 * optional, while a byte such as "-" or a tab fails the whole input with one fixed error text.
 */
#include "builder/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace vk::builder {
namespace {

std::string text(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

TEST(Base64Decode, Table) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},
      {"TWFu", "Man"},
      {"TWE=", "Ma"},
      {"TQ==", "M"},
      {"TWE", "Ma"},                  // no padding
      {"TQ", "M"},
      {"T", ""},                      // six bits: dropped
      {"TW\nFu", "Man"},              // line break in the middle
      {"T W\r\nF u", "Man"},
      {"TW=Fu", "Man"},               // "=" anywhere is skipped
      {"====", ""},
      {"SGVsbG8sIHdvcmxkIQ==", "Hello, world!"},
      {"+/+/", "\xfb\xff\xbf"},
  };
  for (const auto& c : cases) {
    auto r = base64_decode(c.in);
    ASSERT_TRUE(r) << c.in;
    EXPECT_EQ(text(*r), c.out) << c.in;
  }
}

TEST(Base64Decode, RejectsOtherBytes) {
  using namespace std::string_literals;
  // The s suffix keeps the zero byte in the last entry; as a plain C string it would end at
  // "TWFu", which is valid.
  for (const std::string& bad : {"TW-u"s, "TW_u"s, "TWFu\t"s, "TW\x80u"s, "TW.u"s, "TWFu\0"s}) {
    auto r = base64_decode(bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error(), "invalid base64");
  }
}

TEST(Base64Decode, AllByteValuesRoundTrip) {
  // "AAECAwQF..." of bytes 0..255, made by the standard encoder.
  std::string encoded;
  static constexpr char kA[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> bytes(256);
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  // 256 is 85 * 3 + 1, so the last group holds the single byte 255 and comes out as "/w==", which
  // covers the padding too.
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t v = bytes[i] << 16 | (i + 1 < 256 ? bytes[i + 1] << 8 : 0) | (i + 2 < 256 ? bytes[i + 2] : 0);
    encoded += kA[v >> 18 & 63];
    encoded += kA[v >> 12 & 63];
    encoded += i + 1 < 256 ? kA[v >> 6 & 63] : '=';
    encoded += i + 2 < 256 ? kA[v & 63] : '=';
  }
  auto r = base64_decode(encoded);
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, bytes);
}

}  // namespace
}  // namespace vk::builder
