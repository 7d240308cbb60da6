// Pin, re-pin, rename, unpin and clean-up of tile bundles on the simulated
// macOS, through the commands as the page calls them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/json.hpp>
#include <set>

#include "common/replace_file.h"
#include "dock/dock_list.h"
#include "dock/tile_format.h"
#include "dock/tiles.h"
#include "platform/sim/dock.h"
#include "platform/sim/png_image.h"
#include "files.h"
#include "platform/sim/sim_state.h"
#include "sim_app.h"

namespace fs = std::filesystem;
namespace json = boost::json;

namespace vk::dock {
namespace {

namespace st = sim::state;

// The shade goes into the red channel, so two shades give different files and the pin sees a
// changed image. Green follows the pixel number and wraps after 250: pixel 250 has 250, pixel 251
// has 0. At size 64 the buffer is 16384 bytes.
json::array png_json(int size, std::uint8_t shade) {
  sim::Rgba img;
  img.width = img.height = size;
  img.px.resize(static_cast<std::size_t>(size) * size * 4);
  for (std::size_t i = 0; i < img.px.size(); i += 4) {
    img.px[i] = shade;
    img.px[i + 1] = static_cast<std::uint8_t>(i / 4 % 251);
    img.px[i + 2] = 90;
    img.px[i + 3] = 255;
  }
  auto bytes = sim::encode_png(img);
  json::array out;
  for (unsigned char c : *bytes) out.push_back(static_cast<std::int64_t>(c));
  return out;
}

using test::read_text;
using test::write_text;

// A bundle of some other folder (or of no folder at all).
void fake_bundle(const fs::path& p, std::string_view identifier) {
  // This one file is all the bundle gets, with no launcher or icon, so it serves tests about names
  // and identifiers but would count as unfinished at a start.
  write_text(p / "Contents" / "Info.plist", "<key>CFBundleIdentifier</key><string>" + std::string(identifier) + "</string>");
}

// Tests go through the commands as JSON, and read the results back from the simulated Dock, its
// logs and the disk. The two images differ in shade alone, so swapping them is the smallest change
// that must cause a new build.
class Tiles : public ::testing::Test {
 protected:
  test::SimApp sim;
  json::array png_a = png_json(64, 10);
  json::array png_b = png_json(64, 200);

  fs::path tile_dir() { return *sim.app().data_dir() / "PinnedDock"; }
  // The restart argument has three states: true and false are sent as given, while nullopt leaves
  // the key out so that the command's own default applies. The helper defaults to false to keep
  // restart counts still in tests that are not about them.
  Result<json::value> pin(const char* id, const char* name, const json::array& png,
                          std::optional<bool> restart = false) {
    json::object a{{"id", id}, {"name", name}, {"png", png}};
    if (restart) a["restart"] = *restart;
    return sim.call("pin_folder_to_dock", a);
  }
  // The result is used without a check, so this is for moments when the Dock list can be read.
  // Tests of a failing list make the call themselves.
  std::vector<std::string> stems() {
    auto r = sim.call("dock_pinned_stems");
    std::vector<std::string> out;
    for (const auto& v : r->as_array()) out.emplace_back(v.as_string());
    return out;
  }
  std::uint64_t restarts() { return st::read_counter(sim.root(), "dock-restarts"); }
  std::vector<std::string> log(const char* name) { return st::read_log(sim.root(), name); }
  // The name can be a tool, such as "defaults", or a tool with its first argument, such as
  // "defaults export", which leaves its other uses working. The failure lasts until heal() is
  // called with the same name.
  void fail(std::string_view tool) { sim.world().tools().inject_failure(tool, 1, "injected\n"); }
  void heal(std::string_view tool) { sim.world().tools().clear_failure(tool); }
};

TEST_F(Tiles, PinBuildsTheBundleAndItsDockEntry) {
  // The restart key is left out here, so the single restart expected further down is the command's
  // default.
  auto r = pin("f_games1", "Games", png_a, std::nullopt);
  ASSERT_TRUE(r.ok()) << r.error();
  const fs::path bundle = tile_dir() / "Games.app";
  EXPECT_EQ(r->as_string(), bundle.string());

  auto info = read_text(bundle / "Contents/Info.plist");
  // The underscore of the folder id becomes a hyphen: f_games1 gives the stem f-games1. The stems
  // listed by the Dock command have that form too.
  EXPECT_NE(info.find("<key>CFBundleIdentifier</key><string>com.vellumkite.pinned.f-games1</string>"), std::string::npos);
  EXPECT_NE(info.find("<key>CFBundleName</key><string>Games</string>"), std::string::npos);
  for (auto loc : kLocalisations) {
    EXPECT_EQ(read_text(bundle / "Contents/Resources" / (std::string(loc) + ".lproj") / "InfoPlist.strings"),
              "CFBundleDisplayName = \"Games\";\nCFBundleName = \"Games\";\n");
  }
  struct stat s {};
  ASSERT_EQ(::stat((bundle / "Contents/MacOS/launch").c_str(), &s), 0);
  // Without the execute bits the Dock could not run the launcher, so the mode is checked exactly,
  // after masking off the file type.
  EXPECT_EQ(s.st_mode & 0777, 0755u);
  // The click file's path is written into the launcher, so a bundle carries the location of the
  // tile folder it was built for.
  EXPECT_EQ(read_text(bundle / "Contents/MacOS/launch"),
            launcher_text("f_games1", (tile_dir() / ".click").string()));

  auto icns = read_text(bundle / "Contents/Resources/icon.icns");
  ASSERT_GT(icns.size(), 8u);
  EXPECT_EQ(icns.substr(0, 4), "icns");
  // The source image is 64 pixels wide, so this size exists only because the build scales up as
  // well as down.
  EXPECT_TRUE(sim::icns_png(icns, 1024).has_value());
  for (const char* t : {"icp4", "ic11", "icp5", "ic12", "ic07", "ic13", "ic08", "ic14", "ic09", "ic10"})
    EXPECT_NE(icns.find(t), std::string::npos) << t;

  auto hash = read_text(bundle / "Contents/.pinhash");
  EXPECT_EQ(hash.size(), 16u);
  EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos);

