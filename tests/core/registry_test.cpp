/*
 * Drives the command table, argument decoding, backup and copy commands and window grants, mostly
 * through a simulated application. A test usually builds a SimApp, passes a command name and a
 * JSON object to call(), and compares either the returned value or the exact error text. The
 * expected texts, counts and key orders are spelled out in tables here, so a deliberate change to
 * a command's name, keys or wording has to be made in both places. The Decoders tests skip the
 * application and call the decoding functions directly.
 */
#include "core/registry.h"

#include <iterator>

#include <gtest/gtest.h>

#include <map>
#include <set>

#include <boost/json.hpp>

#include "files.h"
#include "sim_app.h"

namespace json = boost::json;
using vk::test::SimApp;

namespace {

// Parses a JSON literal into the argument object that call() takes. Malformed text makes
// json::parse throw, so a typo in a table fails its test instead of quietly sending something
// else.
json::object obj(std::string_view text) { return json::parse(text).as_object(); }

TEST(CommandNames, RegistryHoldsFortyThreeCommandsOfEightToThirtyBytes) {
  auto names = vk::core::command_names();
  ASSERT_EQ(names.size(), 43u);
  // A set drops duplicates, so a second size of 43 proves that no name is listed twice.
  std::set<std::string_view> unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), 43u);
  // Both limits are reached by real names: quit_app has 8 bytes and open_settings_screen_recording
  // has 30.
  for (auto n : names) {
    EXPECT_GE(n.size(), 8u) << n;
    EXPECT_LE(n.size(), 30u) << n;
  }
}

TEST(CommandNames, MatchingIsExactBytes) {
  struct Case {
    // A std::string rather than a C string, because one case carries a NUL as its ninth byte, and
    // a const char* would end before it and match the real quit_app.
    std::string name;
    bool known;
  };
  // The near misses differ in case, by a space on either side, by one byte too few or by one too
  // many. Two of them have 31 bytes, one more than the longest command, so they also cover input
  // beyond the table's length limit.
  const Case cases[] = {
      {"quit_app", true},
      {"open_settings_screen_recording", true},
      {"Quit_app", false},
      {"QUIT_APP", false},
      {"quit_app ", false},
      {" quit_app", false},
      {"", false},
      {"quit_ap", false},
      {std::string(31, 'a'), false},
      {"open_settings_screen_recordingX", false},
      {std::string("quit_app\0", 9), false},
  };
  for (const auto& c : cases) EXPECT_EQ(vk::core::is_command(c.name), c.known) << c.name;
}

TEST(Dispatch, UnknownNamesAreAnsweredByTheShell) {
  SimApp sim;
  // The name goes into the answer unchanged: the trailing space of the second one stays, and the
  // empty one gives two spaces in a row between Command and not found.
  for (std::string name : {std::string("Quit_app"), std::string("quit_app "), std::string(), std::string(31, 'x')}) {
    auto r = sim.call(name);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "Command " + name + " not found");
  }
}

