#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <fstream>
#include <set>

#include "apps/apps.h"
#include "apps/image.h"
#include "builder/base64.h"
#include "sim_app.h"

namespace vk::apps {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

void make_bundle(const fs::path& root, const std::string& mac_path, const std::string& id) {
  fs::path b = root / mac_path.substr(1) / "Contents";
  fs::create_directories(b);
  std::ofstream out(b / "Info.plist");
  out << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)";
  if (!id.empty()) out << "<key>CFBundleIdentifier</key><string>" << id << "</string>";
  out << "</dict></plist>";
}

const AppEntry* find(const std::vector<AppEntry>& v, std::string_view path) {
  for (const auto& e : v)
    if (e.path == path) return &e;
  return nullptr;
}

TEST(Catalogue, ScansRootsAndOneLevelOfSubfolders) {
  test::SimApp sim;
  auto r = list_applications(sim.app());
  ASSERT_TRUE(r);
  const auto& apps = *r;
  EXPECT_GE(apps.size(), 30u);
  // Roots and direct subfolders.
  ASSERT_TRUE(find(apps, "/Applications/Safari.app"));
  ASSERT_TRUE(find(apps, "/System/Applications/Utilities/Terminal.app"));
  ASSERT_TRUE(find(apps, "/Applications/Games/Tiles.app"));
  ASSERT_TRUE(find(apps, "/Users/me/Applications/Scratchpad.app"));
  // Two levels down: not listed.
  EXPECT_FALSE(find(apps, "/Applications/Games/Retro/Old Arcade.app"));
  auto* terminal = find(apps, "/System/Applications/Utilities/Terminal.app");
  EXPECT_EQ(terminal->id, "com.apple.Terminal");
  EXPECT_EQ(terminal->bundle_id, "com.apple.Terminal");
  EXPECT_EQ(terminal->label, "Terminal");
  // Without an identifier.
  auto* tool = find(apps, "/Applications/Homebrew Tool.app");
  ASSERT_TRUE(tool);
  EXPECT_EQ(tool->id, "path:/Applications/Homebrew Tool.app");
  EXPECT_EQ(tool->bundle_id, std::nullopt);
  // Sorted by lower-cased label, non-ASCII last.
  for (std::size_t i = 1; i < apps.size(); ++i) EXPECT_LE(lower_label(apps[i - 1].label), lower_label(apps[i].label));
  EXPECT_EQ(apps.back().label, "\xc3\x89tude");
}

TEST(Catalogue, OddEntriesOfTheRoots) {
  test::SimApp sim;
  const auto& root = sim.root();
  // A folder named in upper case ".APP" is a folder to look into.
  make_bundle(root, "/Applications/Suite.APP/Inner.app", "com.suite.inner");
  // A plain file and a hidden folder among the roots' entries.
  std::ofstream(root / "Applications" / "README.txt") << "hi";
  make_bundle(root, "/Applications/.hidden/Ghost.app", "com.ghost");
  // A ".app" that is a plain file cannot be opened as a bundle.
  std::ofstream(root / "Applications" / "Broken.app") << "not a bundle";
  // A bundle inside a bundle is never searched.
  make_bundle(root, "/Applications/Safari.app/Contents/Helpers/Helper.app", "com.helper");
  auto apps = *list_applications(sim.app());
  EXPECT_TRUE(find(apps, "/Applications/Suite.APP/Inner.app"));
  EXPECT_TRUE(find(apps, "/Applications/.hidden/Ghost.app"));
  EXPECT_FALSE(find(apps, "/Applications/Broken.app"));
  EXPECT_FALSE(find(apps, "/Applications/Safari.app/Contents/Helpers/Helper.app"));
}

TEST(Catalogue, EmptyAndRepeatedIdentifiersAreListedByPath) {
  test::SimApp sim;
  const auto& root = sim.root();
  // An identifier that is present but empty.
  fs::create_directories(root / "Applications/Blank.app/Contents");
  std::ofstream(root / "Applications/Blank.app/Contents/Info.plist")
      << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
      << "<key>CFBundleIdentifier</key><string></string></dict></plist>";
  // A second copy of an application under another name, and a third.
  make_bundle(root, "/Applications/Safari2.app", "com.apple.Safari");
  make_bundle(root, "/Users/me/Applications/Safari Beta.app", "com.apple.Safari");
  auto apps = *list_applications(sim.app());
  ASSERT_TRUE(find(apps, "/Applications/Blank.app"));
  EXPECT_EQ(find(apps, "/Applications/Blank.app")->id, "path:/Applications/Blank.app");
  // The first in scan order (folder, then path) keeps the identifier; the
  // others are listed by path.
  ASSERT_TRUE(find(apps, "/Applications/Safari.app"));
  EXPECT_EQ(find(apps, "/Applications/Safari.app")->id, "com.apple.Safari");
  EXPECT_EQ(find(apps, "/Applications/Safari2.app")->id, "path:/Applications/Safari2.app");
  EXPECT_EQ(find(apps, "/Users/me/Applications/Safari Beta.app")->id, "path:/Users/me/Applications/Safari Beta.app");
  std::set<std::string> ids;
  for (const auto& e : apps) EXPECT_TRUE(ids.insert(e.id).second) << e.id;
}