  EXPECT_EQ(stems(), std::vector<std::string>{"f-games1"});
  EXPECT_EQ(restarts(), 1u);
  // The order counts: the icon service is stopped first, then the Dock.
  EXPECT_EQ(log("killall.log"), (std::vector<std::string>{"iconservicesd", "Dock"}));
  EXPECT_EQ(log("lsregister.log"), std::vector<std::string>{bundle.string()});
  // The Dock's other entries are still there, in front of the new tile.
  auto tiles = sim::dock_tiles(sim.root()).as_array();
  EXPECT_EQ(tiles.front().at("label").as_string(), "Launchpad");
  bool found = false;
  // An icon given as a string means that the simulated Dock found and read the one inside the
  // bundle.
  for (const auto& t : tiles) found = found || (t.at("kind") == "tile" && t.at("label") == "Games" && t.at("icon").is_string());
  EXPECT_TRUE(found);
}

TEST_F(Tiles, RepinUnchangedRunsNoTool) {
  ASSERT_TRUE(pin("f_1", "Games", png_a).ok());
  auto restarts_before = restarts();
  // With both image tools failing, a pin that still succeeds cannot have built anything. They stay
  // broken to the end of the test, so the last pin, with a new image, has to fail.
  fail("sips");
  fail("iconutil");
  ::testing::internal::CaptureStderr();
  auto r = pin("f_1", "Games", png_a, true);
  auto said = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_NE(said.find("[pin] 'Games' unchanged & already in Dock \u2014 no-op\n"), std::string::npos) << said;
  EXPECT_EQ(restarts(), restarts_before);  // not even with restart

  // Removed from the Dock by the user: added again without a build.
  ASSERT_TRUE(remove_dock_entry(sim.app(), (tile_dir() / "Games.app").string()).ok());
  EXPECT_TRUE(stems().empty());
  ASSERT_TRUE(pin("f_1", "Games", png_a, false).ok());
  EXPECT_EQ(stems(), std::vector<std::string>{"f-1"});
  // The entry was put back, but restart was false, so the count stands still.
  EXPECT_EQ(restarts(), restarts_before);
  ASSERT_TRUE(remove_dock_entry(sim.app(), (tile_dir() / "Games.app").string()).ok());
  ASSERT_TRUE(pin("f_1", "Games", png_a, true).ok());
  // The same addition with restart set counts once. Together with the no-op above, this shows that
  // a restart needs both the request and a change to the Dock.
  EXPECT_EQ(restarts(), restarts_before + 1);

  // A new image builds again.
  EXPECT_EQ(pin("f_1", "Games", png_b).error(), "sips failed for 16x16");
}

TEST_F(Tiles, NamesTakenByOtherFoldersGetNumbers) {
  ASSERT_TRUE(pin("f_a", "Games", png_a).ok());
  // The name and image are the same but the folder is not, so the bundle that has the name must
  // not be reused or overwritten.
  auto second = pin("f_b", "Games", png_a);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(fs::path(std::string(second->as_string())).filename(), "Games 2.app");
  auto third = pin("f_c", "Games", png_a);
  ASSERT_TRUE(third.ok());
  EXPECT_EQ(fs::path(std::string(third->as_string())).filename(), "Games 3.app");
  EXPECT_EQ(stems(), (std::vector<std::string>{"f-a", "f-b", "f-c"}));
  // A numbered tile re-pinned unchanged stays where it is.
  auto again = pin("f_b", "Games", png_a);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->as_string(), second->as_string());
  EXPECT_EQ(stems(), (std::vector<std::string>{"f-a", "f-b", "f-c"}));
}

TEST_F(Tiles, AllNumbersTakenFallsBackToTheStem) {
  ASSERT_TRUE(pin("f_x", "Games", png_a).ok());  // in the Dock: stays
  // Numbers 2 to 999 are filled with 998 bundles whose identifier is not ours, so the sweep cannot
  // free one of them. The plain name is held by a tile in the Dock.
  for (int n = 2; n <= 999; ++n) fake_bundle(tile_dir() / ("Games " + std::to_string(n) + ".app"), "com.other.app");
  auto r = pin("f_z", "Games", png_a);
  ASSERT_TRUE(r.ok()) << r.error();
  // The stem is part of the name, which keeps two folders apart even when no number is left.
  EXPECT_EQ(fs::path(std::string(r->as_string())).filename(), "Games (f-z).app");
}