// The rejection texts of argument decoding, exactly as the page sees them.
TEST(Dispatch, ArgumentErrors) {
  SimApp sim;
  struct Case {
    const char* cmd;
    const char* args;
    const char* error;
  };
  // Each text names the top-level key that failed, then the reason. A fault inside an array is
  // still reported under the array's key, without its position: an item lacking its label is
  // reported under items. Byte lists tell two faults apart: 256 and -1 are integers out of range
  // and give an invalid value, while 1.5 is not an integer and gives an invalid type.
  const Case cases[] = {
      {"set_tray_visible", "{}",
       "invalid args `visible` for command `set_tray_visible`: command set_tray_visible missing required key visible"},
      {"set_tray_visible", R"({"visible":null})",
       "invalid args `visible` for command `set_tray_visible`: invalid type: null, expected a boolean"},
      {"set_tray_visible", R"({"visible":"true"})",
       "invalid args `visible` for command `set_tray_visible`: invalid type: string \"true\", expected a boolean"},
      {"launch_app", R"({"bundleId":5})",
       "invalid args `bundleId` for command `launch_app`: invalid type: integer `5`, expected a string"},
      {"present_popup", R"({"width":"wide","height":1,"radius":2})",
       "invalid args `width` for command `present_popup`: invalid type: string \"wide\", expected f64"},
      {"present_popup", R"({"width":300,"height":true})",
       "invalid args `height` for command `present_popup`: invalid type: boolean `true`, expected f64"},
      {"present_popup", R"({"width":300,"height":200,"radius":2,"placement":7})",
       "invalid args `placement` for command `present_popup`: invalid type: integer `7`, expected a string"},
      // The first failing key wins, even when later keys are missing too.
      {"rename_dock_tile", R"({"id":[1]})",
       "invalid args `id` for command `rename_dock_tile`: invalid type: sequence, expected a string"},
      {"pin_folder_to_dock", R"({"id":"f_1","name":"A","png":"iVBORw0KGgo="})",
       "invalid args `png` for command `pin_folder_to_dock`: invalid type: string \"iVBORw0KGgo=\", expected a sequence"},
      {"pin_folder_to_dock", R"({"id":"f_1","name":"A","png":[1,256]})",
       "invalid args `png` for command `pin_folder_to_dock`: invalid value: integer `256`, expected u8"},
      {"pin_folder_to_dock", R"({"id":"f_1","name":"A","png":[-1]})",
       "invalid args `png` for command `pin_folder_to_dock`: invalid value: integer `-1`, expected u8"},
      {"pin_folder_to_dock", R"({"id":"f_1","name":"A","png":[1.5]})",
       "invalid args `png` for command `pin_folder_to_dock`: invalid type: floating point `1.5`, expected u8"},
      {"pin_folder_to_dock", R"({"id":"f_1","name":"A","png":[1],"restart":"no"})",
       "invalid args `restart` for command `pin_folder_to_dock`: invalid type: string \"no\", expected a boolean"},
      {"set_hover_open", R"({"enabled":true,"items":[{"id":"f_1"}]})",
       "invalid args `items` for command `set_hover_open`: missing field `label`"},
      {"set_hover_open", R"({"enabled":true,"items":[3]})",
       "invalid args `items` for command `set_hover_open`: invalid type: integer `3`, expected struct HoverItem"},
      {"set_tray_labels", R"({"open":"O","newFolder":"N","settings":"S","share":"Sh"})",
       "invalid args `quit` for command `set_tray_labels`: command set_tray_labels missing required key quit"},
      {"set_window_size_animated", R"({"width":1,"height":2,"minWidth":{}})",
       "invalid args `minWidth` for command `set_window_size_animated`: invalid type: map, expected f64"},
  };
  for (const auto& c : cases) {
    auto r = sim.call(c.cmd, obj(c.args));
    // Stops at the first call that unexpectedly succeeds, because there is no error to read after
    // it. A wrong text alone is only an EXPECT failure, so the remaining cases still run.
    ASSERT_FALSE(r.ok()) << c.cmd << " " << c.args;
    EXPECT_EQ(r.error(), c.error);
  }
}

// Each command's JSON keys in decoding order: an empty payload names the first
// required one; with every key given a wrong type, the first key is reported.
TEST(Dispatch, EveryCommandDecodesItsKeysInTableOrder) {
  SimApp sim;
  // The map's own order is by command name and has no meaning here; the order inside each vector
  // is what gets checked. Only keys that must be present belong in a list, since every one of them
  // is expected to be reported when absent. That is why the optional restart of pin_folder_to_dock
  // is not there.
  const std::map<std::string_view, std::vector<std::string_view>> keys = {
      {"launch_app", {"bundleId"}},
      {"present_popup", {"width", "height", "radius"}},
      {"set_dock_icon", {"pngBase64"}},
      {"set_hover_open", {"enabled", "items"}},
      {"show_share_sheet", {"url"}},
      {"set_popup_on_top", {"on"}},
      {"rename_dock_tile", {"id", "name"}},
      {"set_tray_visible", {"visible"}},
      {"open_folder_popup", {"id"}},
      {"set_tray_labels", {"open", "newFolder", "settings", "share", "quit"}},
      {"set_popup_detached", {"on"}},
      {"pin_folder_to_dock", {"id", "name", "png"}},
      {"set_backdrop_capture", {"enabled"}},
      {"get_application_icon", {"path"}},
      {"set_tray_folder_mode", {"enabled"}},
      {"persist_backup_write", {"data"}},
      {"persist_keep_copy", {"data"}},
      {"picture_put", {"bytes"}},
      {"picture_paths", {"refs"}},
      {"set_popup_keep_on_top", {"on"}},
      {"set_window_appearance", {"dark"}},
      {"unpin_folder_from_dock", {"id"}},
      {"set_window_size_animated", {"width", "height", "minWidth"}},
  };
  for (auto& [cmd, list] : keys) {
    // Guards against a misspelt command in the table, which would otherwise fail later with the
    // shell's not found text and look like a decoding fault.
    ASSERT_TRUE(vk::core::is_command(cmd)) << cmd;
    json::object args;
    // Grows the payload one key at a time. For set_window_size_animated the empty object must
    // report width, then width alone must report height, and width with height must report
    // minWidth. The loop ends before the complete payload is sent, so the commands are not meant
    // to run here.
    for (std::size_t i = 0; i < list.size(); ++i) {
      // Missing: the key at position i, after the ones before it were given.
      auto r = sim.call(cmd, args);
      ASSERT_FALSE(r.ok()) << cmd;
      EXPECT_EQ(r.error(), "invalid args `" + std::string(list[i]) + "` for command `" + std::string(cmd) +
                               "`: command " + std::string(cmd) + " missing required key " + std::string(list[i]));
      // Give it a value of its own type for the next round.
      std::string_view k = list[i];
      // The type is picked by key name, with a string as the default, so a new required key of
      // another type needs a branch here when further keys follow it. The value given in a list's
      // last round is never sent, which is why bytes and refs can take the default.
      if (k == "width" || k == "height" || k == "radius" || k == "minWidth") {
        args[k] = 1.5;
      } else if (k == "enabled" || k == "on" || k == "visible" || k == "dark") {
        args[k] = false;
      } else if (k == "items") {
        args[k] = json::array{};
      } else if (k == "png") {
        args[k] = json::array{1};
      } else {
        args[k] = "x";
      }
    }
  }
}

