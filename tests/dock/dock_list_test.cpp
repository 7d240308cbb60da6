// Edits of the Dock's persistent-apps list, on bytes.
#include <gtest/gtest.h>

#include "dock/dock_list.h"
#include "dock/plist_util.h"
#include "files.h"

namespace vk::dock {
namespace {

std::string fixture(const char* name) { return test::read_text(std::filesystem::path(VK_FIXTURES_DIR) / "macos" / name); }

// A Dock list with the given _CFURLString values as file tiles.
std::string list_of(std::initializer_list<const char*> urls, const char* before = "", const char* after = "") {
  // `before` and `after` are raw XML put on either side of the persistent-apps pair, so tests can
  // check the order of root keys. The URLs are inserted without escaping: one holding "&" or "<"
  // would break the document.
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>";
  x += before;
  x += "<key>persistent-apps</key><array>";
  for (const char* u : urls) {
    x += "<dict><key>tile-data</key><dict><key>file-data</key><dict><key>_CFURLString</key><string>";
    x += u;
    x += "</string></dict></dict><key>tile-type</key><string>file-tile</string></dict>";
  }
  x += "</array>";
  x += after;
  x += "</dict></plist>";
  return x;
}

// The list as libplist writes it in binary form.
std::string to_binary(std::string_view xml) {
  // The result is used unchecked, so the text passed in must parse.
  auto root = plist::parse(xml);
  char* data = nullptr;
  uint32_t len = 0;
  // libplist allocates the buffer and the caller frees it. The copy uses the length, because
  // binary lists contain zero bytes.
  plist_to_bin(root->get(), &data, &len);
  std::string out(data, len);
  std::free(data);
  return out;
}

// Returns the root's keys in stored order, so a test can tell whether an edit moved, added or
// dropped one.
std::vector<std::string> root_keys(std::string_view bytes) {
  auto root = plist::parse(bytes);
  std::vector<std::string> keys;
  plist_dict_iter it = nullptr;
  plist_dict_new_iter(root->get(), &it);
  for (;;) {
    char* key = nullptr;
    plist_t v = nullptr;
    plist_dict_next_item(root->get(), it, &key, &v);
    // A null key marks the end of the walk. Each key is a copy that must be freed, while the value
    // still belongs to the tree.
    if (!key) break;
    keys.emplace_back(key);
    std::free(key);
  }
  std::free(it);
  return keys;
}

// The XML of each persistent-apps entry.
std::vector<std::string> entries(std::string_view bytes) {
  auto root = plist::parse(bytes);
  std::vector<std::string> out;
  plist_t apps = plist::dict_get(root->get(), "persistent-apps", PLIST_ARRAY);
  // A root without a persistent-apps array gives an empty result, not a null dereference.
  for (uint32_t i = 0; apps && i < plist_array_get_size(apps); ++i) {
    out.push_back(*plist::to_xml(plist_array_get_item(apps, i)));
  }
  return out;
}

// Gives one element per entry, with no value for an entry that has no URL, so positions match
// those in the list. The spelling is kept: a trailing slash is still there in the Dedupe test.
std::vector<std::optional<std::string>> urls(std::string_view bytes) {
  auto root = plist::parse(bytes);
  std::vector<std::optional<std::string>> out;
  plist_t apps = plist::dict_get(root->get(), "persistent-apps", PLIST_ARRAY);
  for (uint32_t i = 0; apps && i < plist_array_get_size(apps); ++i) out.push_back(entry_url(plist_array_get_item(apps, i)));
  return out;
}

// Escapes become bytes first, and the bytes are then read as UTF-8: three escapes together make
// one euro sign, and a byte that cannot stand in UTF-8 becomes U+FFFD. An incomplete or non-hex
// escape stays as written. In "%%41" the first "%" has no two hex digits after it and stays, then
// "%41" gives "A".
TEST(PercentDecode, Table) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"%41b", "Ab"},          {"a%20b", "a b"},    {"%4", "%4"},           {"abc%", "abc%"},
      {"%zz%2", "%zz%2"},      {"%e2%82%AC", "\xE2\x82\xAC"}, {"%FF", "\xEF\xBF\xBD"}, {"%%41", "%A"},
      {"a%E2%82", "a\xEF\xBF\xBD"},  // a cut-off sequence is one replacement
  };
  for (const auto& c : cases) EXPECT_EQ(percent_decode(c.in), c.out) << c.in;
}