TEST_F(Tiles, SweepRemovesSameNamedBundlesOutOfTheDockOnly) {
  fake_bundle(tile_dir() / "Games.app", "com.vellumkite.pinned.f-gone");
  fake_bundle(tile_dir() / "Games 7.app", "com.vellumkite.pinned.f-gone2");
  // Near misses of the pattern "name, space, digits": a letter after the digit, no digits at all,
  // and no space. They carry our kind of identifier, so the name alone is what saves them.
  for (const char* keep : {"Games 7b.app", "Games .app", "Games7.app"})
    fake_bundle(tile_dir() / keep, "com.vellumkite.pinned.f-keep");
  fake_bundle(tile_dir() / "Games 8.app", "com.other.app");  // names no tile: never removed
  ASSERT_TRUE(pin("f_mine", "Games", png_a).ok());
  EXPECT_FALSE(fs::exists(tile_dir() / "Games 7.app"));
  // The sweep runs before the name is chosen. The old Games.app is gone by then, so the new tile
  // gets the plain name and not a number.
  EXPECT_NE(read_text(tile_dir() / "Games.app/Contents/Info.plist").find("f-mine"), std::string::npos);
  for (const char* keep : {"Games 7b.app", "Games .app", "Games7.app", "Games 8.app"})
    EXPECT_TRUE(fs::exists(tile_dir() / keep)) << keep;
}

TEST_F(Tiles, SweepIsSkippedWhenTheDockListCannotBeRead) {
  fake_bundle(tile_dir() / "Games.app", "com.vellumkite.pinned.f-other");
  // Without the list nobody can tell which bundles are in use, so the sweep must remove none.
  fail("defaults export");
  auto r = pin("f_mine", "Games", png_a);
  // The message speaks of a write although the export failed: adding an entry begins by reading
  // the current list, and both failures are reported alike.
  EXPECT_EQ(r.error(), "defaults write (persistent-apps) failed");
  EXPECT_NE(read_text(tile_dir() / "Games.app/Contents/Info.plist").find("f-other"), std::string::npos);
  // The other folder's bundle was not taken over either: the pin built
  // "Games 2.app" and, without its Dock entry, kept nothing of it.
  EXPECT_FALSE(fs::exists(tile_dir() / "Games 2.app"));
  EXPECT_FALSE(fs::exists(tile_staging_path(tile_dir() / "Games 2.app")));
  heal("defaults export");
  EXPECT_EQ(sim.call("dock_pinned_stems")->as_array().size(), 0u);
}

TEST_F(Tiles, ARenamedFolderMovesItsTile) {
  // The folder id stays the same and only the name changes, so the second pin has to retire the
  // first bundle and its entry. Otherwise the folder would have two tiles.
  ASSERT_TRUE(pin("f_1", "Games", png_a).ok());
  auto r = pin("f_1", "Work", png_a);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(fs::path(std::string(r->as_string())).filename(), "Work.app");
  EXPECT_FALSE(fs::exists(tile_dir() / "Games.app"));
  EXPECT_EQ(stems(), std::vector<std::string>{"f-1"});
}

TEST_F(Tiles, AFailedRepinKeepsTheWorkingTile) {
  ASSERT_TRUE(pin("f_1", "Games", png_a).ok());
  const fs::path games = tile_dir() / "Games.app";
  const auto icns = read_text(games / "Contents/Resources/icon.icns");
  const auto hash = read_text(games / "Contents/.pinhash");
  // The steps of a pin, with the error each one reports. The two image tools fail during the
  // build, and the two defaults runs fail once the bundle is ready and the Dock has to be told.
  struct Step {
    const char* tool;
    const char* error;
  } steps[] = {
      {"sips", "sips failed for 16x16"},
      {"iconutil", "iconutil failed"},
      {"defaults import", "defaults write (persistent-apps) failed"},
      {"defaults export", "defaults write (persistent-apps) failed"},
  };
  for (const auto& s : steps) {
    fail(s.tool);
    // Under the same name with a new image, and under a new name.
    EXPECT_EQ(pin("f_1", "Games", png_b).error(), s.error) << s.tool;
    EXPECT_EQ(pin("f_1", "Work", png_a).error(), s.error) << s.tool;
    heal(s.tool);
    EXPECT_TRUE(fs::exists(games / "Contents/MacOS/launch")) << s.tool;
    EXPECT_EQ(stems(), std::vector<std::string>{"f-1"}) << s.tool;
    // The old hash must stay. If the hash of png_b were left behind, the next pin with that image
    // would look unchanged and the new icon would not be built.
    EXPECT_EQ(read_text(games / "Contents/.pinhash"), hash) << s.tool;
    if (std::string_view(s.tool) == "sips" || std::string_view(s.tool) == "iconutil") {
      EXPECT_EQ(read_text(games / "Contents/Resources/icon.icns"), icns) << s.tool;
    }
  }
  // Once the tools work again the new image is built.
  ASSERT_TRUE(pin("f_1", "Games", png_b).ok());
  // A different hash proves that the last pin did build, and that the failed attempts had not been
  // remembered as done.
  EXPECT_NE(read_text(games / "Contents/.pinhash"), hash);
}