// Arguments a page sends decode exactly as their JSON reads, whatever lists
// of small numbers the bridge sets aside on the way (an empty list of Dock
// folders was read as a map, so the native side kept the last one).
TEST(Dispatch, ArgumentsSentByAPageDecodeAsTheirJson) {
  // Builds a list of 2000 zeros: one in the opening text and 1999 from the loop.
  std::string zeros = "[0";
  for (int i = 1; i < 2000; ++i) zeros += ",0";
  zeros += "]";
  const std::pair<std::string, std::string> cases[] = {
      {"set_hover_open", R"({"enabled":false,"items":[]})"},
      {"set_hover_open", R"({"enabled":false,"items":[3]})"},
      {"set_hover_open", R"({"enabled":false,"items":[["f_1","A"]]})"},
      {"rename_dock_tile", R"({"id":[1],"name":"A"})"},
      {"picture_paths", R"({"refs":[]})"},
      {"pin_folder_to_dock", R"({"id":"f_1","png":[]})"},
      {"pin_folder_to_dock", R"({"id":"f_1","png":[1,2]})"},
      {"pin_folder_to_dock", R"({"id":"f_1","png":)" + zeros + "}"},
  };
  for (const auto& [cmd, args] : cases) {
    // A new application for each case keeps the effects of one command away from the next. Within
    // a case both routes share the application, and the sent message goes first.
    SimApp sim;
    // The same argument text takes two routes: inside a complete message with id and cmd, as a
    // page sends it, and parsed by obj() and handed straight to call().
    auto sent = sim.call_sent(R"({"id":1,"cmd":")" + cmd + R"(","args":)" + args + "}");
    auto plain = sim.call(cmd, obj(args));
    // The outcomes must agree before either side is read, as the value exists only on success and
    // the error only on failure. When they differ, the message prints the error of whichever side
    // failed.
    ASSERT_EQ(sent.ok(), plain.ok()) << cmd << " " << args.substr(0, 60) << ": " << (sent.ok() ? plain.error() : sent.error());
    if (sent.ok()) {
      EXPECT_EQ(*sent, *plain) << cmd << " " << args.substr(0, 60);
    } else {
      EXPECT_EQ(sent.error(), plain.error()) << cmd << " " << args.substr(0, 60);
    }
  }
}

TEST(Dispatch, WellFormedArgumentsReachTheCommand) {
  SimApp sim;
  // Numbers given as integers, absent or null optionals, and extra keys all
  // decode; the answer then comes from the command itself.
  auto r = sim.call("persist_backup_write", obj(R"({"data":"{\"a\":1}","extra":[1,2]})"));
  ASSERT_TRUE(r.ok()) << r.error();
  // Reading back through the second command shows that the data string was stored as text, and
  // that the unknown key extra did not get in the way.
  auto back = sim.call("persist_backup_read");
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back->as_string(), "{\"a\":1}");

  auto v = sim.call("get_app_version");
  ASSERT_TRUE(v.ok());
  // Written out here, while the AppVersion test compares with VK_VERSION, so a version change has
  // to be made on this line too.
  EXPECT_EQ(v->as_string(), "1.0.18");
}

