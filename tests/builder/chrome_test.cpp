#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <fstream>
#include <iterator>

#include "apps/image.h"
#include "builder/chrome.h"
#include "builder/dock_icon.h"
#include "sim_app.h"

namespace vk::builder {
namespace {

namespace json = boost::json;

std::vector<std::uint8_t> read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> tiny_png(std::uint8_t red) {
  platform::RgbaImage img{2, 2, std::vector<std::uint8_t>(16, 255)};
  img.pixels[0] = red;
  return *apps::png_encode(img);
}

class ChromeTest : public ::testing::Test {
 protected:
  std::filesystem::path icon_file() { return *sim.app().data_dir() / "dock-icon.png"; }
  test::SimApp sim;
};

TEST_F(ChromeTest, BuiltInIconIsA512PngOfTheFolder) {
  auto png = apps::png_decode(builtin_dock_icon());
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 512);
  EXPECT_EQ(png->height, 512);
  auto px = [&](int x, int y) { return &png->pixels[(y * 512 + x) * 4]; };
  EXPECT_EQ(px(0, 0)[3], 0);           // transparent corner
  EXPECT_EQ(px(256, 100)[0], 255);     // white square
  EXPECT_GT(px(256, 350)[2], px(256, 350)[0]);  // blue folder
}

TEST_F(ChromeTest, SetDockIconKeepsACopyAndSetsTheIcon) {
  auto png = tiny_png(10);
  auto b64 = apps::base64_encode(png);
  b64.insert(8, "\n");  // line breaks are fine
  ASSERT_TRUE(sim.call("set_dock_icon", {{"pngBase64", b64}}));
  EXPECT_EQ(read_all(icon_file()), png);
  EXPECT_EQ(sim.world().appkit().application_icon(), png);
}

TEST_F(ChromeTest, BadInputNeverReplacesAGoodIcon) {
  auto good = tiny_png(10);
  ASSERT_TRUE(sim.call("set_dock_icon", {{"pngBase64", apps::base64_encode(good)}}));
  struct Case {
    std::string b64;
    const char* error;
  };
  const Case cases[] = {
      {"iVBOR-w0", "invalid base64"},
      {"", "could not decode icon image"},
      {apps::base64_encode(std::vector<std::uint8_t>{1, 2, 3, 4, 5}), "could not decode icon image"},
  };
  for (const auto& c : cases) {
    auto r = sim.call("set_dock_icon", {{"pngBase64", c.b64}});
    ASSERT_FALSE(r) << c.b64;
    EXPECT_EQ(r.error(), c.error);
    EXPECT_EQ(read_all(icon_file()), good) << c.b64;
    EXPECT_EQ(sim.world().appkit().application_icon(), good) << c.b64;
  }
}

TEST_F(ChromeTest, ApplyDockIconAtStart) {
  struct Case {
    const char* name;
    std::optional<std::vector<std::uint8_t>> file;  // nullopt: no file
    bool use_copy;
  };
  auto copy = tiny_png(77);
  const Case cases[] = {
      {"a good copy", copy, true},
      {"no copy", std::nullopt, false},
      {"an empty copy", std::vector<std::uint8_t>{}, false},
      {"an undecodable copy", std::vector<std::uint8_t>{'x', 'y'}, false},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(icon_file());
    if (c.file) std::ofstream(icon_file(), std::ios::binary).write(reinterpret_cast<const char*>(c.file->data()), c.file->size());
    apply_dock_icon(sim.app(), icon_file());
    EXPECT_EQ(sim.world().appkit().application_icon(), c.use_copy ? copy : builtin_dock_icon()) << c.name;
  }
  apply_dock_icon(sim.app(), std::nullopt);
  EXPECT_EQ(sim.world().appkit().application_icon(), builtin_dock_icon());
}

TEST_F(ChromeTest, AppearanceAndAnimatedResize) {
  auto* main = sim.app().window("main");
  ASSERT_TRUE(sim.call("set_window_appearance", {{"dark", true}}));
  EXPECT_EQ(main->appearance(), "dark");
  ASSERT_TRUE(sim.call("set_window_appearance", {{"dark", false}}));
  EXPECT_EQ(main->appearance(), "light");
  EXPECT_EQ(main->traffic_lights(), (shell::Point{20, 20}));

  auto before = main->frame();
  ASSERT_TRUE(sim.call("set_window_size_animated", {{"width", 1080}, {"height", 720}, {"minWidth", 1080}}));
  EXPECT_EQ(main->frame(), (shell::Rect{before.x, before.y, 1080, 720}));
  EXPECT_TRUE(main->frame_animated());
  ASSERT_TRUE(sim.call("set_window_size_animated", {{"width", 822}, {"height", 700}, {"minWidth", 822}}));
  EXPECT_EQ(main->frame(), (shell::Rect{before.x, before.y, 822, 700}));
  EXPECT_EQ(main->min_size(), (shell::Size{822, 640}));
  // The user cannot go below the last minimum.
  main->set_size(500, 300);
  EXPECT_EQ(main->frame().w, 822);
  EXPECT_EQ(main->frame().h, 640);
  main->set_size(900, 700);
  EXPECT_FALSE(main->frame_animated());
}

TEST_F(ChromeTest, ResizeRefusesSizesNoWindowCanTake) {
  auto* main = sim.app().window("main");
  auto before = main->frame();
  for (auto args : {json::object{{"width", -5}, {"height", 700}, {"minWidth", 822}},
                    json::object{{"width", 0}, {"height", 700}, {"minWidth", 822}},
                    json::object{{"width", 1e400}, {"height", 700}, {"minWidth", 822}}}) {
    auto r = sim.call("set_window_size_animated", args);
    ASSERT_FALSE(r) << json::serialize(args);
    EXPECT_EQ(r.error(), "invalid window size");
  }
  EXPECT_EQ(main->frame(), before);
  ASSERT_TRUE(sim.call("set_window_size_animated", {{"width", 900}, {"height", 700}, {"minWidth", -100}}));
  EXPECT_EQ(main->min_size(), (shell::Size{1, 640}));
}

TEST(ChromeNoMain, WindowCommandsNeedTheBuilder) {
  test::SimApp sim({.create_windows = false});
  EXPECT_EQ(sim.call("set_window_appearance", {{"dark", true}}).error(), "main window not found");
  EXPECT_EQ(sim.call("set_window_size_animated", {{"width", 1}, {"height", 1}, {"minWidth", 1}}).error(),
            "main window not found");
  EXPECT_TRUE(sim.call("reveal_builder"));
}

}  // namespace
}  // namespace vk::builder