TEST_F(Tiles, BadInputIsRefused) {
  // The id ends up in the launcher script and in the bundle identifier, so quotes, spaces and
  // semicolons are refused outright and not escaped.
  EXPECT_NE(pin("f'; touch /tmp/x; '", "Games", png_a).error().find("invalid folder id"), std::string::npos);
  // A trailing newline is refused too: the id is the first line of the click file, and an extra
  // line break would spoil that format.
  EXPECT_NE(pin("f_1\n", "Games", png_a).error().find("invalid folder id"), std::string::npos);
  // The explicit length of 3 keeps the NUL and the b after it; built from the bare literal, the
  // string would end after the a.
  json::object a{{"id", "f_1"}, {"name", json::string(std::string_view("a\0b", 3))}, {"png", png_a}};
  EXPECT_NE(sim.call("pin_folder_to_dock", a).error().find("NUL"), std::string::npos);
  // The refusals above come before the tile folder is created, so bad input leaves nothing on
  // disk.
  EXPECT_FALSE(fs::exists(tile_dir()));
  // Three bytes that are not a PNG pass the argument checks and are turned down at the first size
  // to be made.
  EXPECT_EQ(pin("f_1", "Games", json::array{1, 2, 3}).error(), "sips failed for 16x16");
}

TEST_F(Tiles, OddNamesAreEscaped) {
  auto r = pin("f_1", "a/b:\"c\" & <d>", png_a);
  ASSERT_TRUE(r.ok()) << r.error();
  // A slash and a colon each become a space in the file name, so a/b: turns into "a b ". Quotes,
  // ampersands and angle brackets are allowed there and stay.
  const fs::path bundle = tile_dir() / "a b \"c\" & <d>.app";
  EXPECT_EQ(r->as_string(), bundle.string());
  auto info = read_text(bundle / "Contents/Info.plist");
  // The display name keeps the folder's own spelling, slash and colon included, and is escaped for
  // XML.
  EXPECT_NE(info.find("<string>a/b:&quot;c&quot; &amp; &lt;d&gt;</string>"), std::string::npos);
  EXPECT_EQ(read_text(bundle / "Contents/Resources/en.lproj/InfoPlist.strings"),
            "CFBundleDisplayName = \"a/b:\\\"c\\\" & <d>\";\nCFBundleName = \"a b \\\"c\\\" & <d>\";\n");
  auto dots = pin("f_2", "  ..notes..", png_a);
  ASSERT_TRUE(dots.ok());
  // Leading spaces and dots and trailing dots are cut off; a leading dot would hide the bundle.
  EXPECT_EQ(fs::path(std::string(dots->as_string())).filename(), "notes.app");
  auto empty = pin("f_3", "...", png_a);
  ASSERT_TRUE(empty.ok());
  // Cutting the dots from "..." leaves nothing, so a fixed name takes over for the file. The
  // display name below is still the three dots.
  EXPECT_EQ(fs::path(std::string(empty->as_string())).filename(), "Vellumkite.app");
  EXPECT_NE(read_text(tile_dir() / "Vellumkite.app/Contents/Info.plist").find("<key>CFBundleDisplayName</key><string>...</string>"),
            std::string::npos);
}

// A rename changes just the shown name inside the bundle. The file name, CFBundleName and the hash
// stay, so the Dock entry's path remains valid and no icon has to be built.
TEST_F(Tiles, Rename) {
  ASSERT_TRUE(pin("f_1", "Games", png_a).ok());
  const fs::path bundle = tile_dir() / "Games.app";
  const auto hash = read_text(bundle / "Contents/.pinhash");
  // With one localisation removed, the test can tell updating the existing files from writing the
  // full set again.
  fs::remove_all(bundle / "Contents/Resources/ja.lproj");
  ASSERT_TRUE(sim.call("rename_dock_tile", {{"id", "f_1"}, {"name", "Fun & \"Games\""}}).ok());
  auto info = read_text(bundle / "Contents/Info.plist");
  EXPECT_NE(info.find("<key>CFBundleDisplayName</key><string>Fun &amp; &quot;Games&quot;</string>"), std::string::npos);
  EXPECT_NE(info.find("<key>CFBundleName</key><string>Games</string>"), std::string::npos);
  EXPECT_EQ(read_text(bundle / "Contents/Resources/de.lproj/InfoPlist.strings"),
            "CFBundleDisplayName = \"Fun & \\\"Games\\\"\";\nCFBundleName = \"Games\";\n");
  EXPECT_FALSE(fs::exists(bundle / "Contents/Resources/ja.lproj"));
  EXPECT_EQ(read_text(bundle / "Contents/.pinhash"), hash);
  // Without the display-name line the text stays; the names are still written.
  write_text(bundle / "Contents/Info.plist", "<string>com.vellumkite.pinned.f-1</string>");
  ASSERT_TRUE(sim.call("rename_dock_tile", {{"id", "f_1"}, {"name", "X"}}).ok());
  // There is no display-name line to replace, so the file is left as it is. The bundle was still
  // found, because its text holds the identifier.
  EXPECT_EQ(read_text(bundle / "Contents/Info.plist"), "<string>com.vellumkite.pinned.f-1</string>");
  EXPECT_NE(read_text(bundle / "Contents/Resources/de.lproj/InfoPlist.strings").find("\"X\""), std::string::npos);
  // A folder without a bundle: nothing to do.
  EXPECT_TRUE(sim.call("rename_dock_tile", {{"id", "f_none"}, {"name", "X"}}).ok());
}

