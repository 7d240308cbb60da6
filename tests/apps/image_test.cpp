/*
 * Checks the image helpers for application icons: PNG encoding and decoding, resampling, base64
 * text and the icns container. Inputs are small images of one colour or short byte lists, so the
 * expected pixels and texts can be worked out by hand. What the encoders write is read back by the
 * decoders, so both sides of a format have to change together. The tests share no state.
 */
#include <gtest/gtest.h>

#include "apps/icns.h"
#include "apps/image.h"

namespace vk::apps {
namespace {

platform::RgbaImage solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  platform::RgbaImage img{w, h, {}};
  for (int i = 0; i < w * h; ++i) img.pixels.insert(img.pixels.end(), {r, g, b, a});
  return img;
}

TEST(Png, RoundTrip) {
  auto img = solid(3, 2, 10, 20, 30, 40);
  // Byte 4 is the second pixel's red, so the image is no longer uniform and misplaced pixels would
  // show.
  img.pixels[4] = 200;
  auto png = png_encode(img);
  ASSERT_TRUE(png);
  auto back = png_decode(*png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->pixels, img.pixels);
  EXPECT_FALSE(png_decode(std::vector<std::uint8_t>{1, 2, 3}));
  // A 2 x 2 image needs 16 bytes and has none.
  EXPECT_FALSE(png_encode(platform::RgbaImage{2, 2, {}}));
}

TEST(Resample, AveragesAreasAndKeepsEdgesClean) {
  // Left half opaque red, right half transparent black: the colour of a
  // mixed pixel stays red, its alpha halves.
  platform::RgbaImage img = solid(4, 2, 0, 0, 0, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      auto* p = &img.pixels[(y * 4 + x) * 4];
      p[0] = 255;
      p[3] = 255;
    }
  auto one = resample(img, 1, 1);
  // Four of eight pixels are opaque: 255 * 4 / 8 = 127.5, rounded to 128. Colour is weighted by
  // alpha, so red stays 255.
  EXPECT_EQ(one.pixels, (std::vector<std::uint8_t>{255, 0, 0, 128}));
  auto up = resample(solid(2, 2, 9, 8, 7, 255), 5, 3);
  EXPECT_EQ(up.width, 5);
  for (std::size_t i = 0; i < up.pixels.size(); i += 4) EXPECT_EQ(up.pixels[i], 9);
  EXPECT_EQ(resample(platform::RgbaImage{}, 4, 4).pixels, std::vector<std::uint8_t>(64, 0));
}

TEST(Base64Encode, StandardWithPadding) {
  auto enc = [](std::string s) { return base64_encode(std::vector<std::uint8_t>(s.begin(), s.end())); };
  EXPECT_EQ(enc(""), "");
  EXPECT_EQ(enc("M"), "TQ==");
  EXPECT_EQ(enc("Ma"), "TWE=");
  EXPECT_EQ(enc("Man"), "TWFu");
  // The six-bit groups are 62, 63, 62, 63, which covers both non-alphanumeric characters.
  EXPECT_EQ(base64_encode(std::vector<std::uint8_t>{0xfb, 0xff, 0xbf}), "+/+/");
}

TEST(Icns, PicksTheLargestPngImage) {
  auto small = *png_encode(solid(16, 16, 1, 1, 1, 255));
  auto large = *png_encode(solid(64, 64, 2, 2, 2, 255));
  // The last two elements hold no PNG. Parsing keeps them in order; the image search passes over
  // them.
  auto bytes = icns_build({{"icp4", small}, {"ic12", large}, {"TOC ", {0, 0, 0, 1}}, {"is32", {1, 2, 3}}});
  auto parsed = icns_parse(bytes);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->size(), 4u);
  EXPECT_EQ((*parsed)[1].type, "ic12");
  auto img = icns_largest_image(bytes);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 64);
  EXPECT_EQ(img->pixels[0], 2);
}

TEST(Icns, RejectsMalformedFiles) {
  auto good = icns_build({{"ic07", *png_encode(solid(4, 4, 0, 0, 0, 255))}});
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  auto truncated = good;
  truncated.resize(good.size() - 3);
  auto overlong = good;
  // Bytes 12 to 15 hold the first element's big-endian length, after the 8-byte file header and
  // the 4-byte type.
  overlong[15] = 0xff;  // element length past the end
  const Case cases[] = {
      {"empty", {}},
      {"wrong magic", {'i', 'c', 'o', 'n', 0, 0, 0, 8}},
      {"length past the data", truncated},
      {"element past the end", overlong},
      {"no PNG element", icns_build({{"is32", {1, 2, 3}}})},
  };
  for (const auto& c : cases) EXPECT_FALSE(icns_largest_image(c.bytes)) << c.name;
}

}  // namespace
}  // namespace vk::apps
