// Images and property lists from outside: declared sizes are checked before
// anything is decoded, and damaged bundles never end the program.
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <boost/json.hpp>
#include <fstream>

#include "apps/apps.h"
#include "apps/icns.h"
#include "apps/image.h"
#include "builder/chrome.h"
#include "builder/dock_icon.h"
#include "common/png.h"
#include "files.h"
#include "sim_app.h"

namespace vk::apps {
namespace {

namespace fs = std::filesystem;
using test::read_bytes;

std::vector<std::uint8_t> fixture(const char* name) { return read_bytes(fs::path(VK_FIXTURES_DIR) / "hostile" / name); }

// A valid 1-bit grey PNG of 16384 x 16384 pixels in 32 KB: 1 GB once decoded
// to RGBA.
std::vector<std::uint8_t> huge_png() { return fixture("png-16384x16384.png"); }

// All channels are 255, so the image is opaque white. The cast comes before the multiplication so
// that the byte count is worked out in size_t and not in int. The encoder's result is dereferenced
// unchecked, so callers must pass sizes that png_encode accepts.
std::vector<std::uint8_t> png_of(int width, int height) {
  RgbaImage img{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 255)};
  return *png_encode(img);
}

TEST(ImageLimits, TheReaderRefusesFromTheDeclaredSize) {
  auto huge = huge_png();
  ASSERT_EQ(huge.size(), 32697u);
  auto size = vk::png_declared_size(huge);
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(size->width, 16384u);
  EXPECT_EQ(size->height, 16384u);
  // The limit is one side length that holds for width and height alike, and the message repeats
  // the declared size, so the refusal can be told apart from a decoding error.
  auto refused = vk::png_decode(huge, 4096);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "png: image of 16384 x 16384 pixels is larger than 4096 x 4096");
  // The icon reader's default is the icon limit.
  EXPECT_FALSE(png_decode(huge).ok());
  // One row is enough here: the area stays tiny, so a refusal at kMaxIconSide + 1 shows that the
  // side is tested and not the pixel count. The limit itself is still accepted.
  EXPECT_FALSE(png_decode(png_of(kMaxIconSide + 1, 1)).ok());
  EXPECT_TRUE(png_decode(png_of(kMaxIconSide, 1)).ok());

  // Headers that declare nothing usable.
  auto good = png_of(3, 2);
  // Each call damages one byte of a fresh copy, so the cases don't affect each other. In a PNG the
  // signature takes bytes 0 to 7, the first chunk's type 12 to 15, the width 16 to 19 and the
  // height 20 to 23, both big-endian.
  auto with = [&](std::size_t at, std::uint8_t v) {
    auto b = good;
    b[at] = v;
    return b;
  };
  // Twenty bytes stop after the width, so the height can't be read. The width of 3 sits in byte
  // 19; 0x80 in byte 16 turns it into 0x80000003, which is 2147483651.
  const std::pair<const char*, std::vector<std::uint8_t>> bad[] = {
      {"too short", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
      {"no signature", with(1, 'X')},
      {"first chunk not IHDR", with(12, 'X')},
      {"zero width", [&] { auto b = good; b[16] = b[17] = b[18] = b[19] = 0; return b; }()},
      {"width over 2^31", with(16, 0x80)},
  };
  // The size query and the decoder must both refuse a header, since a caller may use either one
  // alone.
  for (const auto& [name, bytes] : bad) {
    EXPECT_FALSE(vk::png_declared_size(bytes).ok()) << name;
    EXPECT_FALSE(vk::png_decode(bytes).ok()) << name;
  }
  EXPECT_EQ(vk::png_declared_size(good)->width, 3u);
  EXPECT_EQ(vk::png_declared_size(good)->height, 2u);
}

TEST(ImageLimits, IconFilesSkipOversizedImages) {
  auto small = png_of(16, 16);
  // The oversized element would win as the largest. It has to be passed over without failing the
  // whole file, so the 16 x 16 image is the answer; with no other element left, the result is an
  // error.
  auto icns = icns_build({{"ic10", huge_png()}, {"ic04", small}});
  auto img = icns_largest_image(icns);
  ASSERT_TRUE(img.ok()) << img.error();
  EXPECT_EQ(img->width, 16);
  EXPECT_FALSE(icns_largest_image(icns_build({{"ic10", huge_png()}})).ok());
}

TEST(ImageLimits, DockIconLargerThanAnIconIsRefusedAndNotKept) {
  test::SimApp sim;
  const fs::path kept = *sim.app().data_dir() / "dock-icon.png";
  // A good icon is set first so that the kept file and the application icon have a known value.
  // Each refusal below must leave both exactly as they were.
  auto good = png_of(kMaxIconSide, 1);
  ASSERT_TRUE(sim.call("set_dock_icon", {{"pngBase64", base64_encode(good)}}).ok());
  for (const auto& big : {huge_png(), png_of(kMaxIconSide + 1, 1)}) {
    auto r = sim.call("set_dock_icon", {{"pngBase64", base64_encode(big)}});
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().starts_with("could not decode icon image: png: image of ")) << r.error();
    EXPECT_EQ(read_bytes(kept), good);
    EXPECT_EQ(sim.world().appkit().application_icon(), good);
  }
  // A kept copy that is too large gives way to the built-in icon at start.
  std::ofstream(kept, std::ios::binary).write(reinterpret_cast<const char*>(huge_png().data()), 32697);
  // The temporary stream above closes at the end of its statement, so the whole file is on disk
  // before it is read here. 32697 is the fixture's size, asserted in the first test.
  builder::apply_dock_icon(sim.app(), kept);
  EXPECT_EQ(sim.world().appkit().application_icon(), builder::builtin_dock_icon());
}