// Unpinning a folder without a bundle never takes out another folder's tile
// that carries this folder's stem as its name.
TEST_F(Tiles, AnUnpinWithoutABundleLeavesAnotherFoldersTileOfTheSameName) {
  // The second folder's name equals the first folder's stem, so its bundle is f-1.app, the very
  // path that the older naming would give to f_1.
  ASSERT_TRUE(pin("f_2", "f-1", png_a).ok());
  const fs::path other = tile_dir() / "f-1.app";
  ASSERT_TRUE(fs::exists(other / "Contents/MacOS/launch"));
  // Here the identifier decides, not the file name: f-1.app says f-2, so it belongs to someone
  // else, and the unpin ends with nothing to do.
  EXPECT_TRUE(sim.call("unpin_folder_from_dock", {{"id", "f_1"}}).ok());
  EXPECT_TRUE(fs::exists(other / "Contents/MacOS/launch"));
  EXPECT_EQ(stems(), std::vector<std::string>{"f-2"});
  // A leftover without an identifier under the stem's name still goes.
  fake_bundle(tile_dir() / "f-3.app", "");
  EXPECT_TRUE(sim.call("unpin_folder_from_dock", {{"id", "f_3"}}).ok());
  EXPECT_FALSE(fs::exists(tile_dir() / "f-3.app"));
}

// A rename that cannot write its files whole leaves them as they were: the
// bundle keeps the identifier it is found by.
TEST_F(Tiles, ARenameThatCannotWriteLeavesTheBundleWhole) {
  ASSERT_TRUE(pin("f_1", "Games", png_a).ok());
  const fs::path bundle = tile_dir() / "Games.app";
  const auto info = read_text(bundle / "Contents/Info.plist");
  // A copy of the normal file calls with one of them replaced: writing the temporary file still
  // works, but moving it over the old one reports a full disk.
  auto calls = default_durable_calls();
  calls.rename = [](const char*, const char*) { return ENOSPC; };
  auto before = swap_durable_calls(calls);
  // The command still reports success, so the caller does not learn of the failed write from its
  // result.
  EXPECT_TRUE(sim.call("rename_dock_tile", {{"id", "f_1"}, {"name", "Work"}}).ok());
  // The calls are shared by the whole program, so they must be put back before the unpin below and
  // before any later test.
  swap_durable_calls(before);
  EXPECT_EQ(read_text(bundle / "Contents/Info.plist"), info);
  // The unpin finds the bundle through its identifier, which is the practical proof that
  // Info.plist survived.
  EXPECT_TRUE(sim.call("unpin_folder_from_dock", {{"id", "f_1"}}).ok());
  EXPECT_FALSE(fs::exists(bundle));
}

TEST_F(Tiles, Unpin) {
  ASSERT_TRUE(pin("f_1", "Games", png_a).ok());
  ASSERT_TRUE(pin("f_2", "Work", png_a).ok());
  // Taken as a baseline, because the checks below are about differences and not about the total.
  auto before = restarts();

  // A Dock list that cannot be edited keeps the bundle and reports it.
  fail("defaults import");
  auto failed = sim.call("unpin_folder_from_dock", {{"id", "f_1"}});
  EXPECT_FALSE(failed.ok());
  // The bundle goes only after its entry has left the Dock. In the other order, a failed edit
  // would leave a tile that points at nothing.
  EXPECT_TRUE(fs::exists(tile_dir() / "Games.app"));
  heal("defaults import");

  ASSERT_TRUE(sim.call("unpin_folder_from_dock", {{"id", "f_1"}}).ok());
  EXPECT_FALSE(fs::exists(tile_dir() / "Games.app"));
  EXPECT_EQ(stems(), std::vector<std::string>{"f-2"});
  // The restart key was left out, and the count rises by one, so unpinning restarts by default
  // just as pinning does. The next unpin sends false and adds nothing.
  EXPECT_EQ(restarts(), before + 1);
  ASSERT_TRUE(sim.call("unpin_folder_from_dock", {{"id", "f_2"}, {"restart", false}}).ok());
  EXPECT_EQ(restarts(), before + 1);
  EXPECT_TRUE(stems().empty());

  // Older naming: <stem>.app without an identifier of ours.
  fake_bundle(tile_dir() / "f-old.app", "com.other");
  // An identifier that is not of our kind does not protect a bundle named after this folder's
  // stem, while one naming another of our folders does.
  ASSERT_TRUE(sim.call("unpin_folder_from_dock", {{"id", "f_old"}, {"restart", false}}).ok());
  EXPECT_FALSE(fs::exists(tile_dir() / "f-old.app"));
  // Nothing at all: still a success.
  EXPECT_TRUE(sim.call("unpin_folder_from_dock", {{"id", "f_nothing"}, {"restart", false}}).ok());
}

TEST_F(Tiles, StemsOfDeletedBundlesComeFromTheFileName) {
  ASSERT_TRUE(pin("f_1", "Games", png_a).ok());
  fs::remove_all(tile_dir() / "Games.app");
  // The entry is still in the Dock but there is no Info.plist left to read the stem from, so the
  // file name without .app stands in: "Games", not "f-1".
  EXPECT_EQ(stems(), std::vector<std::string>{"Games"});
  // Given without an argument, the tool's name makes its every run fail, exports and imports
  // alike.
  fail("defaults");
  EXPECT_FALSE(read_pinned_stems(sim.app()).ok());
}

TEST_F(Tiles, PinnedStemsTellAnUnreadableListFromAnEmptyDock) {
  // Nothing of ours in the Dock: a valid empty answer.
  auto empty = sim.call("dock_pinned_stems");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->as_array().empty());

  ASSERT_TRUE(pin("f_1", "Games", png_a).ok());
  EXPECT_EQ(stems(), std::vector<std::string>{"f-1"});

  // The export fails: an error, not an empty list.
  fail("defaults");
  auto failed = sim.call("dock_pinned_stems");
  // Callers must be able to tell the two apart: taking a failed read for an empty Dock would make
  // pinned folders look unpinned.
  ASSERT_FALSE(failed.ok());
  EXPECT_NE(failed.error().find("could not read the Dock list"), std::string::npos);

  // Healed: the tile is listed again.
  heal("defaults");
  EXPECT_EQ(stems(), std::vector<std::string>{"f-1"});
}