// The application in the standard folders keeps its identifier, even in a
// folder of theirs, against a copy in the home folder.
TEST(Catalogue, TheStandardFoldersKeepARepeatedIdentifier) {
  test::SimApp sim;
  make_bundle(sim.root(), "/Users/me/Applications/Terminal.app", "com.apple.Terminal");
  auto apps = *list_applications(sim.app());
  ASSERT_TRUE(find(apps, "/Users/me/Applications/Terminal.app"));
  EXPECT_EQ(find(apps, "/System/Applications/Utilities/Terminal.app")->id, "com.apple.Terminal");
  EXPECT_EQ(find(apps, "/Users/me/Applications/Terminal.app")->id, "path:/Users/me/Applications/Terminal.app");
}

// Links to folders already searched, loops included, are not searched again.
TEST(Catalogue, LinksAreNotFollowedIntoLoops) {
  test::SimApp sim;
  auto before = *list_applications(sim.app());
  fs::create_directory_symlink(".", sim.root() / "Applications" / "Loop");
  fs::create_directory_symlink("../../Applications", sim.root() / "Users/me/Applications/Everything");
  fs::create_directory_symlink("Safari.app", sim.root() / "Applications" / "Safari Link.app");
  auto after = *list_applications(sim.app());
  std::vector<std::string> a, b;
  for (const auto& e : before) a.push_back(e.path + " " + e.id);
  for (const auto& e : after) b.push_back(e.path + " " + e.id);
  EXPECT_EQ(b, a);
}

TEST(Catalogue, HomeRootOnlyWithHome) {
  EXPECT_EQ(application_roots(std::nullopt), (std::vector<std::string>{"/Applications", "/System/Applications"}));
  EXPECT_EQ(application_roots(""), (std::vector<std::string>{"/Applications", "/System/Applications"}));
  EXPECT_EQ(application_roots("/Users/me").back(), "/Users/me/Applications");
  test::SimApp sim;
  sim.world().files().set_env("HOME", "");
  auto apps = *list_applications(sim.app());
  EXPECT_FALSE(find(apps, "/Users/me/Applications/Scratchpad.app"));
  EXPECT_TRUE(find(apps, "/Applications/Safari.app"));
}

TEST(Catalogue, LabelsAndSort) {
  EXPECT_EQ(bundle_label("Mail.app", "/Applications/Mail.app"), "Mail");
  EXPECT_EQ(bundle_label("  Mail  ", "/Applications/Mail.app"), "Mail");
  EXPECT_EQ(bundle_label("   ", "/Applications/Quiet Tool.app"), "Quiet Tool");
  EXPECT_EQ(bundle_label("", "/Applications/X.y.app"), "X.y");
  EXPECT_EQ(lower_label("\xc3\x89TUDE"), "\xc3\xa9tude");
  std::vector<AppEntry> v = {
      {"1", "zeta", "/a", {}}, {"2", "Alpha", "/b", {}}, {"3", "alpha", "/c", {}},
      {"4", "\xc3\x89tude", "/d", {}}, {"5", "Éclair", "/e", {}}, {"6", "alphabet", "/f", {}},
      {"7", "ALPHA", "/g", {}}, {"8", "10 Tools", "/h", {}},
  };
  sort_entries(v);
  std::vector<std::string> ids;
  for (const auto& e : v) ids.push_back(e.id);
  // Equal lower-cased labels keep their order; a prefix sorts first; any
  // non-ASCII first letter sorts after the ASCII ones.
  EXPECT_EQ(ids, (std::vector<std::string>{"8", "2", "3", "7", "6", "1", "5", "4"}));
}

TEST(Catalogue, IconIsA256PngInBase64) {
  test::SimApp sim;
  auto r = sim.call("get_application_icon", {{"path", "/Applications/Quill.app"}});
  ASSERT_TRUE(r);
  auto text = std::string(r->as_string());
  EXPECT_EQ(text.size() % 4, 0u);
  auto png = png_decode(*builder::base64_decode(text));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 256);
  EXPECT_EQ(png->height, 256);
  // The seeded icon: transparent corner, opaque middle.
  EXPECT_EQ(png->pixels[3], 0);
  EXPECT_EQ(png->pixels[(128 * 256 + 128) * 4 + 3], 255);

  // A link to the application answers the application's icon; a missing
  // file the generic one.
  fs::create_symlink("../../Applications/Quill.app", sim.root() / "Users/me/Quill link.app");
  EXPECT_EQ(*sim.call("get_application_icon", {{"path", "/Users/me/Quill link.app"}}), *r);
  auto generic = sim.call("get_application_icon", {{"path", "/nowhere/Nothing.app"}});
  ASSERT_TRUE(generic);
  EXPECT_NE(*generic, *r);
}

}  // namespace
}  // namespace vk::apps
