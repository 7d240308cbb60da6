/*
 * Exercises the Dock icon, the builder window's appearance, size and title bar buttons, and its
 * return from the Dock, all on a simulated machine. Most tests send a command by name through the
 * simulated app, then read the result from the window model, the simulated AppKit or the icon
 * file. Button placement is called directly, in two forms: a one-time move that the next layout
 * undoes, and constraints that every later layout applies again. Tests that need the desktop's
 * view attach it first and call its commands under the label "desktop".
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <fstream>
#include <functional>

#include "apps/image.h"
#include "builder/chrome.h"
#include "builder/dock_icon.h"
#include "files.h"
#include "platform/sim/desktop.h"
#include "sim_app.h"

namespace vk::builder {
namespace {

namespace json = boost::json;

using test::read_bytes;

// A 2 x 2 image, white but for the red value of its first pixel. Different red values give
// different files, so a test can tell which icon is in place. The result is dereferenced
// unchecked: encoding has to succeed.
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
  // Pixels are stored row by row, four bytes each: index 0 is red, 2 is blue, 3 is alpha.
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
  // The kept copy has to match the sent PNG byte for byte, not merely show the same picture.
  EXPECT_EQ(read_bytes(icon_file()), png);
  EXPECT_EQ(sim.world().appkit().application_icon(), png);
}

TEST_F(ChromeTest, BadInputNeverReplacesAGoodIcon) {
  auto good = tiny_png(10);
  ASSERT_TRUE(sim.call("set_dock_icon", {{"pngBase64", apps::base64_encode(good)}}));
  struct Case {
    std::string b64;
    const char* error;
  };
  // The inputs fail at different stages: the first is not base64, while the empty text and the
  // five bytes decode well but are no image. Each must fail before the file or the icon is
  // touched.
  const Case cases[] = {
      {"iVBOR-w0", "invalid base64"},
      {"", "could not decode icon image"},
      {apps::base64_encode(std::vector<std::uint8_t>{1, 2, 3, 4, 5}), "could not decode icon image"},
  };
  for (const auto& c : cases) {
    auto r = sim.call("set_dock_icon", {{"pngBase64", c.b64}});
    ASSERT_FALSE(r) << c.b64;
    EXPECT_EQ(r.error(), c.error);
    EXPECT_EQ(read_bytes(icon_file()), good) << c.b64;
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
    // The cases share one app and one file, so the previous copy has to go first; otherwise "no
    // copy" would find the good one. Removing a file that is not there is no error.
    std::filesystem::remove(icon_file());
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the icon is applied.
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
  // The configured place is 18 in and 24 down, so 20, 20 shows that the appearance command moved
  // the buttons too.
  EXPECT_EQ(main->traffic_lights(), (shell::Point{20, 20}));

  auto before = main->frame();
  ASSERT_TRUE(sim.call("set_window_size_animated", {{"width", 1080}, {"height", 720}, {"minWidth", 1080}}));
  EXPECT_EQ(main->frame(), (shell::Rect{before.x, before.y, 1080, 720}));
  EXPECT_TRUE(main->frame_animated());
  ASSERT_TRUE(sim.call("set_window_size_animated", {{"width", 822}, {"height", 700}, {"minWidth", 822}}));
  EXPECT_EQ(main->frame(), (shell::Rect{before.x, before.y, 822, 700}));
  // The command carries a minimum width but no minimum height; 640 is the window's own and has to
  // survive.
  EXPECT_EQ(main->min_size(), (shell::Size{822, 640}));
  // The user cannot go below the last minimum.
  main->set_size(500, 300);
  // 500 x 300 is raised to the minimum in both directions, giving 822 x 640.
  EXPECT_EQ(main->frame().w, 822);
  EXPECT_EQ(main->frame().h, 640);
  main->set_size(900, 700);
  // An ordinary resize clears the mark that the animated one left.
  EXPECT_FALSE(main->frame_animated());
}

TEST_F(ChromeTest, ResizeRefusesSizesNoWindowCanTake) {
  auto* main = sim.app().window("main");
  auto before = main->frame();
  // Just the width is wrong in each of these: negative, zero, and 1e400, which is beyond the range
  // of a double and becomes infinity.
  for (auto args : {json::object{{"width", -5}, {"height", 700}, {"minWidth", 822}},
                    json::object{{"width", 0}, {"height", 700}, {"minWidth", 822}},
                    json::object{{"width", 1e400}, {"height", 700}, {"minWidth", 822}}}) {
    auto r = sim.call("set_window_size_animated", args);
    ASSERT_FALSE(r) << json::serialize(args);
    EXPECT_EQ(r.error(), "invalid window size");
  }
  EXPECT_EQ(main->frame(), before);
  // A bad minimum is not refused as a bad size is: -100 is raised to 1 and the resize goes ahead.
  ASSERT_TRUE(sim.call("set_window_size_animated", {{"width", 900}, {"height", 700}, {"minWidth", -100}}));
  EXPECT_EQ(main->min_size(), (shell::Size{1, 640}));
}

// --- The window buttons ---------------------------------------------------

using shell::Rect;
using shell::WindowButton;
// The order matters: frames() answers in it, and the expected lists below are written in it.
constexpr WindowButton kAll[] = {WindowButton::Close, WindowButton::Minimize, WindowButton::Zoom};

// A missing button gives a rectangle of -1s, so the list keeps three entries and can still be
// compared after a button was removed.
std::vector<Rect> frames(const shell::Window& w) {
  std::vector<Rect> out;
  for (auto b : kAll) out.push_back(w.button_frame(b).value_or(Rect{-1, -1, -1, -1}));
  return out;
}

// The builder's buttons are 14 x 16 points in a title bar 40 points high (its
// configured inset puts them 18 points in and 24 down).
TEST_F(ChromeTest, PlacingTheButtonsOnceFlipsToTheTitleBarsCoordinates) {
  auto* main = sim.app().window("main");
  // Button frames count y upwards from the bottom of the title bar, while traffic_lights() counts
  // down from the top: y = 0 here is 40 - 0 - 16 = 24 down.
  ASSERT_EQ(frames(*main), (std::vector<Rect>{{18, 0, 14, 16}, {38, 0, 14, 16}, {58, 0, 14, 16}}));
  ASSERT_EQ(main->button_container(WindowButton::Close), (shell::Size{822, 40}));

  position_traffic_lights(*main, 20, 20);
  // 20 from the top is 40 - 20 - 16 = 4 from the bottom.
  EXPECT_EQ(frames(*main), (std::vector<Rect>{{20, 4, 14, 16}, {40, 4, 14, 16}, {60, 4, 14, 16}}));
  EXPECT_EQ(main->traffic_lights(), (shell::Point{20, 20}));
  // Deeper than the title bar holds: they rest on its bottom edge.
  position_traffic_lights(*main, 20, 30);
  // 40 - 30 - 16 = -6 would lie below the title bar, so y is held at 0, which reads back as 24
  // from the top.
  EXPECT_EQ(main->button_frame(WindowButton::Close), (Rect{20, 0, 14, 16}));
  EXPECT_EQ(main->traffic_lights(), (shell::Point{20, 24}));

  // Once only: the next layout of the window puts them back.
  position_traffic_lights(*main, 20, 20);
  main->set_size(900, 700);
  EXPECT_EQ(main->traffic_lights(), (shell::Point{18, 24}));
  EXPECT_FALSE(main->button_pinned(WindowButton::Close));
}

TEST_F(ChromeTest, ButtonsKeepTheSpacingTheSystemGaveThem) {
  struct Case {
    const char* what;
    double minimize_x;  // where the minimise button stands before the placement
    double spacing;
  };
  // The spacing is the minimise button's x less the close button's 18: 42 - 18 = 24 is kept, but
  // 10 - 18 = -8 and 18 - 18 = 0 are not positive and fall back to 14 + 6 = 20. The zoom button
  // then goes two spacings from close, wherever it stood: with 24 it moves from 58 to 20 + 48 =
  // 68.
  const Case cases[] = {
      {"the usual 20 points", 38, 20},
      {"a wider gap", 18 + 24, 24},
      {"minimise left of close: close width + 6", 10, 20},
      {"minimise on top of close: close width + 6", 18, 20},
  };
  for (const auto& c : cases) {
    test::SimApp fresh;
    auto* main = fresh.app().window("main");
    main->set_button_origin(WindowButton::Minimize, {c.minimize_x, 0});
    position_traffic_lights(*main, 20, 20);
    EXPECT_EQ(frames(*main), (std::vector<Rect>{{20, 4, 14, 16}, {20 + c.spacing, 4, 14, 16},
                                                {20 + 2 * c.spacing, 4, 14, 16}}))
        << c.what;
  }
}

TEST_F(ChromeTest, ConstrainedButtonsStayThroughEveryLayout) {
  auto* main = sim.app().window("main");
  constrain_traffic_lights(*main, 20, 20);
  for (auto b : kAll) EXPECT_TRUE(main->button_pinned(b));
  const std::vector<Rect> pinned{{20, 4, 14, 16}, {40, 4, 14, 16}, {60, 4, 14, 16}};
  EXPECT_EQ(frames(*main), pinned);
  // A one-time move lasts until the next layout, which the constraints win.
  position_traffic_lights(*main, 30, 10);
  EXPECT_EQ(main->traffic_lights(), (shell::Point{30, 10}));
  main->set_size(1000, 720);
  EXPECT_EQ(frames(*main), pinned);
  position_traffic_lights(*main, 30, 10);
  // A change of appearance lays the window out again just as a resize does, so the move to 30, 10
  // is undone here as well.
  main->set_appearance("dark");
  EXPECT_EQ(frames(*main), pinned);
  main->set_focus();
  EXPECT_EQ(frames(*main), pinned);
  // A constraint's top is measured from the top edge, without the clamp of
  // the one-time placement.
  constrain_traffic_lights(*main, 20, 30);
  // The second call replaces the first constraints instead of adding to them, and 30 is kept even
  // though it puts the buttons 6 points below the title bar's bottom edge.
  EXPECT_EQ(main->traffic_lights(), (shell::Point{20, 30}));
}

TEST_F(ChromeTest, NothingMovesWhenAButtonOrItsContainerIsMissing) {
  struct Case {
    const char* what;
    std::function<void(shell::Window&)> damage;
  };
  const Case cases[] = {
      {"no close button", [](shell::Window& w) { w.remove_button(WindowButton::Close); }},
      {"no minimise button", [](shell::Window& w) { w.remove_button(WindowButton::Minimize); }},
      {"no zoom button", [](shell::Window& w) { w.remove_button(WindowButton::Zoom); }},
      {"close button out of its container", [](shell::Window& w) { w.detach_button(WindowButton::Close); }},
  };
  for (const auto& c : cases) {
    // Damage to a window lasts, so each case gets its own app.
    test::SimApp fresh;
    auto* main = fresh.app().window("main");
    c.damage(*main);
    // Taken after the damage, so a removed button compares as -1s on both sides and only a real
    // move shows.
    auto before = frames(*main);
    position_traffic_lights(*main, 20, 20);
    constrain_traffic_lights(*main, 20, 20);
    EXPECT_EQ(frames(*main), before) << c.what;
    // Placement is all or nothing: the buttons that are still there must not be pinned either.
    for (auto b : kAll) EXPECT_FALSE(main->button_pinned(b)) << c.what;
  }
  // A window without decorations has no buttons at all.
  auto* popup = sim.app().window("popup");
  position_traffic_lights(*popup, 20, 20);
  constrain_traffic_lights(*popup, 20, 20);
  for (auto b : kAll) EXPECT_FALSE(popup->button_frame(b)) << static_cast<int>(b);
}

TEST_F(ChromeTest, DesktopDrawsTheButtonsWhereTheModelPutsThem) {
  sim::attach_desktop(sim.runtime(), sim.world());
  auto* main = sim.app().window("main");
  position_traffic_lights(*main, 20, 20);
  auto snap = sim.call("sim:snapshot", {}, "desktop");
  ASSERT_TRUE(snap);
  // Points into the snapshot held by snap, so it must not be used once snap is assigned again
  // below.
  const json::object* drawn = nullptr;
  for (const auto& w : snap->at("windows").as_array()) {
    if (w.at("label") == "main") drawn = &w.as_object();
  }
  ASSERT_TRUE(drawn);
  // The model's y of 4 from the bottom is drawn as 20 from the top. The numbers need their ".0":
  // Boost.JSON does not treat an integer and a double as equal.
  EXPECT_EQ(drawn->at("buttons"), json::parse(R"([
    {"kind":"close","x":20.0,"y":20.0,"w":14.0,"h":16.0},
    {"kind":"minimize","x":40.0,"y":20.0,"w":14.0,"h":16.0},
    {"kind":"zoom","x":60.0,"y":20.0,"w":14.0,"h":16.0}])"));
  main->remove_button(WindowButton::Zoom);
  snap = sim.call("sim:snapshot", {}, "desktop");
  for (const auto& w : snap->at("windows").as_array()) {
    if (w.at("label") == "main") EXPECT_EQ(w.at("buttons").as_array().size(), 2u);
    if (w.at("label") == "popup") EXPECT_TRUE(w.at("buttons").as_array().empty());
  }
}

// --- Minimised builder --------------------------------------------------------

TEST_F(ChromeTest, RevealBringsAMinimisedBuilderBack) {
  sim::attach_desktop(sim.runtime(), sim.world());
  auto* main = sim.app().window("main");
  main->show();
  main->set_focus();
  // Starts from Accessory so that the policy check after the reveal proves a change to Regular.
  sim.app().set_activation_policy(shell::ActivationPolicy::Accessory);
  // The builder cannot be minimised by the user: its button is disabled.
  EXPECT_EQ(sim.call("sim:window-minimize", {{"label", "main"}}, "desktop").error(), "window cannot be minimised");
  EXPECT_FALSE(main->minimized());
  // Minimised all the same (by the system), it is brought back.
  main->minimize();
  EXPECT_TRUE(main->minimized());
  EXPECT_FALSE(main->focused());
  main->set_focus();  // a window in the Dock cannot take focus
  EXPECT_FALSE(main->focused());

  // Focus is refused while the window is minimised, so the command has to restore the window
  // before it focuses it.
  ASSERT_TRUE(sim.call("reveal_builder"));
  EXPECT_TRUE(main->visible());
  EXPECT_FALSE(main->minimized());
  EXPECT_TRUE(main->focused());
  EXPECT_EQ(sim.app().activation_policy(), shell::ActivationPolicy::Regular);

  // The page's own restore works on the same state.
  main->minimize();
  ASSERT_TRUE(sim.call("plugin:window|unminimize"));
  EXPECT_FALSE(main->minimized());

  // Only a window with a minimise button can be minimised from the desktop.
  EXPECT_EQ(sim.call("sim:window-minimize", {{"label", "popup"}}, "desktop").error(),
            "window has no minimise button");
  // Three refusals, three texts: the builder's button is disabled, the popup has none, and no
  // window is called "nope".
  EXPECT_EQ(sim.call("sim:window-minimize", {{"label", "nope"}}, "desktop").error(), "window not found");
}

TEST(ChromeNoMain, WindowCommandsNeedTheBuilder) {
  test::SimApp sim({.create_windows = false});
  EXPECT_EQ(sim.call("set_window_appearance", {{"dark", true}}).error(), "main window not found");
  // 1 x 1 is a size the command accepts, so the error can come only from the missing window.
  EXPECT_EQ(sim.call("set_window_size_animated", {{"width", 1}, {"height", 1}, {"minWidth", 1}}).error(),
            "main window not found");
  // Without a builder there is nothing to reveal, and that counts as success, unlike the two
  // commands above.
  EXPECT_TRUE(sim.call("reveal_builder"));
}

}  // namespace
}  // namespace vk::builder