TEST_F(Tiles, DedupeAtStart) {
  const std::string path = (tile_dir() / "Games.app").string();
  std::string xml = "<plist version=\"1.0\"><dict><key>persistent-apps</key><array>";
  // The list has four entries: the same plain path twice, an unrelated application, and the path
  // once more written as a file URL with a closing slash.
  for (const std::string& url : {path, std::string("/Applications/Safari.app"), path, "file://" + path + "/"}) {
    xml += "<dict><key>tile-data</key><dict><key>file-data</key><dict><key>_CFURLString</key><string>" + url +
           "</string></dict></dict></dict>";
  }
  xml += "</array><key>tilesize</key><integer>30</integer></dict></plist>";
  write_text(sim.root() / "in.plist", xml);
  ASSERT_EQ(sim.world().tools().run("defaults", {"import", "com.apple.dock", (sim.root() / "in.plist").string()})->status, 0);
  EXPECT_TRUE(dedupe_dock_tiles(sim.app()));
  auto tiles = sim::dock_tiles(sim.root()).as_array();
  // One entry goes, the second copy of the plain path. The entry in URL form is a different string
  // and stays, as does the unrelated application.
  EXPECT_EQ(tiles.size(), 3u);
  // The result says whether the list was changed, so a second run over the cleaned list gives
  // false. An unreadable list also gives false, below.
  EXPECT_FALSE(dedupe_dock_tiles(sim.app()));
  fail("defaults export");
  EXPECT_FALSE(dedupe_dock_tiles(sim.app()));
}

TEST_F(Tiles, RestartDock) {
  ASSERT_TRUE(sim.call("restart_dock").ok());
  EXPECT_EQ(restarts(), 1u);
  fail("killall");
  EXPECT_TRUE(sim.call("restart_dock").ok());  // the outcome is ignored
  EXPECT_EQ(restarts(), 1u);
}

// Runs the same start with one tile and with two equal ones, so that a restart can be put down to
// the repetition and not to the start itself.
TEST(TilesAtStart, RepeatedTilesAreRemovedAndTheDockRestarted) {
  for (bool repeated : {false, true}) {
    test::SimApp sim({.create_windows = false});
    const std::string path = (*sim.app().data_dir() / "PinnedDock/Games.app").string();
    std::string xml = "<plist version=\"1.0\"><dict><key>persistent-apps</key><array>";
    for (int i = 0; i < (repeated ? 2 : 1); ++i) {
      xml += "<dict><key>tile-data</key><dict><key>file-data</key><dict><key>_CFURLString</key><string>" + path +
             "</string></dict></dict></dict>";
    }
    xml += "</array></dict></plist>";
    write_text(sim.root() / "in.plist", xml);
    // The import replaces the whole list and has to come before start(), as that is when the
    // clean-up looks at it.
    ASSERT_EQ(sim.world().tools().run("defaults", {"import", "com.apple.dock", (sim.root() / "in.plist").string()})->status, 0);
    ASSERT_TRUE(sim.runtime().start([](shell::App&, shell::RunEvent) {}).ok());
    // The Dock is restarted only if entries were removed; a clean list must not make it flicker at
    // every start.
    EXPECT_EQ(st::read_counter(sim.root(), "dock-restarts"), repeated ? 1u : 0u);
    EXPECT_EQ(sim::dock_tiles(sim.root()).as_array().size(), 1u);
  }
}

