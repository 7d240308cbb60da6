/*
 * Checks the accent colour, system information and share sheet commands against simulated system
 * tools and windows. The accent tests write a setting through the simulated defaults tool or the
 * simulated desktop, then read it back with get_system_accent, which answers 4 when it has no
 * usable number. The share sheet tests pin down the order of its steps, because a failed call
 * leaves visible traces.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "core/system.h"
#include "core/tray.h"
#include "platform/sim/desktop.h"
#include "sim_app.h"

namespace vk::core {
namespace {

namespace json = boost::json;

TEST(Accent, StrictIntegerParse) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  // Surrounding white space and one sign are accepted; anything else beside the digits is not.
  // Both ends of the 32-bit range parse, and one step beyond gives no value instead of wrapping.
  // The smallest value is written as -2147483647 - 1 because 2147483648 does not fit an int before
  // it is negated.
  const Case cases[] = {
      {"-1", -1},
      {" 6 \n", 6},
      {"+3", 3},
      {"0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"blue", std::nullopt},
      {"1.5", std::nullopt},
      {"1 2", std::nullopt},
      {"\t4\r\n", 4},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_accent(c.text), c.value) << '"' << c.text << '"';
}

TEST(Accent, ReadsTheGlobalDefault) {
  test::SimApp sim;
  // No value set: the system's default, and the fallback 4.
  EXPECT_EQ(*sim.call("get_system_accent"), json::value(4));
  auto& tools = sim.world().tools();
  for (auto [value, expected] : {std::pair{"-1", -1}, std::pair{"6", 6}, std::pair{"0", 0}}) {
    // The test writes through the same simulated tool the command reads from, so no real user
    // setting is touched.
    ASSERT_EQ(tools.run("defaults", {"write", "-g", "AppleAccentColor", "-int", value})->status, 0);
    EXPECT_EQ(*sim.call("get_system_accent"), json::value(expected)) << value;
  }
  // The tool succeeds here, but its output is not an integer, so the strict parse sends the
  // command to its fallback.
  ASSERT_EQ(tools.run("defaults", {"write", "-g", "AppleAccentColor", "-string", "blue"})->status, 0);
  EXPECT_EQ(*sim.call("get_system_accent"), json::value(4));
  // A failing tool gives 4 whatever it printed.
  tools.inject_failure("defaults", 1, "5");
  // The printed 5 would have parsed, so getting 4 shows that the exit status is taken into
  // account.
  EXPECT_EQ(*sim.call("get_system_accent"), json::value(4));
}

TEST(SystemInfo, VersionAndArchitecture) {
  test::SimApp sim;
  EXPECT_EQ(*sim.call("system_info"), (json::array{"14.5", "x86_64"}));
  // A failing version tool leaves the first entry empty instead of passing on its message, and the
  // call as a whole still succeeds.
  sim.world().tools().inject_failure("sw_vers", 127, "sw_vers: command not found");
  EXPECT_EQ(*sim.call("system_info"), (json::array{"", "x86_64"}));
}

TEST(AppVersion, IsTheConfigurationsVersion) {
  test::SimApp sim;
  EXPECT_EQ(*sim.call("get_app_version"), json::value(VK_VERSION));
}

TEST(ShareSheet, PlacesTheAnchorAndShowsThePicker) {
  test::SimApp sim;
  ASSERT_TRUE(install_tray(sim.app()));
  // The rectangle is in physical pixels. At scale 2 the item starts at 1200 points and is 22 wide,
  // so its centre is 1211; an anchor 8 points wide then starts at 1207.
  sim.world().appkit().set_status_item_rect("vellumkite-tray", {2400, 0, 44, 44});
  ASSERT_TRUE(sim.call("show_share_sheet", {{"url", "https://vellumkite.app/?ref=tray"}}));
  auto* anchor = sim.app().window("share-anchor");
  EXPECT_TRUE(anchor->visible());
  // Centred under the item (x 1200 + 11 points), 6 points under the menu bar.
  EXPECT_EQ(anchor->frame(), (shell::Rect{1207, 30, 8, 8}));
  auto picker = sim.world().appkit().last_picker();
  EXPECT_TRUE(picker.open);
  EXPECT_EQ(picker.window, "share-anchor");
  EXPECT_EQ(picker.url, "https://vellumkite.app/?ref=tray");
  EXPECT_EQ(picker.edge, 3);
}

TEST(ShareSheet, BadUrlLeavesTheAnchorShown) {
  test::SimApp sim;
  auto r = sim.call("show_share_sheet", {{"url", "not a url"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "bad url");
  // The anchor is shown before the URL is checked, so it stays visible after this error although
  // no picker opens.
  EXPECT_TRUE(sim.app().window("share-anchor")->visible());
  EXPECT_FALSE(sim.world().appkit().last_picker().open);
  EXPECT_EQ(sim.call("show_share_sheet", {{"url", ""}}).error(), "bad url");
  // A percent sign must be followed by two hex digits, which zz is not.
  EXPECT_EQ(sim.call("show_share_sheet", {{"url", "https://x/%zz"}}).error(), "bad url");
}

TEST(ShareSheet, ChecksTheContentViewBeforeTheUrl) {
  test::SimApp sim;
  sim.world().appkit().set_content_view("share-anchor", false);
  // A good and a bad URL get the same answer while the content view is gone, which proves that the
  // view is checked first.
  for (const char* url : {"not a url", "https://a.b"}) {
    EXPECT_EQ(sim.call("show_share_sheet", {{"url", url}}).error(), "no content view") << url;
  }
  EXPECT_TRUE(sim.app().window("share-anchor")->visible());
  EXPECT_FALSE(sim.world().appkit().last_picker().open);
  sim.world().appkit().set_content_view("share-anchor", true);
  EXPECT_EQ(sim.call("show_share_sheet", {{"url", "not a url"}}).error(), "bad url");
}

TEST(ShareSheet, NeedsTheAnchorWindow) {
  test::SimApp sim({.create_windows = false});
  EXPECT_EQ(sim.call("show_share_sheet", {{"url", "https://a.b"}}).error(), "share-anchor window not found");
}

}  // namespace
}  // namespace vk::core

namespace vk::core {
namespace {

TEST(Accent, DesktopSettingReachesTheQuery) {
  test::SimApp sim;
  // The sim: commands used below belong to the simulated desktop, which has to be attached before
  // the window labelled desktop can send them.
  sim::attach_desktop(sim.runtime(), sim.world());
  ASSERT_TRUE(sim.call("sim:set-accent", {{"value", 5}}, "desktop"));
  EXPECT_EQ(*sim.call("get_system_accent"), json::value(5));
  ASSERT_TRUE(sim.call("sim:set-accent", {{"value", -1}}, "desktop"));
  EXPECT_EQ(*sim.call("get_system_accent"), json::value(-1));
  // A null removes the setting, so the query goes back to its fallback.
  ASSERT_TRUE(sim.call("sim:set-accent", {{"value", nullptr}}, "desktop"));
  EXPECT_EQ(*sim.call("get_system_accent"), json::value(4));
  EXPECT_FALSE(sim.call("sim:set-accent", {{"value", "blue"}}, "desktop"));
}

}  // namespace
}  // namespace vk::core
