// The simulated Dock and the stand-ins the tiles rely on.
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "common/clock.h"
#include "files.h"
#include "platform/sim/desktop_screens.h"
#include "platform/sim/dock.h"
#include "platform/sim/png_image.h"
#include "platform/sim/sim_state.h"
#include "sim_app.h"

namespace fs = std::filesystem;
namespace json = boost::json;

namespace vk::sim {
namespace {

using test::read_text;
using test::write_text;

// Each byte of the image, alpha included, is 200, so scaling it cannot change a pixel value;
// ImageTools relies on that. The same size also has to encode to the same bytes each time, because
// that test calls this again to work out expected sizes and contents. The width is widened before
// the multiplication: 32 by 32 gives 4096 bytes.
std::string png_of(int w, int h) {
  Rgba img;
  img.width = w;
  img.height = h;
  img.px.assign(static_cast<std::size_t>(w) * h * 4, 200);
  return *encode_png(img);
}

// The loop variable is unsigned so that bytes from 128 up stay positive in the JSON. The first
// byte of a PNG, 0x89, becomes 137; read as a signed char it would become -119.
json::array bytes_json(const std::string& s) {
  json::array a;
  for (unsigned char c : s) a.push_back(static_cast<std::int64_t>(c));
  return a;
}

// A fresh SimApp is built for each test, so clicks, logs and restart counts start from the seeded
// state and the tests do not depend on their order.
class SimDock : public ::testing::Test {
 protected:
  test::SimApp sim;
  // A tool that runs and exits with an error still gives an ok result here, and the caller reads
  // its status. A run that gives no result at all is recorded as a failure and comes back as
  // status -1, which lets the test go on to its other checks.
  platform::ToolOutput run(const char* tool, std::vector<std::string> args) {
    auto r = sim.world().tools().run(tool, args);
    EXPECT_TRUE(r.ok());
    return r.ok() ? *r : platform::ToolOutput{-1, "", ""};
  }
  // The index counts every entry of the list, not just those of kind "tile", because
  // click_dock_tile and the sim: commands take positions in that same list. The first matching
  // label wins, and the result is stale once an entry before it is removed.
  std::optional<std::size_t> tile_index(std::string_view label) {
    auto tiles = dock_tiles(sim.root()).as_array();
    for (std::size_t i = 0; i < tiles.size(); ++i)
      if (tiles[i].at("kind") == "tile" && tiles[i].at("label").as_string() == label) return i;
    return std::nullopt;
  }
};

// Covers both states of the program: while it runs, a click leaves just the .click file; when it
// is stopped, the click also starts it. The file holds the folder id, a newline, the time in
// seconds and a closing newline.
TEST_F(SimDock, ClickingATileRunsItsLauncher) {
  auto pinned = sim.call("pin_folder_to_dock", {{"id", "f_k3j9"}, {"name", "Games"}, {"png", bytes_json(png_of(32, 32))}});
  ASSERT_TRUE(pinned.ok()) << pinned.error();
  auto index = tile_index("Games");
  ASSERT_TRUE(index);
  const fs::path click = *sim.app().data_dir() / "PinnedDock/.click";

  ASSERT_TRUE(click_dock_tile(sim.world(), *index).ok());
  auto text = read_text(click);
  // The id's six characters and the newline make seven. This has to be an ASSERT, since substr(7)
  // below throws on a shorter text.
  ASSERT_EQ(text.substr(0, 7), "f_k3j9\n");
  auto secs = std::stoull(text.substr(7));
  // Both sides are whole seconds, so the tolerance covers the rounding as well as the time the
  // launcher took.
  EXPECT_NEAR(static_cast<double>(secs), static_cast<double>(now_ms() / 1000), 5.0);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_TRUE(state::read_log(sim.root(), "opened.log").empty());  // the program runs

  // Not running: the script starts it in the background.
  state::stop_process(sim.root(), "Vellumkite");
  ASSERT_TRUE(click_dock_tile(sim.world(), *index).ok());
  // The log is compared whole, which also shows that the first click added no line to it.
  EXPECT_EQ(state::read_log(sim.root(), "opened.log"),
            std::vector<std::string>{"bundle com.vellumkite.app (background)"});
  EXPECT_EQ(run("pgrep", {"-iqx", "vellumkite"}).status, 0);

  // Through the desktop page's command too.
  fs::remove(click);
  // Empty means that no answer has come yet, which is different from an answer holding an error.
  std::optional<Result<json::value>> answer;
  shell::Responder r([&](Result<json::value> v) { answer = std::move(v); });
  // The return value says that the command was recognised, not that the click worked; that comes
  // through the responder.
  ASSERT_TRUE(handle_dock_command(sim.app(), sim.world(), "sim:dock-click",
                                  {{"index", static_cast<std::int64_t>(*index)}}, r));
  // The launcher runs beside the main loop; its answer comes back through it.
  for (int i = 0; i < 400 && !answer; ++i) sim.runtime().loop().run_for(std::chrono::milliseconds(5));
  // The wait gives up after 400 turns of 5 ms, about two seconds, so a missing answer fails here
  // and does not hang the test.
  ASSERT_TRUE(answer && answer->ok());
  // The file was removed before the command, so finding it again proves that this click ran the
  // launcher too.
  EXPECT_TRUE(fs::exists(click));
  EXPECT_FALSE(click_dock_tile(sim.world(), 999).ok());
}

// Our tiles' entries hold a plain path (type 0): nothing in it is decoded, so
// a tile under a folder whose name holds "%41" is found and clicked.
TEST(SimDockPaths, PlainPathEntriesAreNotDecoded) {
  // The prefix puts "%41" into the path of everything below the root. Percent-decoding would turn
  // it into "A" and lead to a folder that does not exist.
  test::SimApp sim({.root_prefix = "vk test %41"});
  auto pinned = sim.call("pin_folder_to_dock", {{"id", "f_pct1"}, {"name", "Pct"}, {"png", bytes_json(png_of(8, 8))}});
  ASSERT_TRUE(pinned.ok()) << pinned.error();
  auto tiles = dock_tiles(sim.root()).as_array();
  std::optional<std::size_t> index;
  for (std::size_t i = 0; i < tiles.size(); ++i)
    if (tiles[i].at("kind") == "tile" && tiles[i].at("label").as_string() == "Pct") index = i;
  ASSERT_TRUE(index);
  ASSERT_TRUE(click_dock_tile(sim.world(), *index).ok());
  EXPECT_EQ(read_text(*sim.app().data_dir() / "PinnedDock/.click").substr(0, 7), "f_pct1\n");
}

// Taking a tile out by hand edits the Dock's list and nothing else: the bundle stays on disk and
// no restart is counted.
TEST_F(SimDock, RemovingATileByHand) {
  auto pinned = sim.call("pin_folder_to_dock", {{"id", "f_k3j9"}, {"name", "Games"}, {"png", bytes_json(png_of(32, 32))}});
  ASSERT_TRUE(pinned.ok()) << pinned.error();
  auto index = tile_index("Games");
  ASSERT_TRUE(index);
  // The tile shows the bundle's own icon.
  auto icon = dock_tiles(sim.root()).as_array()[*index].at("icon");
  ASSERT_TRUE(icon.is_string());
  EXPECT_TRUE(icon.as_string().starts_with("data:image/png;base64,"));
  const auto before = dock_tiles(sim.root()).as_array().size();
  const auto restarts = state::read_counter(sim.root(), "dock-restarts");

  std::optional<Result<json::value>> answer;
  shell::Responder r([&](Result<json::value> v) { answer = std::move(v); });
  ASSERT_TRUE(handle_dock_command(sim.app(), sim.world(), "sim:dock-remove",
                                  {{"index", static_cast<std::int64_t>(*index)}}, r));
  // No loop is run between the command and this check, so the answer must arrive before
  // handle_dock_command returns, unlike the one to a click.
  ASSERT_TRUE(answer && answer->ok()) << (answer ? answer->error() : "no answer");
  EXPECT_EQ(answer->value().as_array().size(), before - 1);
  EXPECT_FALSE(tile_index("Games"));
  // The neighbours keep their places: the entry at index 1 is still the seeded one.
  EXPECT_EQ(dock_tiles(sim.root()).as_array()[1].at("label"), "Safari");
  EXPECT_TRUE(sim.call("dock_pinned_stems")->as_array().empty());
  EXPECT_EQ(state::read_counter(sim.root(), "dock-restarts"), restarts);
  // The bundle itself stays where it was.
  EXPECT_TRUE(fs::exists(*sim.app().data_dir() / "PinnedDock/Games.app"));

  // Cleared so that the first command's success cannot pass for the answer to the second.
  answer.reset();
  shell::Responder again([&](Result<json::value> v) { answer = std::move(v); });
  // An index past the end is still a recognised command, hence true here, with the error going to
  // the responder. The list must stay at its reduced size.
  ASSERT_TRUE(handle_dock_command(sim.app(), sim.world(), "sim:dock-remove", {{"index", 999}}, again));
  ASSERT_TRUE(answer && !answer->ok());
  EXPECT_EQ(dock_tiles(sim.root()).as_array().size(), before - 1);
}

TEST_F(SimDock, DesktopReportsPressesAndFrames) {
  // The handlers are tried in turn, and the second runs only if the first did not recognise the
  // command, so the responder is answered by one of them. The answer has to come at once, as no
  // loop runs here.
  auto call = [&](const char* cmd, json::object args) {
    bool done = false;
    shell::Responder r([&](Result<json::value>) { done = true; });
    // The pointer is the screens' command; the rest are the Dock's.
    bool handled = handle_screens_command(sim.app(), sim.world(), cmd, args, r) ||
                   handle_dock_command(sim.app(), sim.world(), cmd, args, r);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(done);
  };
  call("sim:mouse", {{"down", true}, {"x", 300}, {"y", 870.5}});
  auto& in = sim.world().input();
  EXPECT_TRUE(in.left_button_down());
  // 870.5 is exact in binary floating point, so a plain equality check is enough to show that the
  // fraction survives.
  EXPECT_EQ(in.pointer_location()->y, 870.5);
  call("sim:mouse", {{"down", false}, {"x", 300}, {"y", 870.5}});
  EXPECT_FALSE(in.left_button_down());
  call("sim:dock-frames", {{"items", json::array{json::object{{"title", "Games"}, {"x", 10}, {"y", 840}, {"w", 56}, {"h", 56}}}}});
  call("sim:ax-trust", {{"trusted", true}});
  EXPECT_TRUE(in.accessibility_trusted(false));
  bool unknown_done = false;
  shell::Responder r([&](Result<json::value>) { unknown_done = true; });
  // An unrecognised command returns false and leaves the responder unanswered, which is what lets
  // a caller pass the same responder on to another handler.
  EXPECT_FALSE(handle_dock_command(sim.app(), sim.world(), "sim:other", {}, r));
  EXPECT_FALSE(unknown_done);
}

TEST_F(SimDock, SeededDock) {
  const auto prefs = state::prefs_file(sim.root(), "com.apple.dock");
  auto bytes = read_text(prefs);
  // These are the opening characters of a binary property list.
  EXPECT_EQ(bytes.substr(0, 6), "bplist");
  auto tiles = dock_tiles(sim.root()).as_array();
  ASSERT_GE(tiles.size(), 5u);
  EXPECT_EQ(tiles[0].at("label"), "Launchpad");
  EXPECT_EQ(tiles.back().at("kind"), "other");
  // A second start keeps the user's Dock.
  write_text(prefs, "changed");
  ASSERT_TRUE(seed_dock(sim.root()).ok());
  // The replaced text is no property list at all, so its survival shows that seeding goes by the
  // file being there and leaves its contents alone.
  EXPECT_EQ(read_text(prefs), "changed");
}

TEST_F(SimDock, Defaults) {
  const fs::path out = sim.root() / "out.plist";
  // A domain without a preferences file exports successfully as a property list; it is not an
  // error.
  EXPECT_EQ(run("defaults", {"export", "com.example.none", out.string()}).status, 0);
  EXPECT_EQ(read_text(out).substr(0, 6), "bplist");
  write_text(sim.root() / "arr.plist", "<plist version=\"1.0\"><array/></plist>");
  // The root of an imported list must be a dictionary, so a well-formed array is refused just as a
  // missing file is.
  EXPECT_NE(run("defaults", {"import", "com.apple.dock", (sim.root() / "arr.plist").string()}).status, 0);
  EXPECT_NE(run("defaults", {"import", "com.apple.dock", (sim.root() / "missing.plist").string()}).status, 0);
  // A domain name must not lead out of the preferences folder.
  EXPECT_NE(run("defaults", {"export", "../escape", out.string()}).status, 0);
  write_text(sim.root() / "d.plist", "<plist version=\"1.0\"><dict><key>b</key><true/><key>a</key><false/></dict></plist>");
  EXPECT_EQ(run("defaults", {"import", "com.example.x", (sim.root() / "d.plist").string()}).status, 0);
  auto read = run("defaults", {"read", "com.example.x"});
  // The keys were given as b, then a, and come back in that order, not sorted.
  EXPECT_LT(read.out.find("<key>b</key>"), read.out.find("<key>a</key>"));
}

TEST_F(SimDock, ProcessTools) {
  // With -x the pattern must match the whole name, and -i ignores case. That is why the lower-case
  // name matches here, but not without -i, and why "Vellum" needs the plain form further down.
  EXPECT_EQ(run("pgrep", {"-iqx", "vellumkite"}).status, 0);
  EXPECT_EQ(run("pgrep", {"-qx", "vellumkite"}).status, 1);
  EXPECT_EQ(run("pgrep", {"-qx", "Vellum"}).status, 1);
  EXPECT_EQ(run("pgrep", {"Vellum"}).out, "404\n");
  auto dock_pid = run("pgrep", {"-x", "Dock"}).out;
  EXPECT_EQ(run("killall", {"Dock"}).status, 0);
  EXPECT_NE(run("pgrep", {"-x", "Dock"}).out, dock_pid);  // relaunched
  EXPECT_EQ(state::read_counter(sim.root(), "dock-restarts"), 1u);
  EXPECT_EQ(run("killall", {"Nothing"}).status, 1);
  EXPECT_EQ(run("killall", {"Finder"}).status, 0);
  // Unlike the Dock, the Finder is not started again after being killed.
  EXPECT_EQ(run("pgrep", {"-qx", "Finder"}).status, 1);
  EXPECT_EQ(run("open", {"-b", "com.example.missing"}).status, 1);
  EXPECT_EQ(run("open", {"-gb", "com.vellumkite.app"}).status, 0);
  // Applications are found by identifier.
  write_text(sim.root() / "Applications/Calc.app/Contents/Info.plist",
      "<dict><key>CFBundleIdentifier</key>\n<string>com.example.calc</string></dict>");
  EXPECT_EQ(run("open", {"-b", "com.example.calc"}).status, 0);
  EXPECT_EQ(run("pgrep", {"-qx", "Calc"}).status, 0);
  // The failed open left no line, while opening the program that was already running did.
  EXPECT_EQ(state::read_log(sim.root(), "opened.log"),
            (std::vector<std::string>{"bundle com.vellumkite.app (background)", "bundle com.example.calc"}));
  // Injected failures reach scripts and the program alike; "TOOL ARG" only those runs.
  sim.world().tools().inject_failure("pgrep", 3, "boom\n");
  auto failed = run("pgrep", {"Dock"});
  EXPECT_EQ(failed.status, 3);
  EXPECT_EQ(failed.err, "boom\n");
  sim.world().tools().clear_failure("pgrep");
  sim.world().tools().inject_failure("defaults import", 1, "");
  // This export passes although "defaults import" is set to fail. It also writes the file the next
  // line imports, so that failure can only come from the injection.
  EXPECT_EQ(run("defaults", {"export", "com.apple.dock", (sim.root() / "e.plist").string()}).status, 0);
  EXPECT_EQ(run("defaults", {"import", "com.apple.dock", (sim.root() / "e.plist").string()}).status, 1);
}

// URLs go to their default application as on a Mac; anything else must be a file.
TEST_F(SimDock, OpenUrls) {
  EXPECT_EQ(run("open", {"https://vellumkite.app/privacy"}).status, 0);
  EXPECT_EQ(run("open", {"mailto:support@vellumkite.app"}).status, 0);
  EXPECT_EQ(run("open", {"ftp://example.com/x"}).status, 1);
  EXPECT_EQ(run("open", {"https:"}).status, 1);
  // The two refused addresses, an unsupported scheme and a scheme with nothing after it, leave no
  // trace in the log.
  EXPECT_EQ(state::read_log(sim.root(), "opened.log"),
            (std::vector<std::string>{"url https://vellumkite.app/privacy", "url mailto:support@vellumkite.app"}));
}

TEST_F(SimDock, ImageTools) {
  const fs::path src = sim.root() / "src.png", out = sim.root() / "out.png";
  write_text(src, png_of(64, 48));
  // sips takes the height before the width, so "16", "20" gives an image 20 wide and 16 high.
  ASSERT_EQ(run("sips", {"-z", "16", "20", src.string(), "--out", out.string()}).status, 0);
  auto bytes = read_text(out);
  auto img = decode_png(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(img.ok());
  EXPECT_EQ(img->width, 20);
  EXPECT_EQ(img->height, 16);
  EXPECT_EQ(img->px[0], 200);
  write_text(sim.root() / "bad.png", "nope");
  EXPECT_NE(run("sips", {"-z", "16", "16", (sim.root() / "bad.png").string(), "--out", out.string()}).status, 0);

  const fs::path set = sim.root() / "icon.iconset", icns = sim.root() / "icon.icns";
  write_text(set / "icon_16x16.png", png_of(16, 16));
  write_text(set / "icon_32x32@2x.png", png_of(64, 64));
  ASSERT_EQ(run("iconutil", {"-c", "icns", set.string(), "-o", icns.string()}).status, 0);
  auto file = read_text(icns);
  EXPECT_EQ(file.substr(0, 4), "icns");
  // An icns file has an 8-byte header, then 8 bytes of type and length before each image. Two
  // images therefore add 16 bytes to the header and the PNG data.
  EXPECT_EQ(file.size(), 8 + 2 * 8 + png_of(16, 16).size() + png_of(64, 64).size());
  // With no 128-pixel image in the file the 64-pixel one is returned; a request for 16 finds its
  // exact size.
  EXPECT_EQ(icns_png(file, 128), png_of(64, 64));
  EXPECT_EQ(icns_png(file, 16), png_of(16, 16));
  EXPECT_EQ(icns_png("junk", 16), std::nullopt);
  // A wrong size is refused and leaves the old file alone.
  write_text(set / "icon_128x128.png", png_of(100, 100));
  EXPECT_NE(run("iconutil", {"-c", "icns", set.string(), "-o", icns.string()}).status, 0);
  EXPECT_EQ(read_text(icns), file);
}

}  // namespace
}  // namespace vk::sim