// The raw bytes are for calls that go straight to pin_folder_to_dock, without JSON. Width and
// height are separate so that the size limit can be tested on one side alone.
std::vector<std::uint8_t> png_bytes(int width, int height) {
  sim::Rgba img;
  img.width = width;
  img.height = height;
  img.px.assign(static_cast<std::size_t>(width) * height * 4, 200);
  auto bytes = sim::encode_png(img);
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

TEST(TilesAtStart, UnfinishedBundlesGoAndListedOnesStay) {
  test::SimApp sim({.create_windows = false});
  const fs::path dir = *sim.app().data_dir() / "PinnedDock";
  int n = 0;
  for (const char* name : {"Games", "Work", "Music"}) {
    // The counter is raised before use, so Games, Work and Music get f_1, f_2 and f_3, the order
    // expected of the stems at the end.
    auto r = pin_folder_to_dock(sim.app(), "f_" + std::to_string(++n), name, png_bytes(64, 64), false);
    ASSERT_TRUE(r.ok()) << r.error();
  }
  // A re-pin of "Work" stopped between moving the old bundle aside and
  // putting the new one in its place.
  fs::rename(dir / "Work.app", tile_aside_path(dir / "Work.app"));
  // A pin stopped half-way through its build.
  fs::create_directories(tile_staging_path(dir / "New.app") / "Contents/MacOS");
  // A bundle half-built in place by an older build, not in the Dock.
  fs::create_directories(dir / "Half.app/Contents/Resources");
  // The identifier is one of ours, so this bundle is removed for being incomplete and not listed,
  // not for being foreign.
  write_text(dir / "Half.app/Contents/Info.plist", "<string>com.vellumkite.pinned.f-9</string>");
  // A listed bundle that lost a file stays: the Dock shows it.
  fs::remove(dir / "Music.app/Contents/Resources/icon.icns");
  // A complete bundle of another folder, out of the Dock, stays (a later pin
  // of its name sweeps it).
  fs::copy(dir / "Games.app", dir / "Old.app", fs::copy_options::recursive);
  {
    std::string info = read_text(dir / "Old.app/Contents/Info.plist");
    // Searching on from the last hit is enough, because old and new text are both 11 characters
    // long and the new one does not contain the old. The closing "<" keeps an id such as f-10 from
    // matching.
    for (auto at = info.find("pinned.f-1<"); at != std::string::npos; at = info.find("pinned.f-1<", at)) {
      info.replace(at, 11, "pinned.f-7<");
    }
    write_text(dir / "Old.app/Contents/Info.plist", info);
  }

  ASSERT_TRUE(sim.runtime().start([](shell::App&, shell::RunEvent) {}).ok());
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
  // Work.app is back from its aside name, the staging folder and Half.app are gone, and no
  // temporary name is left. The sets are compared whole, so an extra folder would fail the test as
  // well.
  EXPECT_EQ(left, (std::set<std::string>{"Games.app", "Work.app", "Music.app", "Old.app"}));
  EXPECT_TRUE(fs::exists(dir / "Work.app/Contents/MacOS/launch"));
  // The entry for Work stayed in the Dock list throughout, so moving its bundle back is enough to
  // make the stem readable again.
  EXPECT_EQ(read_pinned_stems(sim.app()).value(), (std::vector<std::string>{"f-1", "f-2", "f-3"}));
}

// A pin that renames a folder's tile ("Games" to "Work") killed at each step
// between building the new bundle and retiring the old one: after the next
// start the folder has one bundle and one Dock tile.
TEST(TilesAtStart, ARenamingPinCutShortLeavesOneTile) {
  enum Step { kBuilt, kListed, kOldUnlisted };
  // Each case gives the bundle that must survive and whether the start restarts the Dock. A listed
  // bundle wins over an unlisted one, even an older one; when both are listed, the later one wins.
  struct Case {
    Step step;
    const char* kept;
    bool restart;
  } cases[] = {
      {kBuilt, "Games.app", false},       // the new bundle stands, the Dock lists the old one
      {kListed, "Work.app", true},        // the Dock lists both
      {kOldUnlisted, "Work.app", false},  // the old one left the Dock, its bundle stayed
  };
  for (const auto& c : cases) {
    test::SimApp sim({.create_windows = false});
    const fs::path dir = *sim.app().data_dir() / "PinnedDock";
    ASSERT_TRUE(pin_folder_to_dock(sim.app(), "f_1", "Games", png_bytes(64, 64), false).ok());
    ASSERT_TRUE(pin_folder_to_dock(sim.app(), "f_2", "Music", png_bytes(64, 64), false).ok());
    // The copy keeps the identifier of f_1, so the folder now has two complete bundles, as it
    // would in the middle of a renaming pin.
    fs::copy(dir / "Games.app", dir / "Work.app", fs::copy_options::recursive);
    // The new bundle is the later one.
    fs::last_write_time(dir / "Work.app/Contents/Info.plist",
                        fs::last_write_time(dir / "Games.app/Contents/Info.plist") + std::chrono::seconds(5));
    if (c.step != kBuilt) {
      ASSERT_TRUE(upsert_dock_entry(sim.app(), (dir / "Work.app").string(), "Work"));
    }
    if (c.step == kOldUnlisted) {
      ASSERT_TRUE(remove_dock_entry(sim.app(), (dir / "Games.app").string()));
    }
    // Read after the set-up, so the difference further down counts what the start did and nothing
    // before it.
    const auto restarts = st::read_counter(sim.root(), "dock-restarts");

    ASSERT_TRUE(sim.runtime().start([](shell::App&, shell::RunEvent) {}).ok());
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{c.kept, "Music.app"})) << c.step;
    auto paths = tile_paths(*export_dock_list(sim.app(), sim.root() / "out.plist"));
    ASSERT_TRUE(paths) << c.step;
    std::set<std::string> listed;
    for (const auto& p : *paths) listed.insert(fs::path(p).filename().string());
    // The disk and the Dock list are checked separately, since a clean-up could mend one and leave
    // the other pointing at a missing bundle. Music.app must come through untouched in both.
    EXPECT_EQ(listed, (std::set<std::string>{c.kept, "Music.app"})) << c.step;
    // Only the case with both tiles listed needs an edit of the Dock list. In the other two a
    // bundle nobody lists is deleted, which the Dock does not show.
    EXPECT_EQ(st::read_counter(sim.root(), "dock-restarts") - restarts, c.restart ? 1u : 0u) << c.step;
  }
}