// An entry matches by its last path component and by lying in a PinnedDock folder; the path above
// that folder is not compared, as the "/elsewhere" row shows. The component must equal the
// bundle's file name either as it stands or fully encoded, so a half-encoded name or another case
// fails. Trailing slashes are ignored.
TEST(EntryUrl, MatchesBothSpellings) {
  const std::string bundle = "/Users/me/Library/Application Support/com.vellumkite.app/PinnedDock/Notes (f-k3).app";
  struct Case {
    const char* url;
    bool match;
  } cases[] = {
      {"file:///Users/me/Library/Application%20Support/com.vellumkite.app/PinnedDock/Notes%20%28f-k3%29.app/", true},
      {"/Users/me/Library/Application Support/com.vellumkite.app/PinnedDock/Notes (f-k3).app", true},
      {"/elsewhere/PinnedDock/Notes (f-k3).app//", true},
      {"file:///Applications/Notes (f-k3).app/", false},            // outside the tile folder
      {"/x/PinnedDock/My Notes (f-k3).app", false},                 // same ending, other file
      {"/x/PinnedDock/Notes%20(f-k3).app", false},                  // half-encoded
      {"/x/PinnedDock/notes (f-k3).app", false},
  };
  auto doc = plist::parse(list_of({}));
  for (const auto& c : cases) {
    // The entry points into this tree, so `parsed` has to live until the match is done.
    auto parsed = plist::parse(list_of({c.url}));
    plist_t entry = plist_array_get_item(plist::dict_get(parsed->get(), "persistent-apps", PLIST_ARRAY), 0);
    EXPECT_EQ(entry_url_matches(entry, bundle), c.match) << c.url;
  }
  // An entry without a URL never matches.
  plist_t bare = plist_new_dict();
  EXPECT_FALSE(entry_url_matches(bare, bundle));
  // This dictionary was never put into a tree, so nothing else frees it.
  plist_free(bare);
  EXPECT_EQ(encode_file_name("Notes (f-k3).app"), "Notes%20%28f-k3%29.app");
  // Letters, digits and "-", ".", "_", "~" stay; other characters are encoded byte by byte, which
  // gives two escapes for "é". Parentheses are encoded too, and the encoded spelling in the table
  // above relies on that.
  EXPECT_EQ(encode_file_name("a~b_c-d.e\xC3\xA9"), "a~b_c-d.e%C3%A9");
}

TEST(DockListEdits, UpsertReplacesInPlaceAndDropsRepeats) {
  const std::string list = list_of({"/a/Safari.app", "/t/PinnedDock/Games.app", "/a/Mail.app",
                                    "file:///t/PinnedDock/Games.app/"},
                                   "<key>autohide</key><false/>", "<key>tilesize</key><integer>48</integer>");
  // The tile is at index 1 as a plain path and again at index 3 as a file URL. The new entry takes
  // the place of the first, so the tile does not move in the Dock, and the second is dropped: four
  // entries become three.
  auto out = upsert_entry(list, "/t/PinnedDock/Games.app", "Fun");
  ASSERT_TRUE(out.ok()) << out.error();
  auto u = urls(*out);
  ASSERT_EQ(u.size(), 3u);
  EXPECT_EQ(u[0], "/a/Safari.app");
  EXPECT_EQ(u[1], "/t/PinnedDock/Games.app");
  EXPECT_EQ(u[2], "/a/Mail.app");
  // The other root keys keep their places around the list.
  EXPECT_EQ(root_keys(*out), (std::vector<std::string>{"autohide", "persistent-apps", "tilesize"}));
  // The new entry's shape, keys in order.
  auto e = entries(*out)[1];
  auto td = e.find("tile-data"), fd = e.find("file-data"), us = e.find("_CFURLString"),
       ty = e.find("_CFURLStringType"), fl = e.find("file-label"), tt = e.find("tile-type");
  // Strict comparisons matter here: "_CFURLString" is also the start of "_CFURLStringType". If the
  // longer key came first, both searches would stop at the same position and us < ty would fail.
  EXPECT_TRUE(td < fd && fd < us && us < ty && ty < fl && fl < tt) << e;
  EXPECT_NE(e.find("<integer>0</integer>"), std::string::npos);
  EXPECT_NE(e.find("<string>Fun</string>"), std::string::npos);
  EXPECT_NE(e.find("<string>file-tile</string>"), std::string::npos);
}

