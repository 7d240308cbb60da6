/*
 * Drives the shell's plug-in commands as the page of a named window would call them, then compares
 * the answers, error texts, recorded events and recorded tool calls with what the pages rely on.
 * The desktop page, which reports key presses and menu clicks, is played by dispatching to the
 * runtime with a Responder. Answers come back from `call`, but checks on events that the program
 * raises itself follow a short `run_for`, because the loop has to turn before they are recorded.
 * An app is built per test, and per case for the menu lifetime, so windows, rids and shortcuts
 * start afresh. URL checks, accelerator spelling and file replacement are tested on plain
 * functions without an app.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <unistd.h>

#include "files.h"
#include "plugin_app.h"
#include "shell/plugins/support.h"

namespace vk::test {
namespace {

namespace json = boost::json;
namespace fs = std::filesystem;
namespace plugins = shell::plugins;
using namespace std::chrono_literals;

// Whether a command is answered depends on the pair of command and calling window:
// `plugin:app|version` works from "main" and "popup" but not from "share-anchor". The two refusals
// have different texts: "not allowed" means the pair has no grant, while "is unsupported" means
// the grant is there but nothing handles the command. A label such as "nowhere" gets the first
// text, not an error about a missing window.
TEST(Grants, OnlyGrantedKeysFromThePageWindowsAreAnswered) {
  PluginApp a;
  struct Case {
    const char* cmd;
    const char* window;
    const char* error;  // empty: answered
  };
  const Case cases[] = {
      {"plugin:app|version", "main", ""},
      {"plugin:app|version", "popup", ""},
      {"plugin:app|version", "share-anchor", "plugin:app|version not allowed"},
      {"plugin:store|load", "share-anchor", "plugin:store|load not allowed"},
      {"plugin:shell|execute", "main", "plugin:shell|execute not allowed"},
      {"plugin:shell|spawn", "popup", "plugin:shell|spawn not allowed"},
      {"plugin:fs|read_file", "main", "plugin:fs|read_file not allowed"},
      {"plugin:window|set_size", "nowhere", "plugin:window|set_size not allowed"},
      // Granted, but no page uses them.
      {"plugin:tray|new", "main", "plugin:tray|new is unsupported"},
      {"plugin:window|available_monitors", "main", "plugin:window|available_monitors is unsupported"},
      {"plugin:menu|append", "popup", "plugin:menu|append is unsupported"},
      {"plugin:app|bundle_type", "main", "plugin:app|bundle_type is unsupported"},
      {"plugin:path|join", "main", "plugin:path|join is unsupported"},
  };
  for (const auto& c : cases) {
    auto r = a.call(c.cmd, {}, c.window);
    if (*c.error == '\0') {
      EXPECT_TRUE(r) << c.cmd << " from " << c.window << ": " << r.error();
    } else {
      // ASSERT rather than EXPECT, since the next line reads the error, which an answered call
      // doesn't have.
      ASSERT_FALSE(r) << c.cmd << " from " << c.window;
      EXPECT_EQ(r.error(), c.error);
    }
  }
}

// The expected values are literals, so a changed name, version or identifier has to be changed
// here as well.
TEST(App, NameVersionIdentifier) {
  PluginApp a;
  EXPECT_EQ(*a.call("plugin:app|name"), "Vellumkite");
  EXPECT_EQ(*a.call("plugin:app|version"), "1.0.18");
  EXPECT_EQ(*a.call("plugin:app|identifier"), "com.vellumkite.app");
}

TEST(Opener, AcceptsWebAndMailAddressesOnly) {
  struct Case {
    const char* url;
    const char* handed_over;  // nullptr: refused
  };
  const Case cases[] = {
      {"https://vellumkite.app/privacy", "https://vellumkite.app/privacy"},
      {"http://example.com", "http://example.com"},
      {"HTTPS://Example.com/A", "https://Example.com/A"},
      {"mailto:support@vellumkite.app?subject=Hi", "mailto:support@vellumkite.app?subject=Hi"},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"x-apple.systempreferences:com.apple.preference.security", nullptr},
      {"/Applications/Calculator.app", nullptr},
      {"-a Terminal", nullptr},
      {"https://a.example/ b", nullptr},
      {"https:///nohost", nullptr},
      {"mailto:", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    auto r = plugins::check_openable_url(c.url);
    if (c.handed_over) {
      ASSERT_TRUE(r) << c.url << ": " << r.error();
      EXPECT_EQ(*r, c.handed_over);
    } else {
      EXPECT_FALSE(r) << c.url;
    }
  }
}

// The URL holds `&` and `$(x)`, which a command line put together as text could split or expand.
// It has to arrive unchanged as the single element of the argument vector. The tools are
// recorders, so nothing is opened on the machine running the test.
TEST(Opener, HandsTheUrlToOpenAsOneArgumentAndTellsTheDesktop) {
  PluginApp a;
  ASSERT_TRUE(a.call("plugin:shell|open", {{"path", "https://vellumkite.app/?a=1&b=$(x)"}}));
  ASSERT_EQ(a.tools().calls.size(), 1u);
  EXPECT_EQ(a.tools().calls[0].first, "open");
  EXPECT_EQ(a.tools().calls[0].second, std::vector<std::string>{"https://vellumkite.app/?a=1&b=$(x)"});
  // The event to the desktop page is looked for after a turn of the loop, not straight after the
  // answer.
  a.run_for(10ms);
  auto shown = a.events("sim://opened");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].target, "desktop");
  EXPECT_EQ(shown[0].payload.at("url"), "https://vellumkite.app/?a=1&b=$(x)");

  for (const char* bad : {"file:///Users/me/.ssh/id_rsa", "javascript:alert(1)"}) {
    auto r = a.call("plugin:shell|open", {{"path", bad}});
    ASSERT_FALSE(r) << bad;
    EXPECT_NE(r.error().find("only http, https and mailto"), std::string::npos) << r.error();
  }
  // The address alone would be accepted here; it is the extra `with`, naming an application, that
  // gets the call refused.
  EXPECT_FALSE(a.call("plugin:shell|open", {{"path", "https://x.example"}, {"with", "Safari"}}));
  // Still the one call from the start of the test: none of the refused requests reached the tool.
  EXPECT_EQ(a.tools().calls.size(), 1u);
}

// Shortcuts are compared in one canonical spelling, so every accepted variant must map to it.
// Modifiers come out in the order Ctrl, Alt, Shift, Cmd, followed by the key:
// "Super+Control+Shift+Alt+1" becomes "Ctrl+Alt+Shift+Cmd+1". Letter case and spaces around the
// parts don't matter, and key names such as "KeyP", "Digit7" and "ArrowUp" shrink to "P", "7" and
// "Up".
TEST(Shortcuts, Normalisation) {
  struct Case {
    const char* in;
    const char* out;  // nullptr: refused
  };
  // The refused entries at the end each break one rule: nothing given, modifiers without a key, an
  // empty part between two plus signs, two keys, an unknown modifier, a function key out of range,
  // and a key outside ASCII.
  const Case cases[] = {
      {"Ctrl+Alt+N", "Ctrl+Alt+N"},
      {"alt+ctrl+n", "Ctrl+Alt+N"},
      {"Cmd+,", "Cmd+,"},
      {"Alt+Cmd+E", "Alt+Cmd+E"},
      {"Command+Option+e", "Alt+Cmd+E"},
      {"CmdOrCtrl+Shift+K", "Shift+Cmd+K"},
      {"Super+Control+Shift+Alt+1", "Ctrl+Alt+Shift+Cmd+1"},
      {"meta+opt+KeyP", "Alt+Cmd+P"},
      {" Ctrl + Space ", "Ctrl+Space"},
      {"ctrl+esc", "Ctrl+Escape"},
      {"Shift+ArrowUp", "Shift+Up"},
      {"F5", "F5"},
      {"Cmd+f12", "Cmd+F12"},
      {"Ctrl+Digit7", "Ctrl+7"},
      {"Ctrl+Alt+T", "Ctrl+Alt+T"},
      {"", nullptr},
      {"Ctrl+Alt", nullptr},
      {"Ctrl++N", nullptr},
      {"Ctrl+A+B", nullptr},
      {"Hyper+N", nullptr},
      {"Ctrl+F25", nullptr},
      {"Ctrl+é", nullptr},
  };
  for (const auto& c : cases) {
    auto r = plugins::normalize_accelerator(c.in);
    if (c.out) {
      ASSERT_TRUE(r) << c.in << ": " << r.error();
      EXPECT_EQ(*r, c.out) << c.in;
    } else {
      // This text is built when the call succeeded against expectation, so it shows the spelling
      // that was wrongly accepted.
      EXPECT_FALSE(r) << c.in << " gave " << (r ? *r : "");
    }
  }
}

// A registration belongs to the window that made it, here "main", and presses are reported to that
// window. Other pages may ask about a shortcut but can't change it, whichever spelling they use.
TEST(Shortcuts, PressAndReleaseReachTheRegisteringPage) {
  PluginApp a;
  ASSERT_TRUE(a.call("plugin:global-shortcut|register", {{"shortcuts", json::array{"Ctrl+Alt+N", "Ctrl+Alt+T"}}}));
  EXPECT_EQ(*a.call("plugin:global-shortcut|is_registered", {{"shortcut", "alt+control+n"}}, "popup"), true);
  // Another page cannot take it over or drop it.
  EXPECT_FALSE(a.call("plugin:global-shortcut|register", {{"shortcuts", json::array{"Alt+Ctrl+N"}}}, "popup"));
  EXPECT_FALSE(a.call("plugin:global-shortcut|unregister", {{"shortcuts", json::array{"Ctrl+Alt+N"}}}, "popup"));
  // The popup's `unregister_all` succeeds although it owns nothing; it covers the caller's own
  // shortcuts, so those of "main" are still registered on the next line.
  ASSERT_TRUE(a.call("plugin:global-shortcut|unregister_all", {}, "popup"));
  EXPECT_EQ(*a.call("plugin:global-shortcut|is_registered", {{"shortcut", "Ctrl+Alt+N"}}), true);
  // A bad accelerator registers nothing of the list.
  EXPECT_FALSE(a.call("plugin:global-shortcut|register", {{"shortcuts", json::array{"Cmd+K", "Cmd+Nope"}}}));
  // "Cmd+K" is valid and came first in the list, so this shows that the whole list is checked
  // before its first entry is registered, or that the entry is taken back.
  EXPECT_EQ(*a.call("plugin:global-shortcut|is_registered", {{"shortcut", "Cmd+K"}}), false);

  // Keys from the desktop page.
  auto key = [&](const char* k, json::array mods, const char* state) {
    // Empty until the responder runs, which keeps a missing answer apart from an error.
    std::optional<Result<json::value>> answer;
    a.runtime().dispatch("desktop", "sim:key", {{"key", k}, {"modifiers", mods}, {"state", state}},
                         shell::Responder([&](Result<json::value> r) { answer = std::move(r); }));
    a.run_for(10ms);
    // Three conditions in one: an answer came, it is not an error, and its value is true, meaning
    // the key press hit a registered shortcut.
    return answer && *answer && **answer == true;
  };
  EXPECT_TRUE(key("N", {"Alt", "Ctrl"}, "down"));
  EXPECT_TRUE(key("N", {"Alt", "Ctrl"}, "up"));
  // The modifiers must match in full; N with Ctrl but without Alt is a different combination and
  // adds no event, hence the count of two below.
  EXPECT_FALSE(key("N", {"Ctrl"}, "down"));
  auto evs = a.events("shell://global-shortcut");
  ASSERT_EQ(evs.size(), 2u);
  EXPECT_EQ(evs[0].target, "main");
  // The desktop listed the modifiers as Alt, Ctrl, yet the page gets the canonical spelling, so it
  // can compare the text with what it registered.
  EXPECT_EQ(evs[0].payload, json::parse(R"({"shortcut":"Ctrl+Alt+N","state":"Pressed"})"));
  EXPECT_EQ(evs[1].payload, json::parse(R"({"shortcut":"Ctrl+Alt+N","state":"Released"})"));

  // Called by "main" this time, the owner, so both of its shortcuts go, including Ctrl+Alt+T,
  // which had not been pressed so far.
  ASSERT_TRUE(a.call("plugin:global-shortcut|unregister_all"));
  EXPECT_FALSE(key("T", {"Ctrl", "Alt"}, "down"));
  EXPECT_EQ(*a.call("plugin:global-shortcut|is_registered", {{"shortcut", "Ctrl+Alt+T"}}), false);
}

// The `source` of a page event comes from the window that made the call; the arguments carry no
// such field. The test sends in both directions, with and without a target, and reads what the
// sink was given.
TEST(Events, PageEventsCarryTheSendersLabel) {
  PluginApp a;
  auto id = a.call("plugin:event|listen", {{"event", "vellumkite://folder-data"}}, "popup");
  ASSERT_TRUE(id);
  EXPECT_TRUE(id->is_number());
  ASSERT_TRUE(a.call("plugin:event|unlisten", {{"event", "vellumkite://folder-data"}, {"eventId", *id}}, "popup"));

  ASSERT_TRUE(a.call("plugin:event|emit", {{"event", "vellumkite://popup-ready"}}, "popup"));
  ASSERT_TRUE(a.call("plugin:event|emit_to", {{"target", "popup"}, {"event", "vellumkite://folder-data"},
                                              {"payload", json::object{{"folder", "f_1"}}}}));
  // A target may be a plain label, as in the call before, or an object with a kind and a label;
  // both lead to the same kind of recorded target.
  ASSERT_TRUE(a.call("plugin:event|emit_to", {{"target", json::object{{"kind", "WebviewWindow"}, {"label", "main"}}},
                                              {"event", "vk-popup-nav"},
                                              {"payload", json::object{{"target", "editor"}}}},
                     "popup"));
  auto ready = a.events("vellumkite://popup-ready");
  ASSERT_EQ(ready.size(), 1u);
  // `emit` has no target, which is recorded as an empty string and stands for every page. The
  // payload was left out as well and arrives as null.
  EXPECT_EQ(ready[0].target, "");
  EXPECT_EQ(ready[0].source, "popup");
  EXPECT_TRUE(ready[0].payload.is_null());
  auto data = a.events("vellumkite://folder-data");
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0].target, "popup");
  EXPECT_EQ(data[0].source, "main");
  EXPECT_EQ(data[0].payload, json::parse(R"({"folder":"f_1"})"));
  auto nav = a.events("vk-popup-nav");
  ASSERT_EQ(nav.size(), 1u);
  EXPECT_EQ(nav[0].target, "main");
  EXPECT_EQ(nav[0].source, "popup");

  for (auto [target, event] : {std::pair{"desktop", "x"}, std::pair{"nowhere", "x"}, std::pair{"main", "shell://menu"},
                               std::pair{"main", "sim://model"}, std::pair{"main", ""}}) {
    EXPECT_FALSE(a.call("plugin:event|emit_to", {{"target", target}, {"event", event}}, "popup")) << target << event;
  }
}

// Sizes and positions are set in logical units but answered and reported in physical pixels, so
// with a scale factor of 2 the numbers double: 400 by 300 is read back as 800 by 600. `frame()`
// stays logical. Without a `label` argument a command acts on the calling window.
TEST(Window, OperationsAndEventsToTheWindowsOwnPage) {
  PluginApp a;
  auto* popup = a.app().window("popup");
  ASSERT_TRUE(a.call("plugin:window|show", {}, "popup"));
  EXPECT_TRUE(popup->visible());
  EXPECT_EQ(*a.call("plugin:window|is_visible", {}, "popup"), true);
  // The popup asks about another window by label; "main" has not been shown in this test.
  EXPECT_EQ(*a.call("plugin:window|is_visible", {{"label", "main"}}, "popup"), false);
  ASSERT_TRUE(a.call("plugin:window|set_size", {{"value", json::object{{"width", 400}, {"height", 300}}}}, "popup"));
  ASSERT_TRUE(a.call("plugin:window|set_position", {{"value", json::object{{"x", 10}, {"y", 20.5}}}}, "popup"));
  EXPECT_EQ(popup->frame(), (shell::Rect{10, 20.5, 400, 300}));
  EXPECT_EQ(*a.call("plugin:window|scale_factor", {}, "popup"), 2.0);
  EXPECT_EQ(*a.call("plugin:window|inner_size", {}, "popup"), json::parse(R"({"width":800.0,"height":600.0})"));
  // The position 10, 20.5 times the scale of 2; the half unit survives because coordinates are not
  // rounded to whole logical units.
  EXPECT_EQ(*a.call("plugin:window|outer_position", {}, "popup"), json::parse(R"({"x":20.0,"y":41.0})"));
  auto mon = a.call("plugin:window|current_monitor", {}, "popup");
  ASSERT_TRUE(mon);
  EXPECT_EQ(mon->at("size"), json::parse(R"({"width":2880.0,"height":1800.0})"));
  EXPECT_EQ(mon->at("scaleFactor"), 2.0);
  ASSERT_TRUE(a.call("plugin:window|center", {}, "popup"));
  // The screen is 2880 by 1800 pixels, or 1440 by 900 in logical units. Centring gives x = (1440 -
  // 400) / 2 = 520 and y = (900 - 300) / 2 = 300.
  EXPECT_EQ(popup->frame(), (shell::Rect{520, 300, 400, 300}));
  ASSERT_TRUE(a.call("plugin:window|set_resizable", {{"value", false}}));
  EXPECT_FALSE(a.app().window("main")->resizable());
  ASSERT_TRUE(a.call("plugin:window|set_focus", {}, "popup"));
  ASSERT_TRUE(a.call("plugin:window|unminimize", {}, "popup"));
  ASSERT_TRUE(a.call("plugin:window|start_dragging", {}, "popup"));
  a.run_for(10ms);

  auto resized = a.events("shell://window-resized");
  ASSERT_FALSE(resized.empty());
  EXPECT_EQ(resized[0].target, "popup");
  EXPECT_EQ(resized[0].payload, json::parse(R"({"width":800.0,"height":600.0})"));
  auto moved = a.events("shell://window-moved");
  ASSERT_FALSE(moved.empty());
  // The window moved twice, by `set_position` and by `center`, so the last event is the one to
  // compare: 520 and 300 doubled are 1040 and 600.
  EXPECT_EQ(moved.back().target, "popup");
  EXPECT_EQ(moved.back().payload, json::parse(R"({"x":1040.0,"y":600.0})"));
  auto focus = a.events("shell://window-focus");
  // Showing the popup and then focusing it must add up to a single focus event.
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_EQ(focus[0].target, "popup");

  ASSERT_TRUE(a.call("plugin:window|hide", {}, "popup"));
  a.run_for(10ms);
  auto blur = a.events("shell://window-blur");
  // Hiding the focused window takes its focus away, and its page is told so.
  ASSERT_EQ(blur.size(), 1u);
  EXPECT_EQ(blur[0].target, "popup");
  // Pages pause their animations while their window is not visible.
  auto vis = a.events("shell://window-visibility");
  ASSERT_FALSE(vis.empty());
  EXPECT_EQ(vis.back().target, "popup");
  EXPECT_EQ(vis.back().payload, json::parse(R"({"visible":false})"));
  ASSERT_TRUE(a.call("plugin:window|show", {}, "popup"));
  a.run_for(10ms);
  vis = a.events("shell://window-visibility");
  EXPECT_EQ(vis.back().payload, json::parse(R"({"visible":true})"));

  // A size whose width is a string is refused instead of being converted.
  EXPECT_FALSE(a.call("plugin:window|set_size", {{"value", json::object{{"width", "wide"}}}}, "popup"));
  EXPECT_FALSE(a.call("plugin:window|show", {{"label", "nowhere"}}, "popup"));
}

TEST(Menu, PoppedUpMenusReportTheChosenItemToTheirPage) {
  PluginApp a;
  auto items = json::parse(R"([
    {"id": "unpin", "text": "Detach"},
    {"kind": "separator"},
    {"text": "Placement on screen", "items": [
      {"id": "place-dock", "text": "Near the Dock", "checked": true},
      {"id": "place-center", "text": "Centered", "checked": false}]},
    {"id": "off", "text": "Disabled", "enabled": false}
  ])");
  auto rid = a.call("plugin:menu|new", {{"items", items}}, "popup");
  ASSERT_TRUE(rid) << rid.error();
  ASSERT_TRUE(a.call("plugin:menu|popup", {{"rid", *rid}, {"x", 120}, {"y", 40}}, "popup"));
  a.run_for(10ms);
  auto shown = a.events("sim://menu");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].target, "desktop");
  EXPECT_EQ(shown[0].payload.at("window"), "popup");
  EXPECT_EQ(shown[0].payload.at("x"), 120.0);
  // Top-level entries are counted: the separator is one and the submenu with its two items is one.
  EXPECT_EQ(shown[0].payload.at("items").as_array().size(), 4u);

  auto click = [&](const char* id) {
    std::optional<Result<json::value>> answer;
    a.runtime().dispatch("desktop", "sim:menu-click", {{"rid", *rid}, {"id", id}},
                         shell::Responder([&](Result<json::value> r) { answer = std::move(r); }));
    a.run_for(10ms);
    return answer && *answer;
  };
  // This item sits inside the submenu, so the lookup by id has to go below the top level.
  EXPECT_TRUE(click("place-center"));
  EXPECT_FALSE(click("off"));
  EXPECT_FALSE(click("missing"));
  auto chosen = a.events("shell://menu");
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].target, "popup");
  EXPECT_EQ(chosen[0].payload, "place-center");

  // The lists fail for different reasons: an item without an id, an item without a text, an object
  // in place of the array, and an entry that is not an object.
  for (const char* bad : {R"([{"text": "no id"}])", R"([{"id": "x"}])", R"({"id": "x"})", R"([1])"}) {
    EXPECT_FALSE(a.call("plugin:menu|new", {{"items", json::parse(bad)}}, "popup")) << bad;
  }
  EXPECT_FALSE(a.call("plugin:menu|popup", {{"rid", 4242}}, "popup"));
  // A menu that was made but not shown has no closing report to free it, so the page gives it back
  // with `plugin:resources|close`; after that the rid can't be popped up.
  auto unshown = a.call("plugin:menu|new", {{"items", items}}, "popup");
  ASSERT_TRUE(unshown) << unshown.error();
  ASSERT_TRUE(a.call("plugin:resources|close", {{"rid", *unshown}}, "popup"));
  EXPECT_FALSE(a.call("plugin:menu|popup", {{"rid", *unshown}}, "popup"));
}

// The desktop page's report of a menu it took away: an item chosen, or the
// menu dismissed without a choice.
Result<json::value> desktop(PluginApp& a, const char* cmd, json::object args) {
  std::optional<Result<json::value>> answer;
  a.runtime().dispatch("desktop", cmd, std::move(args),
                       shell::Responder([&](Result<json::value> r) { answer = std::move(r); }));
  a.run_for(10ms);
  // Turns silence into an error with a text, so callers can test one result and print the reason.
  if (!answer) return err("no answer");
  return std::move(*answer);
}

TEST(Menu, AShownMenuIsFreedWhenItClosesChosenOrDismissed) {
  struct Case {
    const char* name;
    const char* cmd;  // what the desktop page reports
    const char* id;   // the chosen item, or null for a dismissal
  };
  const Case cases[] = {
      {"chosen", "sim:menu-click", "detach"},
      {"dismissed", "sim:menu-dismissed", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PluginApp a;
    auto res = plugins::resources(a.app());
    auto rid = a.call("plugin:menu|new", {{"items", json::parse(R"([{"id": "detach", "text": "Detach"}])")}}, "popup");
    ASSERT_TRUE(rid) << rid.error();
    // Not shown yet: nothing to close.
    EXPECT_FALSE(desktop(a, "sim:menu-dismissed", {{"rid", *rid}}));
    ASSERT_TRUE(a.call("plugin:menu|popup", {{"rid", *rid}, {"x", 10}, {"y", 10}}, "popup"));
    EXPECT_EQ(res->held("popup"), 1u);

    json::object report{{"rid", *rid}};
    // A dismissal carries the rid alone; the id is added for a click.
    if (c.id) report["id"] = c.id;
    auto closed = desktop(a, c.cmd, report);
    ASSERT_TRUE(closed) << closed.error();

    EXPECT_EQ(res->held("popup"), 0u);
    auto gone = a.events("shell://menu-closed");
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].target, "popup");
    EXPECT_EQ(gone[0].payload, *rid);
    EXPECT_EQ(a.events("shell://menu").size(), c.id ? 1u : 0u);
    // Freed: the rid no longer answers, and a second report is refused.
    auto again = a.call("plugin:menu|popup", {{"rid", *rid}}, "popup");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), "menu " + json::serialize(*rid) + " not found");
    // The rid is gone after the first report, so a repeated one fails instead of sending a second
    // closing event or freeing something else.
    EXPECT_FALSE(desktop(a, c.cmd, report));
    EXPECT_FALSE(a.call("plugin:resources|close", {{"rid", *rid}}, "popup"));
  }
}

// Native resources are counted per window and owned by the window that made them. The test fills
// the popup's allowance with menus, then checks that "main" is unaffected and that neither window
// can close what the other holds.
TEST(Resources, AWindowHoldsAtMostTheCapAndClosesOnlyItsOwn) {
  PluginApp a;
  auto res = plugins::resources(a.app());
  const auto items = json::parse(R"([{"id": "x", "text": "X"}])");
  std::vector<json::value> rids;
  for (std::size_t i = 0; i < plugins::Resources::kMaxPerWindow; ++i) {
    auto rid = a.call("plugin:menu|new", {{"items", items}}, "popup");
    ASSERT_TRUE(rid) << i << ": " << rid.error();
    rids.push_back(*rid);
  }
  EXPECT_EQ(res->held("popup"), plugins::Resources::kMaxPerWindow);
  auto over = a.call("plugin:menu|new", {{"items", items}}, "popup");
  ASSERT_FALSE(over);
  // The text spells out the cap, so changing `kMaxPerWindow` means changing this string too.
  EXPECT_EQ(over.error(), "window \"popup\" holds 128 native resources already; close one before making another");
  EXPECT_EQ(res->held("popup"), plugins::Resources::kMaxPerWindow);

  // The cap is each window's own: the builder's page still makes its store.
  auto store = a.call("plugin:store|load", {{"path", "settings.json"}}, "main");
  ASSERT_TRUE(store) << store.error();
  // Stores share the count with menus: one loaded store is one held resource.
  EXPECT_EQ(res->held("main"), 1u);

  // A page closes only what its window made.
  EXPECT_FALSE(a.call("plugin:resources|close", {{"rid", rids[0]}}, "main"));
  EXPECT_FALSE(a.call("plugin:resources|close", {{"rid", *store}}, "popup"));
  ASSERT_TRUE(a.call("plugin:resources|close", {{"rid", rids[0]}}, "popup"));
  // Closing one brought the popup to one below the cap, so exactly this one more fits.
  EXPECT_TRUE(a.call("plugin:menu|new", {{"items", items}}, "popup"));
}

// Autostart is a property list in the user's LaunchAgents folder, and the state is the presence of
// that file: enabling writes it, disabling deletes it. The path lies under the simulated root, so
// the real home folder is not touched. The file is parsed with libplist instead of compared as
// text, which leaves its layout free.
TEST(Autostart, PerUserLaunchAgent) {
  PluginApp a;
  fs::path agent = a.root() / "Users/me/Library/LaunchAgents/com.vellumkite.app.plist";
  EXPECT_EQ(*a.call("plugin:autostart|is_enabled"), false);
  ASSERT_TRUE(a.call("plugin:autostart|enable"));
  EXPECT_EQ(*a.call("plugin:autostart|is_enabled", {}, "popup"), true);
  std::string xml = read_text(agent);
  plist_t root = nullptr;
  plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
  // `root` was set to null before parsing, so this stops the test on unreadable XML before the
  // nodes are used.
  ASSERT_NE(root, nullptr);
  char* label = nullptr;
  // libplist hands out a newly allocated copy of the string, which the caller must free; the node
  // itself stays part of the tree.
  plist_get_string_val(plist_dict_get_item(root, "Label"), &label);
  EXPECT_STREQ(label, "com.vellumkite.app");
  plist_t args = plist_dict_get_item(root, "ProgramArguments");
  // The program is started without further arguments.
  ASSERT_EQ(plist_array_get_size(args), 1u);
  char* program = nullptr;
  plist_get_string_val(plist_array_get_item(args, 0), &program);
  EXPECT_STREQ(program, "/Applications/Vellumkite.app/Contents/MacOS/vellumkite");
  uint8_t run_at_load = 0;
  // launchd starts the agent at login because of this key; without it the file would just be
  // loaded.
  plist_get_bool_val(plist_dict_get_item(root, "RunAtLoad"), &run_at_load);
  EXPECT_EQ(run_at_load, 1);
  free(label);
  free(program);
  plist_free(root);

  ASSERT_TRUE(a.call("plugin:autostart|disable"));
  EXPECT_FALSE(fs::exists(agent));
  EXPECT_EQ(*a.call("plugin:autostart|is_enabled"), false);
  // Disabling twice is not an error, so a page needn't ask for the state first.
  EXPECT_TRUE(a.call("plugin:autostart|disable"));  // already off
}

}  // namespace
}  // namespace vk::test

// `replace_file` goes through a neighbour named like the file plus ".tmp". Here a symbolic link to
// another file waits at that name, and writing through it would overwrite "outside.txt". The call
// must fail and leave both files as they were.
TEST(Files, ReplacingNeverWritesThroughALinkAtTheTemporaryName) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test runs going on at the same time apart; the folder is
  // cleared first in case an earlier run with the same id left it behind.
  fs::path dir = fs::temp_directory_path() / ("vk-replace-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  vk::test::write_text(dir / "outside.txt", "keep");
  vk::test::write_text(dir / "settings.json", "{}");
  fs::create_symlink(dir / "outside.txt", dir / "settings.json.tmp");

  auto replaced = vk::replace_file(dir / "settings.json", R"({"a":1})");
  EXPECT_FALSE(replaced);
  EXPECT_EQ(vk::test::read_text(dir / "outside.txt"), "keep");
  EXPECT_EQ(vk::test::read_text(dir / "settings.json"), "{}");

  // Without the link the file is replaced.
  fs::remove(dir / "settings.json.tmp");
  ASSERT_TRUE(vk::replace_file(dir / "settings.json", R"({"a":1})"));
  EXPECT_EQ(vk::test::read_text(dir / "settings.json"), R"({"a":1})");
  fs::remove_all(dir);
}