TEST(TilesAtStart, NothingIsRemovedWithoutAReadableDockList) {
  // Two ways for the list to be unreadable: a failing export, and an export that works but holds a
  // tile URL the reader must reject.
  for (bool hostile : {false, true}) {
    test::SimApp sim({.create_windows = false});
    const fs::path dir = *sim.app().data_dir() / "PinnedDock";
    // This bundle is unfinished and would be removed if the list could be read, so its survival is
    // due to the unreadable list.
    fs::create_directories(dir / "Half.app/Contents/MacOS");
    if (hostile) {
      // A tile URL holding U+0000: libplist would assert on reading it.
      fs::create_directories(st::prefs_file(sim.root(), "com.apple.dock").parent_path());
      fs::copy_file(std::string(VK_FIXTURES_DIR) + "/hostile/dock-list-nul-url.plist",
                    st::prefs_file(sim.root(), "com.apple.dock"), fs::copy_options::overwrite_existing);
    } else {
      sim.world().tools().inject_failure("defaults export", 1, "injected\n");
    }
    ASSERT_TRUE(sim.runtime().start([](shell::App&, shell::RunEvent) {}).ok()) << hostile;
    EXPECT_TRUE(fs::exists(dir / "Half.app")) << hostile;
    // Called directly as well, the clean-up reports nothing removed, and the stems command below
    // gives an error and not an empty list.
    EXPECT_TRUE(clean_tile_folder(sim.app()).empty()) << hostile;
    EXPECT_FALSE(sim.call("dock_pinned_stems").ok()) << hostile;
  }
}

TEST_F(Tiles, APinBuildsUnderATemporaryNameAndReplacesWhole) {
  ASSERT_TRUE(pin("f_1", "Games", png_a).ok());
  const fs::path games = tile_dir() / "Games.app";
  // The extra file shows how the replacement is made: writing the new files over the old bundle
  // would leave it behind.
  write_text(games / "Contents/Resources/stray", "from an older build");
  auto r = pin("f_1", "Games", png_b);
  ASSERT_TRUE(r.ok()) << r.error();
  // The new bundle took the old one's place as a whole; no temporary folder is left.
  EXPECT_FALSE(fs::exists(games / "Contents/Resources/stray"));
  EXPECT_TRUE(fs::exists(games / "Contents/MacOS/launch"));
  EXPECT_FALSE(fs::exists(tile_staging_path(games)));
  EXPECT_FALSE(fs::exists(tile_aside_path(games)));
  // A failed build leaves no temporary folder and the working bundle as it was.
  fail("iconutil");
  // The folder is new, so there is no earlier bundle to fall back on and nothing at all may
  // remain, neither the bundle nor its staging folder.
  EXPECT_FALSE(pin("f_2", "Work", png_a).ok());
  EXPECT_FALSE(fs::exists(tile_dir() / "Work.app"));
  EXPECT_FALSE(fs::exists(tile_staging_path(tile_dir() / "Work.app")));
}

TEST_F(Tiles, TileImagesLargerThanTheTileAreRefusedBeforeAnyTool) {
  auto as_json = [](const std::vector<std::uint8_t>& bytes) {
    json::array out;
    for (auto c : bytes) out.push_back(static_cast<std::int64_t>(c));
    return out;
  };
  // One pixel over the limit in width and tiny in height, so the check must look at each side and
  // not at the number of pixels.
  auto r = pin("f_1", "Big", as_json(png_bytes(1025, 1)));
  EXPECT_EQ(r.error(), "tile image too large: 1025 x 1 pixels (at most 1024 x 1024)");
  // The refusal comes before the tile folder is created, and so before anything is built.
  EXPECT_FALSE(fs::exists(tile_dir()));
  // The limit itself is allowed, and the image need not be square.
  EXPECT_TRUE(pin("f_1", "Big", as_json(png_bytes(1024, 1))).ok());
}

TEST(TilesWithoutDataDir, CommandsFail) {
  test::SimApp sim({.with_data_dir = false});
  json::array png{1};
  // One byte is no valid image, yet the error is about the path: the data folder is looked up
  // before the image is examined.
  EXPECT_EQ(sim.call("pin_folder_to_dock", {{"id", "f_1"}, {"name", "A"}, {"png", png}}).error(), "unknown path");
  EXPECT_EQ(sim.call("unpin_folder_from_dock", {{"id", "f_1"}}).error(), "unknown path");
  EXPECT_EQ(sim.call("rename_dock_tile", {{"id", "f_1"}, {"name", "A"}}).error(), "unknown path");
}

TEST_F(Tiles, PrivateTemporaryFolder) {
  // The user's id is part of the name, so users who share a temporary folder do not get in each
  // other's way.
  auto tmp = sim.world().files().temp_dir() / ("vellumkite-" + std::to_string(::geteuid()));
  ASSERT_TRUE(pin("f_1", "Games", png_a).ok());
  struct stat s {};
  // lstat looks at the entry itself; stat would follow a link and report the folder behind it.
  ASSERT_EQ(::lstat(tmp.c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0700u);
  // The working files are still there after a successful pin, and each folder's stem keeps its
  // files in a place of their own.
  EXPECT_TRUE(fs::exists(tmp / "vk-pin-f-1/master.png"));
  EXPECT_TRUE(fs::exists(tmp / "vk-pin-f-1/icon.iconset/icon_512x512@2x.png"));
  EXPECT_TRUE(fs::exists(tmp / "vk-dock-upsert.plist"));
  // A folder open to others (or a link in its place) is refused.
  fs::permissions(tmp, fs::perms(0777), fs::perm_options::replace);
  // A folder with wider permissions is not tightened and used; the pin fails, and the next one
  // will too until the folder is put right.
  EXPECT_FALSE(pin("f_2", "Work", png_a).ok());
  fs::remove_all(tmp);
  // The link leads to an existing folder that the test can write to, so it is refused for being a
  // link and not because its target is unusable.
  fs::create_directory_symlink(sim.root(), tmp);
  EXPECT_FALSE(pin("f_2", "Work", png_a).ok());
}

}  // namespace
}  // namespace vk::dock