TEST(DockListEdits, UpsertAppendsOrRepairsTheList) {
  auto appended = upsert_entry(list_of({"/a/Safari.app"}), "/t/PinnedDock/New.app", "New");
  ASSERT_TRUE(appended.ok());
  EXPECT_EQ(urls(*appended).back(), "/t/PinnedDock/New.app");

  // With no persistent-apps key, the array is created after the existing keys.
  const std::string missing =
      "<plist version=\"1.0\"><dict><key>a</key><true/><key>b</key><integer>1</integer></dict></plist>";
  auto created = upsert_entry(missing, "/t/PinnedDock/New.app", "New");
  ASSERT_TRUE(created.ok());
  EXPECT_EQ(root_keys(*created), (std::vector<std::string>{"a", "b", "persistent-apps"}));
  EXPECT_EQ(urls(*created).size(), 1u);

  // A persistent-apps value of another type is replaced by an array. The key keeps its place
  // before "z".
  const std::string wrong =
      "<plist version=\"1.0\"><dict><key>persistent-apps</key><string>x</string><key>z</key><true/></dict></plist>";
  auto repaired = upsert_entry(wrong, "/t/PinnedDock/New.app", "New");
  ASSERT_TRUE(repaired.ok());
  EXPECT_EQ(root_keys(*repaired), (std::vector<std::string>{"persistent-apps", "z"}));
  EXPECT_EQ(urls(*repaired).size(), 1u);
}

// A binary list whose root names "persistent-apps" twice (XML cannot say
// that: its reader keeps one), as a damaged file could.
std::string twice_persistent_apps() {
  // The decoy key has the same length as the real one, and index 14 is its last letter. Changing
  // that single byte makes the second name without shifting the offsets that a binary list stores
  // for its objects.
  auto bytes = to_binary(list_of({"/t/PinnedDock/B.app"}, "<key>persistent-appz</key><array/>"));
  bytes[bytes.find("persistent-appz") + 14] = 's';
  return bytes;
}

TEST(DockListEdits, UnreadableLists) {
  // Covers empty input, text that is no property list, a root that is not a dictionary and a
  // repeated key. The reading function and the three edits must each answer with an error and not
  // with an empty or rebuilt list.
  for (std::string bad : {std::string(), std::string("not a plist"),
                          std::string("<plist version=\"1.0\"><array/></plist>"),
                          // A binary list naming persistent-apps twice: an edit and
                          // the next read could take different arrays.
                          twice_persistent_apps()}) {
    EXPECT_FALSE(upsert_entry(bad, "/t/PinnedDock/A.app", "A").ok()) << bad;
    EXPECT_FALSE(remove_entries(bad, "/t/PinnedDock/A.app").ok()) << bad;
    EXPECT_FALSE(dedupe_entries(bad).ok()) << bad;
    EXPECT_FALSE(tile_paths(bad).ok()) << bad;
  }
}

TEST(DockListEdits, Remove) {
  // Two entries name the tile, one in each spelling. "/a/A.app" lies outside the tile folder and
  // "My A.app" only ends in the same letters, so these two must survive.
  const std::string list = list_of({"/t/PinnedDock/A.app", "/a/A.app", "/t/PinnedDock/My A.app",
                                    "file:///t/PinnedDock/A.app/"});
  auto none = remove_entries(list, "/t/PinnedDock/B.app");
  ASSERT_TRUE(none.ok());
  // Success without a value means that nothing matched and the list has not changed. This is
  // distinct from the error given for an unreadable list.
  EXPECT_FALSE(none->has_value());
  auto out = remove_entries(list, "/t/PinnedDock/A.app");
  ASSERT_TRUE(out.ok() && out->has_value());
  EXPECT_EQ(urls(**out), (std::vector<std::optional<std::string>>{"/a/A.app", "/t/PinnedDock/My A.app"}));
}