// A binary Info.plist whose identifier and icon name hold U+0000. Texts
// beyond ASCII are stored as UTF-16: each "\u00e9" (00 E9) becomes 00 00,
// which libplist keeps and then asserts on when the text is read.
std::string info_plist_with_nul() {
  // The dictionary takes ownership of the items put into it, so freeing the root frees them too.
  // The buffer from plist_to_bin is separate and is copied into the string before it is freed.
  plist_t root = plist_new_dict();
  plist_dict_set_item(root, "CFBundleIdentifier", plist_new_string("com.evil\xC3\xA9tail"));
  plist_dict_set_item(root, "CFBundleIconFile", plist_new_string("icon\xC3\xA9"));
  char* data = nullptr;
  uint32_t len = 0;
  plist_to_bin(root, &data, &len);
  std::string out(data, len);
  std::free(data);
  plist_free(root);
  // The length is given because the text starts with a zero byte and would otherwise end there.
  const std::string unit("\x00\xE9", 2);
  // Only the second byte of a pair is overwritten, so lengths and offsets in the binary plist stay
  // valid. The search goes on two bytes later, behind the pair just handled.
  for (auto at = out.find(unit); at != std::string::npos; at = out.find(unit, at + 2)) out[at + 1] = '\0';
  return out;
}

TEST(ImageLimits, DamagedApplicationBundlesAreListedWithoutIdentifier) {
  test::SimApp sim;
  const fs::path evil = sim.root() / "Applications/Evil.app/Contents";
  fs::create_directories(evil / "Resources");
  std::ofstream(evil / "Info.plist", std::ios::binary) << info_plist_with_nul();
  auto apps = list_applications(sim.app());
  ASSERT_TRUE(apps.ok());
  const AppEntry* found = nullptr;
  for (const auto& e : *apps)
    if (e.path == "/Applications/Evil.app") found = &e;
  // The damaged bundle must still be listed: its identifier counts as absent, so the id falls back
  // to the path form, and the other applications are not lost with it.
  ASSERT_TRUE(found);
  EXPECT_EQ(found->bundle_id, std::nullopt);
  EXPECT_EQ(found->id, "path:/Applications/Evil.app");
  // Its icon is the generic one.
  EXPECT_TRUE(sim.call("get_application_icon", {{"path", "/Applications/Evil.app"}}).ok());
}

TEST(ImageLimits, ApplicationIconFilesWithOversizedImagesGiveTheGenericIcon) {
  test::SimApp sim;
  const fs::path app = sim.root() / "Applications/Huge.app/Contents";
  fs::create_directories(app / "Resources");
  std::ofstream(app / "Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                                    << "<key>CFBundleIdentifier</key><string>com.huge</string>"
                                    << "<key>CFBundleIconFile</key><string>icon</string></dict></plist>";
  // The plist is readable and names an icon file that exists, so the oversized image is the one
  // reason left for the generic icon. A path that doesn't exist supplies the text to compare with.
  auto icns = icns_build({{"ic10", huge_png()}});
  std::ofstream(app / "Resources/icon.icns", std::ios::binary)
      .write(reinterpret_cast<const char*>(icns.data()), static_cast<std::streamsize>(icns.size()));
  auto icon = sim.call("get_application_icon", {{"path", "/Applications/Huge.app"}});
  auto generic = sim.call("get_application_icon", {{"path", "/nowhere/Nothing.app"}});
  ASSERT_TRUE(icon.ok() && generic.ok());
  EXPECT_EQ(*icon, *generic);
}

}  // namespace
}  // namespace vk::apps
