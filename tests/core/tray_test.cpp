/*
 * Checks the status-bar item: its menu, its clicks, its labels and how folder mode changes the
 * left click. The fixture installs the item in a simulated application, and tests then deliver
 * menu choices and clicks as the system would, or change the item through commands. Effects are
 * read from a snapshot of the simulated item, from the popup state, and from the log of events
 * sent to the pages.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "core/tray.h"
#include "platform/sim/desktop.h"
#include "popup/state.h"
#include "event_log.h"
#include "sim_app.h"

namespace vk::core {
namespace {

namespace json = boost::json;
using platform::ButtonState;
using platform::MouseButton;
using platform::StatusEventKind;
using platform::StatusItemEvent;

// Shared set-up for the tray tests: the log is attached and the popup state registered before the
// item is installed, so both are ready for whatever the item sends. Clicks store their position in
// that popup state.
class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim.app().add_page_sink(&sink);
    popup::register_popup_state(sim.app());
    ASSERT_TRUE(install_tray(sim.app()));
  }
  sim::SimAppKit& kit() { return sim.world().appkit(); }
  // Returns a copy of the item as it is now, so it must be called again after each change.
  json::object item() { return kit().snapshot().at("statusItems").at(0).as_object(); }
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    // The local copy keeps the object alive through the loop. Looping over item().at("menu")
    // directly would leave a reference into a temporary that is already gone.
    auto it = item();
    for (const auto& e : it.at("menu").as_array())
      out.emplace_back(e.at("separator").as_bool() ? "---" : std::string(e.at("label").as_string()));
    return out;
  }

  test::SimApp sim;
  test::EventLog sink;
};

TEST_F(TrayTest, ItemWithDefaultMenu) {
  auto it = item();
  EXPECT_EQ(it.at("id"), "vellumkite-tray");
  EXPECT_EQ(it.at("template"), true);
  EXPECT_EQ(it.at("menuOnLeftClick"), true);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Open Vellumkite", "New Folder\u2026", "Settings\u2026", "---",
                                                "Share app", "Quit Vellumkite"}));
  std::vector<std::string> ids;
  for (const auto& e : it.at("menu").as_array()) ids.emplace_back(e.at("id").as_string());
  // The separator is an entry like the others in the snapshot, with an empty id, so it counts
  // towards the positions.
  EXPECT_EQ(ids, (std::vector<std::string>{"open", "new", "settings", "", "share", "quit"}));
  auto icon = tray_icon();
  EXPECT_EQ(icon.width, 49);
  EXPECT_EQ(icon.height, 44);
  // Four bytes for each pixel: 49 * 44 * 4 = 8624.
  EXPECT_EQ(icon.pixels.size(), 8624u);
}

TEST_F(TrayTest, MenuChoices) {
  // Starts with the window hidden and the policy at Accessory, so that showing it can only come
  // from a menu choice. Both new and share leave it hidden; settings brings it up.
  sim.app().window("main")->hide();
  sim.app().set_activation_policy(shell::ActivationPolicy::Accessory);
  ASSERT_TRUE(kit().deliver_menu("vellumkite-tray", "new"));
  ASSERT_TRUE(kit().deliver_menu("vellumkite-tray", "share"));
  EXPECT_FALSE(sim.app().window("main")->visible());
  ASSERT_TRUE(kit().deliver_menu("vellumkite-tray", "settings"));
  EXPECT_TRUE(sim.app().window("main")->visible());
  EXPECT_EQ(sim.app().activation_policy(), shell::ActivationPolicy::Regular);
  ASSERT_EQ(sink.events.size(), 3u);
  EXPECT_EQ(sink.events[0].name, "vellumkite://tray-action");
  EXPECT_EQ(sink.events[0].payload, json::value("new"));
  EXPECT_EQ(sink.events[2].payload, json::value("settings"));
  ASSERT_TRUE(kit().deliver_menu("vellumkite-tray", "quit"));
  // Quit is handled natively: the count stays at 3, so the pages get no event, and the loop stops
  // with exit code 0.
  EXPECT_EQ(sink.events.size(), 3u);
  EXPECT_TRUE(sim.runtime().loop().stopped());
  EXPECT_EQ(sim.runtime().loop().exit_code(), 0);
}

TEST_F(TrayTest, ClickRules) {
  auto st = popup::popup_state(sim.app());
  struct Case {
    const char* name;
    StatusItemEvent ev;
    bool folder_mode;
    bool acts;
  };
  // Only one combination acts: a single left click, on release, in folder mode. The other rows
  // each change one thing about it, so a failure points at the rule that broke.
  const Case cases[] = {
      {"left up, menu mode", {StatusEventKind::Click, MouseButton::Left, ButtonState::Up, 2400, 10}, false, false},
      {"left up, folder mode", {StatusEventKind::Click, MouseButton::Left, ButtonState::Up, 2400, 10}, true, true},
      {"left down", {StatusEventKind::Click, MouseButton::Left, ButtonState::Down, 2400, 10}, true, false},
      {"right up", {StatusEventKind::Click, MouseButton::Right, ButtonState::Up, 2400, 10}, true, false},
      {"double click", {StatusEventKind::DoubleClick, MouseButton::Left, ButtonState::Up, 2400, 10}, true, false},
      {"enter", {StatusEventKind::Enter, MouseButton::Left, ButtonState::Up, 2400, 10}, true, false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(sim.call("set_tray_folder_mode", {{"enabled", c.folder_mode}}));
    // Cleared after the mode change and right before the click, so the count below covers this
    // click alone.
    sink.events.clear();
    // A marker no click in the table produces, since they all lie at 2400 pixels; if it is still
    // there afterwards, the position was not stored.
    st->set_tray_click_x(-1);
    ASSERT_TRUE(kit().deliver_click("vellumkite-tray", c.ev));
    if (c.acts) {
      EXPECT_EQ(st->tray_click_x(), 1200) << c.name;  // 2400 physical at scale 2
      ASSERT_EQ(sink.events.size(), 1u) << c.name;
      EXPECT_EQ(sink.events[0].name, "vellumkite://tray-icon-clicked");
      EXPECT_TRUE(sink.events[0].payload.is_null());
    } else {
      EXPECT_EQ(st->tray_click_x(), -1) << c.name;
      EXPECT_TRUE(sink.events.empty()) << c.name;
    }
  }
}

TEST_F(TrayTest, FolderModeSwitchesTheMenuOnLeftClick) {
  // In folder mode the left click is reported to the pages, so the menu must no longer open on it;
  // leaving the mode gives it back.
  ASSERT_TRUE(sim.call("set_tray_folder_mode", {{"enabled", true}}));
  EXPECT_EQ(item().at("menuOnLeftClick"), false);
  ASSERT_TRUE(sim.call("set_tray_folder_mode", {{"enabled", false}}));
  EXPECT_EQ(item().at("menuOnLeftClick"), true);
}

TEST_F(TrayTest, LabelsAndVisibility) {
  ASSERT_TRUE(sim.call("set_tray_visible", {{"visible", false}}));
  EXPECT_EQ(item().at("visible"), false);
  // An empty label is taken as it is and does not bring back the default text. The entry stays in
  // the menu, and the separator keeps its place because it has no label to set.
  ASSERT_TRUE(sim.call("set_tray_labels", {{"open", "Öffnen"}, {"newFolder", ""}, {"settings", "Einstellungen…"},
                                           {"share", ""}, {"quit", "Beenden"}}));
  EXPECT_EQ(labels(), (std::vector<std::string>{"Öffnen", "", "Einstellungen…", "---", "", "Beenden"}));
  ASSERT_TRUE(sim.call("set_tray_visible", {{"visible", true}}));
  EXPECT_EQ(item().at("visible"), true);
  // Unlike an empty label, an absent key is an error, and it is reported as soon as decoding
  // reaches it.
  auto missing = sim.call("set_tray_labels", {{"open", "a"}, {"newFolder", "b"}, {"settings", "c"}, {"share", "d"}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(),
            "invalid args `quit` for command `set_tray_labels`: command set_tray_labels missing required key quit");
}

// The id identifies the item, so installing twice in one application reports failure instead of
// making a second item.
TEST(TrayInstall, SecondItemOfTheSameIdFails) {
  test::SimApp sim;
  ASSERT_TRUE(install_tray(sim.app()));
  EXPECT_FALSE(install_tray(sim.app()));
}

}  // namespace
}  // namespace vk::core

namespace vk::core {
namespace {

TEST_F(TrayTest, DesktopReportsTheItemAndItsClicks) {
  sim::attach_desktop(sim.runtime(), sim.world());
  ASSERT_TRUE(sim.call("set_tray_folder_mode", {{"enabled", true}}));
  // The desktop works in points while the stored rectangle is in physical pixels, so at scale 2
  // the x of 1380 is read back as 2760.
  ASSERT_TRUE(sim.call("sim:tray-rect", {{"id", "vellumkite-tray"}, {"x", 1380}, {"y", 1}, {"w", 26}, {"h", 22}}, "desktop"));
  auto rect = kit().status_item_rect("vellumkite-tray");
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->x, 2760);  // physical pixels
  ASSERT_TRUE(sim.call("sim:tray-click", {{"id", "vellumkite-tray"}, {"button", "left"}, {"state", "up"}, {"x", 1390}, {"y", 10}}, "desktop"));
  // The click is sent in points and must end in points: 1390 comes out unchanged, so it is neither
  // doubled nor halved on the way to the popup state.
  EXPECT_EQ(popup::popup_state(sim.app())->tray_click_x(), 1390);
  ASSERT_TRUE(sim.call("sim:tray-menu", {{"id", "vellumkite-tray"}, {"entry", "new"}}, "desktop"));
  EXPECT_EQ(sink.events.back().name, "vellumkite://tray-action");
  EXPECT_EQ(sink.events.back().payload, json::value("new"));
  // An entry id that is not in the menu makes the call fail.
  EXPECT_FALSE(sim.call("sim:tray-menu", {{"id", "vellumkite-tray"}, {"entry", "nope"}}, "desktop"));
}

}  // namespace
}  // namespace vk::core