TEST(DockListEdits, Dedupe) {
  // Only the entries at indexes 3 and 5 go, as repeats of the first. "/a/X.app" is outside the
  // tile folder, so its repeat stays, and the trailing slash makes index 4 a different entry.
  auto same = dedupe_entries(list_of({"/t/PinnedDock/A.app", "/a/X.app", "/a/X.app", "/t/PinnedDock/A.app",
                                      "/t/PinnedDock/A.app/", "/t/PinnedDock/A.app"}));
  ASSERT_TRUE(same.ok() && same->has_value());
  // Repeated tile entries go; repeated other entries and other spellings stay.
  EXPECT_EQ(urls(**same), (std::vector<std::optional<std::string>>{"/t/PinnedDock/A.app", "/a/X.app", "/a/X.app",
                                                                   "/t/PinnedDock/A.app/"}));
  // Both URLs name the same tile in different spellings. upsert_entry treats these as one, but
  // dedupe_entries compares the entries themselves, finds no repeat and returns no value.
  auto differ = dedupe_entries(list_of({"/t/PinnedDock/A B.app", "file:///t/PinnedDock/A%20B.app/"}));
  ASSERT_TRUE(differ.ok());
  EXPECT_FALSE(differ->has_value());
}

TEST(DockListFixtures, BinaryAndXmlReadAlike) {
  auto xml = fixture("com.apple.dock.xml.plist");
  auto bin = fixture("com.apple.dock.plist");
  ASSERT_FALSE(xml.empty());
  ASSERT_FALSE(bin.empty());
  auto a = tile_paths(xml), b = tile_paths(bin);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(*a, *b);
  // Only the tiles in the PinnedDock folder are reported, in list order. The fixture holds more
  // entries than these two: the edit test below replaces the one at index 5.
  EXPECT_EQ(*a, (std::vector<std::string>{
                    "/Users/me/Library/Application Support/com.vellumkite.app/PinnedDock/Work.app",
                    "/Users/me/Library/Application Support/com.vellumkite.app/PinnedDock/Design Tools.app"}));
}

// `bytes` with the first "#" replaced by a zero byte.
std::string with_nul(std::string bytes) {
  // The text must contain a "#": the position is used without a check. The byte is overwritten in
  // place, so stored lengths stay true.
  bytes[bytes.find('#')] = '\0';
  return bytes;
}

// A binary list with the UTF-16 unit of its first "\u00e9" (00 E9) made U+0000.
std::string with_utf16_nul(std::string bytes) {
  // The search text needs an explicit length, since a C string would end at its leading zero.
  // Binary lists store UTF-16 with the high byte first, so "é" is 00 E9, and clearing the second
  // byte turns it into 00 00.
  bytes[bytes.find(std::string("\x00\xE9", 2)) + 1] = '\0';
  return bytes;
}

TEST(DockListHostile, TextsHoldingNulAreRefusedBeforeLibplistReadsThem) {
  // libplist keeps such texts, then asserts when one is read: every edit
  // must answer an unreadable list instead.
  const std::string fixture_bytes = test::read_text(std::filesystem::path(VK_FIXTURES_DIR) / "hostile/dock-list-nul-url.plist");
  ASSERT_FALSE(fixture_bytes.empty());
  // Binary lists keep a text length below 15 in the marker byte and a longer one after it. "k#"
  // has 2 characters and "/t/PinnedDock/A#.app" has 20, so both ways are covered, for ASCII texts,
  // and UTF-16 is covered as a key and as a value.
  const std::pair<const char*, std::string> cases[] = {
      {"binary, UTF-16 tile URL (fixture)", fixture_bytes},
      {"binary, ASCII URL with its length after the marker",
       with_nul(to_binary(list_of({"/t/PinnedDock/A#.app"})))},
      {"binary, short ASCII key", with_nul(to_binary(list_of({"/t/PinnedDock/A.app"}, "<key>k#</key><true/>")))},
      {"binary, UTF-16 key",
       with_utf16_nul(to_binary(list_of({"/t/PinnedDock/A.app"}, "<key>\xC3\xA9</key><true/>")))},
      {"XML, raw NUL in the URL", with_nul(list_of({"/t/PinnedDock/A#.app"}))},
  };
  for (const auto& [name, bytes] : cases) {
    // The check is called directly first, then through parse and through every list function,
    // because a path that skipped it would stop the whole process in libplist's assert.
    EXPECT_FALSE(plist::check_text_objects(bytes).ok()) << name;
    EXPECT_FALSE(plist::parse(bytes).ok()) << name;
    EXPECT_FALSE(tile_paths(bytes).ok()) << name;
    EXPECT_FALSE(upsert_entry(bytes, "/t/PinnedDock/A.app", "A").ok()) << name;
    EXPECT_FALSE(remove_entries(bytes, "/t/PinnedDock/A.app").ok()) << name;
    EXPECT_FALSE(dedupe_entries(bytes).ok()) << name;
  }
}