TEST(Dispatch, AFailedBackupWriteLeavesNoTemporaryBehind) {
  SimApp sim;
  auto dir = *sim.app().data_dir();
  // A folder where the backup goes: the new text cannot be renamed into place.
  std::filesystem::create_directories(dir / "persist-backup.json" / "inside");
  // A rename cannot replace a directory that has something in it, so this write fails at its last
  // step, after the new text has been prepared.
  auto r = sim.call("persist_backup_write", obj(R"({"data":"{\"a\":1}"})"));
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(std::filesystem::exists(dir / "persist-backup.json.tmp"));
  // The failed write must also leave what stood in its way untouched.
  EXPECT_TRUE(std::filesystem::exists(dir / "persist-backup.json" / "inside"));
}

TEST(Dispatch, TheSameDocumentKeptTwiceInARowIsOneCopy) {
  SimApp sim;
  auto first = sim.call("persist_keep_copy", obj(R"({"data":"damaged","reason":"repaired"})"));
  auto second = sim.call("persist_keep_copy", obj(R"({"data":"damaged","reason":"repaired"})"));
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(second.ok()) << second.error();
  // The second call succeeds and answers with the name of the copy already there, so a caller
  // cannot tell that nothing new was written.
  EXPECT_EQ(first->as_string(), second->as_string());
  auto dir = *sim.app().data_dir() / "persist-copies";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST(Dispatch, KeptCopiesOfTheStoredDocumentNeverReplaceEachOther) {
  SimApp sim;
  std::vector<std::string> names;
  for (int i = 0; i < 7; ++i) {
    // Within the raw string the \n is a JSON escape, so the decoded reason holds a real line
    // break. Keeping the copy must still succeed.
    auto r = sim.call("persist_keep_copy", obj(R"({"data":"copy )" + std::to_string(i) + R"(","reason":"bad\nline"})"));
    ASSERT_TRUE(r.ok()) << r.error();
    names.emplace_back(r->as_string());
  }
  // Seven different names are required even though two of the copies are gone by now, so a later
  // copy does not take over the name of a removed one.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 7u);
  auto dir = *sim.app().data_dir() / "persist-copies";
  std::set<std::string> texts;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    texts.insert(vk::test::read_text(e.path()));
  }
  // Only the five newest remain: of copies 0 to 6, the first two were dropped. Directory order is
  // unspecified, hence the comparison as sets.
  EXPECT_EQ(texts, (std::set<std::string>{"copy 2", "copy 3", "copy 4", "copy 5", "copy 6"}));
}

// These decoders return two layers: the outer result says whether decoding worked, the inner
// optional whether a value was given. Hence the double dereference below. A null counts as absent
// here, whereas the required visible of set_tray_visible rejects it, and the integer 3 comes out
// as the double 3.0.
TEST(Decoders, OptionalArgumentsAbsentOrNullHaveNoValue) {
  using namespace vk::core::args;
  auto a = obj(R"({"restart":null,"floatX":3,"placement":"tray"})");
  auto restart = opt_bool(a, "restart", "c");
  ASSERT_TRUE(restart.ok());
  EXPECT_FALSE(restart->has_value());
  auto missing = opt_bool(a, "nope", "c");
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing->has_value());
  auto fx = opt_num(a, "floatX", "c");
  ASSERT_TRUE(fx.ok());
  EXPECT_EQ(**fx, 3.0);
  auto p = opt_str(a, "placement", "c");
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(**p, "tray");
}

TEST(Decoders, ByteArrayKeepsEveryValue) {
  using namespace vk::core::args;
  // Covers both ends of the range and the step from 127 to 128, where a signed byte would turn
  // negative.
  auto a = obj(R"({"png":[0,1,127,128,255]})");
  auto bytes = req_bytes(a, "png", "pin_folder_to_dock");
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{0, 1, 127, 128, 255}));
}

TEST(Grants, ShellCommandsNeedAGrantForTheCallingWindow) {
  SimApp sim;
  // Granted to main and popup, refused for share-anchor and for keys outside the set.
  auto denied = sim.call("plugin:window|show", {}, "share-anchor");
  // The third argument of call() is the label of the window that asks, and the grant is looked up
  // for that window and command together.
  ASSERT_FALSE(denied.ok());
  EXPECT_EQ(denied.error(), "plugin:window|show not allowed");
  auto spawn = sim.call("plugin:shell|spawn", {}, "popup");
  ASSERT_FALSE(spawn.ok());
  EXPECT_EQ(spawn.error(), "plugin:shell|spawn not allowed");
  // The size is fixed so that a grant added or lost by accident is noticed; a deliberate change
  // must update it.
  EXPECT_EQ(sim.app().config().granted_commands.size(), 133u);
  EXPECT_TRUE(sim.app().config().is_granted("main", "plugin:store|keep_copy"));
  EXPECT_TRUE(sim.app().config().is_granted("popup", "plugin:store|set"));
  EXPECT_FALSE(sim.app().config().is_granted("share-anchor", "plugin:store|set"));
}

}  // namespace
