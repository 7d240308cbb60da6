/*
 * Tests the key-value store that pages keep in JSON files in the data directory, from its commands
 * down to the bytes on disk. `load` opens a file and returns a rid, which the other commands take;
 * `set` changes the store in memory, and the file follows after a quiet spell, on an explicit
 * save, or on exit and restart. Most tests therefore change a store, let the loop run or force a
 * save, and then read the file. Saving writes a ".tmp" neighbour and renames it over the file, so
 * a changed inode number serves as the sign of a write.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>

#include "files.h"
#include "plugin_app.h"

namespace vk::test {
namespace {

namespace json = boost::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The names of the copies of "persist.json" moved aside in `dir`.
std::vector<std::string> copies_aside(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    auto name = e.path().filename().string();
    // Matches by prefix, because whatever follows "corrupt" differs between copies.
    if (name.starts_with("persist.json.corrupt")) out.push_back(name);
  }
  // A directory is listed in no particular order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

// Tells a replaced file from an untouched one: a rename brings in a file with its own inode, while
// an unchanged file keeps its number. A file that can't be examined gives 0.
ino_t inode(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return 0;
  return st.st_ino;
}

// Opens a store and returns its rid. A failure is recorded with EXPECT because gtest's ASSERT
// macros can't be used in a function that returns a value; the caller then goes on with 0.
std::uint64_t load(PluginApp& a, std::string_view path = "persist.json", std::string_view window = "main") {
  auto rid = a.call("plugin:store|load", {{"path", path}}, window);
  EXPECT_TRUE(rid) << (rid ? "" : rid.error());
  return rid ? rid->to_number<std::uint64_t>() : 0;
}

// Sets one key and passes a refusal on as a Status with the command's own text, so that callers
// can wrap the call in ASSERT_TRUE.
Status set(PluginApp& a, std::uint64_t rid, std::string_view key, json::value v, std::string_view window = "main") {
  auto r = a.call("plugin:store|set", {{"rid", rid}, {"key", key}, {"value", v}}, window);
  if (!r) return err(r.error());
  return {};
}

// Changes are gathered: each one restarts the wait, and the file is written once when it runs out.
// The changes come at 0, 40 and 80 ms. At 120 ms, 40 ms after the last, there must be no file; at
// 270 ms, 190 ms after the last, there must be one. A different default wait has to stay between
// those limits or the times here must change.
TEST(Store, SavesOnceAfterTheLastChangeOfABurst) {
  PluginApp a;
  auto rid = load(a);
  fs::path file = a.data_dir() / "persist.json";
  ASSERT_TRUE(set(a, rid, "a", 1));
  a.run_for(40ms);
  ASSERT_TRUE(set(a, rid, "b", 2));
  a.run_for(40ms);
  ASSERT_TRUE(set(a, rid, "c", 3));
  a.run_for(40ms);
  // 120 ms after the first change, but each change restarts the wait.
  EXPECT_FALSE(fs::exists(file));
  a.run_for(150ms);
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(json::parse(read_text(file)), json::parse(R"({"a":1,"b":2,"c":3})"));
  // Quiet afterwards: no further write (a write renames a new file in).
  auto first = inode(file);
  // Longer than the spell that was enough for the first write, so a second one would have shown
  // up.
  a.run_for(250ms);
  EXPECT_EQ(inode(file), first);
  // The next burst gives exactly one more write.
  ASSERT_TRUE(set(a, rid, "a", 10));
  ASSERT_TRUE(set(a, rid, "a", 11));
  a.run_for(200ms);
  // Both changes of this burst are in the new file, which holds 11, the later value.
  EXPECT_NE(inode(file), first);
  EXPECT_EQ(json::parse(read_text(file)).at("a"), 11);
  // The temporary was renamed, not copied, so nothing remains under its name.
  EXPECT_FALSE(fs::exists(a.data_dir() / "persist.json.tmp"));
}

// A save either replaces the file as a whole or leaves the old one alone. A folder at the
// temporary name makes the write fail; after its removal the same change is saved without being
// set again, so a failed save must not lose what is in memory.
TEST(Store, ReplacesTheFileAtomicallyAndKeepsItWhenWritingFails) {
  PluginApp a;
  fs::path file = a.data_dir() / "persist.json";
  {
    // The stream is a temporary, so the text is flushed and the file closed at the end of this
    // statement, before the store reads it.
    std::ofstream(file) << R"({"keep":"old"})";
  }
  auto rid = load(a);
  auto got = a.call("plugin:store|get", {{"rid", rid}, {"key", "keep"}});
  ASSERT_TRUE(got);
  // `get` answers with a pair, the value and whether the key exists, which keeps a stored null
  // apart from a missing key.
  EXPECT_EQ(*got, json::parse(R"(["old", true])"));

  // The temporary file cannot be written: the old file stays as it was.
  fs::create_directory(a.data_dir() / "persist.json.tmp");
  ASSERT_TRUE(set(a, rid, "keep", "new"));
  auto saved = a.call("plugin:store|save", {{"rid", rid}});
  EXPECT_FALSE(saved);
  EXPECT_EQ(read_text(file), R"({"keep":"old"})");

  // Once it can be written, the new file replaces the old one by rename.
  fs::remove(a.data_dir() / "persist.json.tmp");
  auto before = inode(file);
  ASSERT_TRUE(a.call("plugin:store|save", {{"rid", rid}}));
  EXPECT_NE(inode(file), before);
  EXPECT_EQ(json::parse(read_text(file)), json::parse(R"({"keep":"new"})"));
  EXPECT_FALSE(fs::exists(a.data_dir() / "persist.json.tmp"));
}

// A change still waiting to be written must reach the file before the program goes away, by either
// route. Neither half runs the loop for the usual wait, so the write can't be put down to the
// timer.
TEST(Store, ExitAndRestartWriteThePendingChange) {
  {
    PluginApp a;
    auto rid = load(a);
    ASSERT_TRUE(set(a, rid, "last", "change"));
    fs::path file = a.data_dir() / "persist.json";
    // Confirms that the change was still pending, so that the exit must have written it.
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(a.call("plugin:process|exit", {{"code", 3}}));
    EXPECT_TRUE(a.runtime().loop().stopped());
    EXPECT_EQ(a.runtime().loop().exit_code(), 3);
    EXPECT_EQ(json::parse(read_text(file)), json::parse(R"({"last":"change"})"));
  }
  {
    // Filled by the restart hook with the file as it is at that moment. Reading it after the call
    // instead would not show whether the write came before the hook.
    std::string seen_at_restart;
    PluginApp::Options opts;
    fs::path file;
    // The hook captures `file` by reference because the path isn't known yet: the data directory
    // comes from the app, which is built with these options.
    opts.restart = [&](shell::App& app) {
      seen_at_restart = read_text(file);
      // Ends the simulated program where a real restart would replace it.
      app.exit(0);
    };
    PluginApp a(opts);
    file = a.data_dir() / "persist.json";
    auto rid = load(a);
    ASSERT_TRUE(set(a, rid, "last", "before restart"));
    ASSERT_TRUE(a.call("plugin:process|restart"));
    EXPECT_EQ(json::parse(seen_at_restart), json::parse(R"({"last":"before restart"})"));
  }
}

// Loading the same file from two windows gives the same rid, hence one set of values: what "main"
// sets the popup can read at once, with no save in between.
TEST(Store, BothPagesShareOneStorePerFile) {
  PluginApp a;
  auto main_rid = load(a, "persist.json", "main");
  auto popup_rid = load(a, "persist.json", "popup");
  EXPECT_EQ(main_rid, popup_rid);
  auto got = a.call("plugin:store|get_store", {{"path", "persist.json"}}, "popup");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->to_number<std::uint64_t>(), main_rid);
  // `get_store` looks up an open store and doesn't open one; a file that nobody has loaded gives
  // null.
  EXPECT_EQ(*a.call("plugin:store|get_store", {{"path", "other.json"}}, "popup"), json::value(nullptr));

  ASSERT_TRUE(set(a, main_rid, "vellumkite-state", "{\"version\":6}", "main"));
  auto seen = a.call("plugin:store|get", {{"rid", popup_rid}, {"key", "vellumkite-state"}}, "popup");
  ASSERT_TRUE(seen);
  // The value was a string that happens to contain JSON, and it comes back as that string, not as
  // a parsed object.
  EXPECT_EQ(*seen, json::parse(R"(["{\"version\":6}", true])"));
  // Another file is another store.
  auto other = load(a, "other.json", "popup");
  EXPECT_NE(other, main_rid);
  EXPECT_EQ(*a.call("plugin:store|length", {{"rid", other}}, "popup"), 0);
}

// Runs the commands against one store and compares their answers as parsed JSON, then checks how
// reload, reset and clear treat saved and unsaved data.
TEST(Store, Commands) {
  PluginApp a;
  auto rid = load(a);
  ASSERT_TRUE(set(a, rid, "x", 1));
  ASSERT_TRUE(set(a, rid, "y", json::parse(R"({"deep":[1,2]})")));
  struct Case {
    const char* cmd;
    json::object extra;
    const char* expect;
  };
  // The order matters, because the cases share the store: the first `delete` finds "x" and answers
  // true, the second finds nothing and answers false, and the last `keys` sees "y" alone.
  const Case cases[] = {
      {"get", {{"key", "y"}}, R"([{"deep":[1,2]}, true])"},
      {"get", {{"key", "missing"}}, "[null, false]"},
      {"has", {{"key", "x"}}, "true"},
      {"has", {{"key", "missing"}}, "false"},
      {"keys", {}, R"(["x","y"])"},
      {"values", {}, R"([1, {"deep":[1,2]}])"},
      {"entries", {}, R"([["x",1],["y",{"deep":[1,2]}]])"},
      {"length", {}, "2"},
      {"delete", {{"key", "x"}}, "true"},
      {"delete", {{"key", "x"}}, "false"},
      {"keys", {}, R"(["y"])"},
  };
  for (const auto& c : cases) {
    json::object args = c.extra;
    args["rid"] = rid;
    auto r = a.call(std::string("plugin:store|") + c.cmd, args);
    ASSERT_TRUE(r) << c.cmd << ": " << r.error();
    EXPECT_EQ(*r, json::parse(c.expect)) << c.cmd;
  }
  // reload drops unsaved changes; reset and clear empty the store.
  ASSERT_TRUE(a.call("plugin:store|save", {{"rid", rid}}));
  ASSERT_TRUE(set(a, rid, "unsaved", true));
  ASSERT_TRUE(a.call("plugin:store|reload", {{"rid", rid}}));
  // The file was saved with "y" in it, so reading it again brings back that key and forgets
  // "unsaved".
  EXPECT_EQ(*a.call("plugin:store|keys", {{"rid", rid}}), json::parse(R"(["y"])"));
  ASSERT_TRUE(a.call("plugin:store|reset", {{"rid", rid}}));
  EXPECT_EQ(*a.call("plugin:store|length", {{"rid", rid}}), 0);
  ASSERT_TRUE(set(a, rid, "z", 1));
  ASSERT_TRUE(a.call("plugin:store|clear", {{"rid", rid}}));
  EXPECT_EQ(*a.call("plugin:store|length", {{"rid", rid}}), 0);
  a.run_for(200ms);
  // Clearing is a change like any other and is written after the wait; an empty store becomes an
  // empty object and the file isn't deleted.
  EXPECT_EQ(read_text(a.data_dir() / "persist.json"), "{}");
}

// A store is named by a bare file name: "./x.json" is refused even though it points into the data
// directory. Wrong argument types and unknown rids must give errors that name the argument and
// command, or the rid.
TEST(Store, RefusesBadPathsAndArguments) {
  PluginApp a;
  for (const char* path : {"", "../escape.json", "sub/../../x.json", "/etc/passwd", "./x.json"}) {
    auto r = a.call("plugin:store|load", {{"path", path}});
    EXPECT_FALSE(r) << path;
  }
  EXPECT_FALSE(a.call("plugin:store|load", {{"path", 7}}));
  auto rid = load(a);
  auto r = a.call("plugin:store|get", {{"rid", rid}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "invalid args `key` for command `plugin:store|get`: expected a string");
  r = a.call("plugin:store|get", {{"rid", 9999}, {"key", "a"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "store 9999 not found");
}

// A file that can't be parsed doesn't stop the page: the load succeeds with an empty store, and
// the old bytes are kept under another name so that the next save can't overwrite them.
TEST(Store, AFileThatIsNotAnObjectIsKeptAside) {
  PluginApp a;
  fs::path file = a.data_dir() / "persist.json";
  {
    std::ofstream(file) << "{ not json";
  }
  auto rid = load(a);
  EXPECT_EQ(*a.call("plugin:store|length", {{"rid", rid}}), 0);
  auto aside = copies_aside(a.data_dir());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(read_text(a.data_dir() / aside[0]), "{ not json");
}

// Writes seven files, "[0]" to "[6]", and has each read as a store. They are valid JSON but
// arrays, which a store can't be made from, so each is moved aside. With five copies kept, the two
// oldest, "[0]" and "[1]", must be gone.
TEST(Store, CopiesKeptAsideNeverReplaceEachOtherAndOnlyTheNewestFiveStay) {
  PluginApp a;
  fs::path file = a.data_dir() / "persist.json";
  for (int i = 0; i < 7; ++i) {
    std::ofstream(file) << "[" << i << "]";
    ASSERT_TRUE(a.call("plugin:store|load", {{"path", "persist.json"}}));
    // The next load reads the file again.
    auto rid = *a.call("plugin:store|load", {{"path", "persist.json"}});
    ASSERT_TRUE(a.call("plugin:store|reload", {{"rid", rid}}));
  }
  auto aside = copies_aside(a.data_dir());
  std::vector<std::string> texts;
  // Compares contents instead of names, so the test doesn't depend on how the copies are numbered
  // or dated.
  for (const auto& name : aside) texts.push_back(read_text(a.data_dir() / name));
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"[2]", "[3]", "[4]", "[5]", "[6]"}));
}

// The texts of the copies in "<data dir>/persist-copies", oldest first by name.
std::vector<std::string> kept_copies(PluginApp& a) {
  std::vector<std::string> names;
  fs::path dir = a.data_dir() / "persist-copies";
  // The folder is missing until the first copy is made, which counts as no copies.
  if (!fs::is_directory(dir)) return {};
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::vector<std::string> out;
  for (const auto& n : names) out.push_back(read_text(dir / n));
  return out;
}

// `keep_copy` writes the value of one key to its own file and answers with the file's name. The
// same text gives the same name again and no second file, so pages may ask for a copy whenever
// they meet the value.
TEST(Store, KeepsACopyOfAStoredValueBesideTheStoreOncePerText) {
  PluginApp a;
  auto rid = load(a);
  ASSERT_TRUE(set(a, rid, "doc", "{\"state\": broken"));
  ASSERT_TRUE(set(a, rid, "value", json::parse(R"({"a":[1,2]})")));
  auto keep = [&](std::string_view key) { return a.call("plugin:store|keep_copy", {{"rid", rid}, {"key", key}}); };
  auto name = keep("doc");
  ASSERT_TRUE(name) << name.error();
  EXPECT_TRUE(name->as_string().starts_with("persist-"));
  // The same text met again (the other page, the next start) is the same copy.
  auto again = keep("doc");
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, *name);
  ASSERT_TRUE(keep("value"));
  // Three successful calls left two files. The string is written as it is, without quotes or
  // escapes, even though it's broken JSON; the object is written as JSON text.
  EXPECT_EQ(kept_copies(a), (std::vector<std::string>{"{\"state\": broken", R"({"a":[1,2]})"}));
  EXPECT_FALSE(keep("absent"));
}

// A plain file sits where the folder should be. The call must fail with an error naming that path,
// and the file in the way must stay as it is.
TEST(Store, NoCopyWhenTheCopiesFolderIsAFile) {
  PluginApp a;
  auto rid = load(a);
  ASSERT_TRUE(set(a, rid, "doc", "text"));
  { std::ofstream(a.data_dir() / "persist-copies") << "in the way"; }
  auto r = a.call("plugin:store|keep_copy", {{"rid", rid}, {"key", "doc"}});
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("persist-copies"), std::string::npos) << r.error();
  EXPECT_EQ(read_text(a.data_dir() / "persist-copies"), "in the way");
}

void write_text(const fs::path& p, std::string_view text) {
  // Makes the parents first, so that tests can name deep paths in an empty directory.
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Every entry under `root` (links not followed): its kind, and a file's
// text or a link's target.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  // Keyed by relative path, so comparing two maps shows entries that appeared, went missing,
  // changed their kind or changed their content.
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    auto rel = fs::relative(it->path(), root).string();
    // Links are tested first because the other checks follow them: a link to a folder would be
    // taken for a folder, and one to a file would show the target's text.
    if (it->is_symlink()) {
      out[rel] = "link " + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      out[rel] = "folder";
    } else if (!it->is_regular_file()) {
      // Named without being read; opening a FIFO for reading would wait for a writer and hang the
      // test.
      out[rel] = "special";
    } else {
      out[rel] = "file " + read_text(it->path());
    }
  }
  return out;
}

// Refusing a path must have no side effect: nothing is created, moved aside or changed, inside the
// data directory or next to it. That matters because loading an ordinary file with bad content
// does move it, and several of the files here would not parse as a store.
TEST(Store, OpensOnlyItsOwnFilesAndLeavesEverythingElseAsItIs) {
  PluginApp a;
  const fs::path data = a.data_dir();
  const fs::path outside = a.root() / "outside";
  // The program's files beside the store, and files outside the data directory.
  write_text(data / "PinnedDock" / "Work.app" / "Contents" / "MacOS" / "launch", "#!/bin/sh\nopen -g x\n");
  write_text(data / "PinnedDock" / "Work.app" / "Contents" / "Info.plist", "<plist/>");
  // The length is given because the text ends in two zero bytes, which a plain C string would
  // drop: eight bytes of signature and two zeros make 10.
  write_text(data / "dock-icon.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
  write_text(data / "persist-backup.json", R"({"vellumkite-state":"backup"})");
  write_text(outside / "x.json", "outside, not JSON");
  write_text(a.root() / "abs.json", "not JSON either");
  write_text(outside / "target.json", R"({"secret":1})");
  // The target is a valid store text, so this path can be refused for being a link but not for its
  // content.
  fs::create_symlink(outside / "target.json", data / "ok.json");
  fs::create_symlink(outside / "missing.json", data / "dangling.json");
  fs::create_directories(data / "folder.json");
  fs::create_directories(data / "dir");
  ::mkfifo((data / "fifo.json").c_str(), 0644);
  write_text(data / "persist.json", R"({"kept":true})");

  // Held as std::string so that two names can contain a zero byte; their length of 8 is given, as
  // the literal would otherwise end at that byte.
  const std::string refused[] = {
      "PinnedDock",
      "PinnedDock/",
      "dock-icon.png",
      "PinnedDock/Work.app/Contents/MacOS/launch",
      "PinnedDock/Work.app/Contents/Info.plist",
      "persist-backup.json",
      "Persist-Backup.JSON",
      "../outside/x.json",
      "../x.json",
      (a.root() / "abs.json").string(),
      "/abs.json",
      "dir/",
      "dir",
      "dir/x.json",
      "folder.json",
      "ok.json",
      "dangling.json",
      "fifo.json",
      ".json",
      ".hidden.json",
      "persist.json.corrupt",
      "persist.json.tmp",
      std::string("ok\0.json", 8),
      std::string("a\0b.json", 8),
      "a\nb.json",
      "a\x1f.json",
      "a\x7f.json",
      "caf\xc3\xa9.json",
      "a\\b.json",
      "",
  };
  auto state = [&] {
    // Joins both trees and the single file in one map; the "../" prefixes keep their keys apart
    // from those of the data directory.
    auto all = snapshot(data);
    for (auto& [rel, what] : snapshot(outside)) all["../outside/" + rel] = what;
    all["../abs.json"] = read_text(a.root() / "abs.json");
    return all;
  };
  const auto before = state();
  for (const auto& path : refused) {
    auto r = a.call("plugin:store|load", {{"path", path}});
    ASSERT_FALSE(r) << path;
    EXPECT_FALSE(r.error().empty()) << path;
    auto held = a.call("plugin:store|get_store", {{"path", path}});
    // Either answer will do, an error or null, as both mean that no store was left open under the
    // refused name.
    EXPECT_TRUE(!held || held->is_null()) << path;
    // Compared inside the loop, so a failure names the path that caused the change.
    EXPECT_EQ(state(), before) << path;
  }
  // The refusals name the reason.
  EXPECT_EQ(a.call("plugin:store|load", {{"path", "PinnedDock"}}).error(),
            "store path must be a file name ending in \".json\"");
  EXPECT_EQ(a.call("plugin:store|load", {{"path", "../x.json"}}).error(),
            "store path must be a file name directly in the data directory");
  EXPECT_EQ(a.call("plugin:store|load", {{"path", "a\nb.json"}}).error(),
            "store path must not contain control characters");
  EXPECT_EQ(a.call("plugin:store|load", {{"path", "persist-backup.json"}}).error(),
            "persist-backup.json is the program's file, not a store");
  EXPECT_EQ(a.call("plugin:store|load", {{"path", "ok.json"}}).error(),
            (data / "ok.json").string() + " is a symbolic link, not a store file; it is left as it is");
  EXPECT_EQ(a.call("plugin:store|load", {{"path", "folder.json"}}).error(),
            (data / "folder.json").string() + " is a folder, not a store file; it is left as it is");

  // Store files of any allowed name open; the existing one keeps its data.
  for (const char* path : {"persist.json", "other store_2.json", "a.b-c.json"}) {
    EXPECT_TRUE(a.call("plugin:store|load", {{"path", path}})) << path;
  }
  auto rid = load(a);
  EXPECT_EQ(*a.call("plugin:store|get", {{"rid", rid}, {"key", "kept"}}), json::parse("[true, true]"));
  // Two of the three names just opened had no file before. The state is still the same, so loading
  // a store doesn't create its file.
  EXPECT_EQ(state(), before);
}

// JSON has no way to write infinity or NaN, so such values are refused when set, however deep they
// are, before they can reach the file.
TEST(Store, NumbersThatAreNotFiniteAreRefusedAndNeverWritten) {
  PluginApp a;
  auto rid = load(a);
  ASSERT_TRUE(set(a, rid, "kept", json::parse(R"({"n":[1.5,-2]})")));
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    json::value value;
    const char* where;
  };
  // The second column is the path to the offending number, starting at the argument's name, with
  // ".key" for an object and "[index]" for an array. For {"a":{"b":[0,nan]}} that is value.a.b[1],
  // counted from zero.
  const Case cases[] = {
      {inf, "value"},
      {-inf, "value"},
      {nan, "value"},
      {json::array{1, 2, inf}, "value[2]"},
      {json::object{{"a", json::object{{"b", json::array{0, nan}}}}}, "value.a.b[1]"},
      {json::array{json::array{json::array{-inf}}}, "value[0][0][0]"},
  };
  for (const auto& c : cases) {
    auto r = a.call("plugin:store|set", {{"rid", rid}, {"key", "bad"}, {"value", c.value}});
    ASSERT_FALSE(r) << c.where;
    EXPECT_EQ(r.error(), std::string("invalid args `value` for command `plugin:store|set`: numbers must be finite (") +
                             c.where + " is not)");
  }
  // The refused calls left no entry behind, not even one with a null.
  EXPECT_EQ(*a.call("plugin:store|has", {{"rid", rid}, {"key", "bad"}}), false);
  ASSERT_TRUE(a.call("plugin:store|save", {{"rid", rid}}));
  EXPECT_EQ(json::parse(read_text(a.data_dir() / "persist.json")), json::parse(R"({"kept":{"n":[1.5,-2]}})"));
}

// 1e400 is beyond the largest double, about 1.8e308, so reading the file can produce an infinity
// without anyone setting one. It must turn into null, since writing it out as it is would give a
// file that the next load can't parse.
TEST(Store, AnOutOfRangeNumberInTheFileReadsAsNullAndIsWrittenBackAsValidJson) {
  PluginApp a;
  fs::path file = a.data_dir() / "persist.json";
  // Parsed as infinity; written back, it must still be JSON.
  write_text(file, R"({"big":1e400,"list":[-1e400,3],"keep":"me"})");
  auto rid = load(a);
  // Null with true: the key still exists, just its value is lost.
  EXPECT_EQ(*a.call("plugin:store|get", {{"rid", rid}, {"key", "big"}}), json::parse("[null, true]"));
  ASSERT_TRUE(set(a, rid, "more", 1));
  ASSERT_TRUE(a.call("plugin:store|save", {{"rid", rid}}));
  // With an error code, the parser reports bad text through `ec` instead of throwing, so the check
  // below can print the file.
  json::error_code ec;
  auto saved = json::parse(read_text(file), ec);
  ASSERT_FALSE(ec) << read_text(file);
  EXPECT_EQ(saved, json::parse(R"({"big":null,"list":[null,3],"keep":"me","more":1})"));
  // A reload keeps the store instead of moving it aside.
  ASSERT_TRUE(a.call("plugin:store|reload", {{"rid", rid}}));
  EXPECT_EQ(*a.call("plugin:store|get", {{"rid", rid}, {"key", "keep"}}), json::parse(R"(["me", true])"));
  EXPECT_TRUE(copies_aside(a.data_dir()).empty());
}

// Simulates a save cut short by planting ".json.tmp" files, then starts a second runtime on the
// same data directory. Starting the store plug-in must clear the leftovers of stores and spare
// look-alikes, such as the temporary of "persist-backup.json", hidden names, files in subfolders
// and folders.
TEST(Store, TemporariesLeftByAnInterruptedSaveAreRemovedAtStart) {
  PluginApp a;
  const fs::path data = a.data_dir();
  write_text(data / "persist.json", R"({"saved":1})");
  write_text(data / "persist.json.tmp", R"({"saved":1,"tor)");
  write_text(data / "other.json.tmp", "");
  write_text(a.root() / "outside.txt", "keep");
  fs::create_symlink(a.root() / "outside.txt", data / "linked.json.tmp");
  // Not the store's: another writer's temporary, other names, a folder.
  const fs::path kept[] = {
      data / "persist-backup.json.tmp", data / "dock-icon.png.tmp", data / "notes.tmp",
      data / ".hidden.json.tmp",        data / "PinnedDock" / "x.json.tmp",
  };
  for (const auto& p : kept) write_text(p, "x");
  fs::create_directories(data / "folder.json.tmp");

  // The next start of the program on the same data directory.
  const shell::Config config = builder::build_config();
  // Uses the platform of the first app's world, which is what makes both runtimes see the same
  // data directory.
  shell::Runtime next(config, a.world().platform());
  next.plugin(shell::plugins::make_store_plugin());
  auto started = next.start(nullptr);
  ASSERT_TRUE(started) << started.error();
  EXPECT_FALSE(fs::exists(data / "persist.json.tmp"));
  EXPECT_FALSE(fs::exists(data / "other.json.tmp"));
  // Asks about the link itself, which must be gone; the next line checks that its target was not
  // deleted or emptied with it.
  EXPECT_FALSE(fs::is_symlink(data / "linked.json.tmp"));
  EXPECT_EQ(read_text(a.root() / "outside.txt"), "keep");
  for (const auto& p : kept) EXPECT_EQ(read_text(p), "x") << p;
  EXPECT_TRUE(fs::is_directory(data / "folder.json.tmp"));
  // The cut-off text in the temporary is discarded, not restored: the last complete save stays in
  // force.
  EXPECT_EQ(read_text(data / "persist.json"), R"({"saved":1})");
}

}  // namespace
}  // namespace vk::test