TEST(DockListHostile, SoundTextsStillRead) {
  // UTF-16 texts hold zero bytes in their code units; only U+0000 counts.
  for (const std::string& bytes : {fixture("com.apple.dock.plist"), fixture("com.apple.dock.xml.plist"),
                                   to_binary(list_of({"/t/PinnedDock/Caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8E\xAE.app"}))}) {
    // A search for zero bytes would refuse these lists: each ASCII letter in a UTF-16 text has a
    // zero high byte, and so has "é" (00 E9). The check has to step through such texts by whole
    // units.
    EXPECT_TRUE(plist::check_text_objects(bytes).ok());
    EXPECT_TRUE(tile_paths(bytes).ok());
  }
  // Being accepted is not enough: the UTF-16 text must also come back as the same UTF-8 path.
  EXPECT_EQ(*tile_paths(to_binary(list_of({"/t/PinnedDock/Caf\xC3\xA9.app"}))),
            std::vector<std::string>{"/t/PinnedDock/Caf\xC3\xA9.app"});
}

TEST(DockListFixtures, EditsKeepEverythingElse) {
  for (const char* name : {"com.apple.dock.plist", "com.apple.dock.xml.plist"}) {
    auto input = fixture(name);
    // Taken before the edit, so each untouched entry can be compared as XML with its later self,
    // in the binary and in the XML form.
    auto before = entries(input);
    auto keys = root_keys(input);
    const std::string design =
        "/Users/me/Library/Application Support/com.vellumkite.app/PinnedDock/Design Tools.app";
    auto out = upsert_entry(input, design, "Design");
    ASSERT_TRUE(out.ok()) << name;
    auto after = entries(*out);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      // The "Design Tools" tile is at index 5. Its label changes to "Design", so this entry must
      // differ while its neighbours stay equal.
      if (i == 5) continue;  // the replaced tile
      EXPECT_EQ(after[i], before[i]) << name << " entry " << i;
    }
    EXPECT_NE(after[5], before[5]);
    EXPECT_EQ(root_keys(*out), keys);
    // Everything outside persistent-apps is written back unchanged.
    auto strip = [](std::string_view bytes) {
      auto root = plist::parse(bytes);
      // Taking the edited array out leaves the rest of the root. Comparing that as XML makes the
      // result independent of the byte layout of the file.
      plist_dict_remove_item(root->get(), "persistent-apps");
      return *plist::to_xml(root->get());
    };
    EXPECT_EQ(strip(*out), strip(input)) << name;

    // Starts again from the unedited input, so the count shows that removal takes out exactly one
    // entry.
    auto removed = remove_entries(input, design);
    ASSERT_TRUE(removed.ok() && removed->has_value());
    EXPECT_EQ(entries(**removed).size(), before.size() - 1);
  }
}

TEST(InfoPlistStem, Table) {
  // The stem runs from the end of the identifier prefix to the next "<", or to the end of the text
  // if there is none. Another identifier gives no value.
  EXPECT_EQ(stem_in_info_plist("<string>com.vellumkite.pinned.f-1</string>"), "f-1");
  EXPECT_EQ(stem_in_info_plist("x com.vellumkite.pinned.abc"), "abc");
  EXPECT_EQ(stem_in_info_plist("<string>com.other</string>"), std::nullopt);
  EXPECT_EQ(url_to_path("file://file:///a/b%20c.app///"), "/a/b c.app");
}

}  // namespace
}  // namespace vk::dock
