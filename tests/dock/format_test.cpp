// Names, texts and the pin hash of tile bundles.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "dock/plist_util.h"
#include "dock/tile_format.h"

namespace vk::dock {
namespace {

// Each character that is no ASCII letter or digit becomes one "-". Characters are counted, not
// bytes: two three-byte characters give "--", not six dashes.
TEST(TileNames, SanitizeId) {
  struct Case {
    const char* id;
    const char* stem;
  } cases[] = {
      {"f_k3j9x2ab", "f-k3j9x2ab"},
      {"F9", "F9"},
      {"a.b c", "a-b-c"},
      {"\xC3\xA9t\xC3\xA9", "-t-"},            // two-byte characters
      {"\xE6\x97\xA5\xE6\x9C\xAC", "--"},      // three-byte characters
      {"x\xF0\x9F\x98\x80y", "x-y"},           // four-byte character
      {"", ""},
  };
  // An empty id stays empty; no replacement name is put in, unlike in tile_file_name.
  for (const auto& c : cases) EXPECT_EQ(sanitize_id(c.id), c.stem) << c.id;
  EXPECT_EQ(bundle_identifier("f-k3"), "com.vellumkite.pinned.f-k3");
}

// "/" and ":" become spaces, and spaces and dots are trimmed at the ends. At the front this
// repeats until neither is left, so ". .x" gives "x". At the end it does not: "x. ." loses its
// last dot and the space before it but keeps the first dot. If nothing remains, the name is
// "Vellumkite".
TEST(TileNames, TileFileName) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"Games", "Games"},
      {"a/b:c", "a b c"},
      {"  ..notes..", "notes"},
      {"", "Vellumkite"},
      {"    ", "Vellumkite"},
      {"...", "Vellumkite"},
      {"\xC2\xA0Games\xE3\x80\x80", "Games"},  // no-break and ideographic spaces
      {". x .", "x"},
      {"/.hidden/", "hidden"},
      {"a.b", "a.b"},
      // Dots and spaces in turn never leave a hidden name.
      {". .x", "x"},
      {".\xC2\xA0.hidden", "hidden"},
      {"...x", "x"},
      {".hidden", "hidden"},
      {":.:.:", "Vellumkite"},
      {". . .", "Vellumkite"},
      // Other names keep the form stored bundles carry.
      {"x. .", "x."},
      {"a .b", "a .b"},
      {"x .", "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tile_file_name(c.name), c.file) << c.name;
    // front() needs a non-empty string, which the fallback name provides. A leading dot would hide
    // the bundle in the Finder.
    EXPECT_NE(tile_file_name(c.name).front(), '.') << c.name;
  }
}

// Names that do not fit a file name are cut where a user-perceived character
// ends; control characters never reach a file name or a property list.
TEST(TileNames, LongAndHostileNamesFitAFileName) {
  // Four emoji of 4 bytes and three joiners of 3 bytes make the 25 bytes. A cut at any inner
  // joiner would show a different family.
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"
                             "\xE2\x80\x8D\xF0\x9F\x91\xA6";  // man, woman, girl, boy joined: 25 bytes
  const std::string flag = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";   // two regional indicators
  const std::string e_acute = "e\xCC\x81";                        // e + combining acute
  // Builds names whose length is a known multiple of one character, so the expected cut can be
  // worked out by division.
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    // A name has 251 bytes of room before ".app". Flags take 8 bytes, so 31 fit (248) and a 32nd
    // would need 256; "e" with its accent takes 3, so 83 fit (249). Some literals are split in two
    // because a following letter such as "b" would be read as part of the hex escape.
    std::string name;
    std::string file;
  } cases[] = {
      // 30 families are 750 bytes: ten of them (250 bytes) fit before ".app".
      {repeat(family, 30), repeat(family, 10)},
      {repeat(flag, 40), repeat(flag, 31)},
      {repeat(e_acute, 100), repeat(e_acute, 83)},
      {std::string(251, 'a'), std::string(251, 'a')},
      {std::string(252, 'a'), std::string(251, 'a')},
      {std::string(255, 'a'), std::string(251, 'a')},
      {"Wo\x01rk\ttab\x7F\xC2\x85", "Worktab"},
      {"\x1B[31mred", "[31mred"},
      {"\n\r", "Vellumkite"},
      {"bad\xFF" "byte", "bad\xEF\xBF\xBD" "byte"},
      // Direction overrides, marks and isolates, line and paragraph separators.
      {"evil\xE2\x80\xAEgpj.app", "evilgpj.app"},
      {"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "abc"},
      {"\xE2\x80\x8Fx\xE2\x81\xA6y\xE2\x81\xA9\xD8\x9C", "xy"},
      {"\xE2\x80\xAE", "Vellumkite"},
  };
  for (const auto& c : cases) {
    std::string got = tile_file_name(c.name);
    // Prints the size and not the name, which may hold control characters or broken UTF-8.
    EXPECT_EQ(got, c.file) << c.name.size() << " bytes";
    // The 4 bytes are for ".app", which is added to the stem later.
    EXPECT_LE(got.size() + 4, kMaxFileNameBytes);
  }
  // The collision rule's names are cut after the name was: they fit too and
  // the sweep still knows them.
  std::string base = tile_file_name(repeat(family, 30));
  // The suffix takes 2 of the 251 bytes. That leaves 249, and ten families need 250, so only nine
  // stay: 225 + 2 = 227 bytes.
  std::string second = fit_file_stem(base, " 2") + " 2";
  EXPECT_EQ(second, repeat(family, 9) + " 2");
  // `second` does not begin with the whole of `base`, since one family was cut. The match must
  // shorten the base for the suffix in the same way before it compares.
  EXPECT_TRUE(is_same_name_variant(second, base));
  // The longer suffix has 13 bytes, which leaves room for 238 and again for nine families: 225 +
  // 13 + 4 = 242.
  EXPECT_LE((fit_file_stem(base, " (f-k3j9x2ab)") + " (f-k3j9x2ab).app").size(), kMaxFileNameBytes);
  EXPECT_EQ(grapheme_prefix(repeat(family, 2), 30), family.size());
  // A first character that does not fit gives length 0, not a part of it. At a limit of 30, two
  // families give 25.
  EXPECT_EQ(grapheme_prefix(family, 24), 0u);
}

// Every name gives a property list that parses and reads back the name
// without its control characters.
TEST(TileTexts, EveryNameGivesAPropertyListThatParses) {
  // Names that could break the XML: markup characters, controls, invalid UTF-8, an encoded
  // surrogate and U+FFFF, which XML 1.0 does not allow even when it is validly encoded.
  const std::string names[] = {
      "a\x01b\x1F\x7F<&>\"'",
      "right\xE2\x80\xAEto left\xE2\x80\xA8line",
      "\xFF\xFEbroken",
      "\xED\xA0\x80surrogate",
      "\xEF\xBF\xBFnon-character",
      "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
      std::string(300, 'x'),
  };
  for (const auto& name : names) {
    std::string file = tile_file_name(name);
    auto text = info_plist_text(file, name, bundle_identifier("f-1"), 1);
    auto parsed = plist::parse(text);
    ASSERT_TRUE(parsed.ok()) << name;
    auto display = plist::string_value(plist::dict_get(parsed->get(), "CFBundleDisplayName", PLIST_STRING));
    ASSERT_TRUE(display.has_value());
    // The name read back equals plist_text(name), not the raw name, so the cleaning is done there
    // and the escaping adds no change of its own.
    EXPECT_EQ(*display, plist_text(name));
    // The type has to be unsigned: where char is signed, UTF-8 bytes from 0x80 up would be
    // negative and count as below 0x20.
    for (unsigned char c : *display) EXPECT_FALSE(c < 0x20 || c == 0x7F) << name;
    EXPECT_EQ(display->find("\xE2\x80\xAE"), std::string::npos) << name;
    EXPECT_EQ(display->find("\xE2\x80\xA8"), std::string::npos) << name;
    // A rename puts a new name into a finished text, so it needs the same cleaning as the first
    // writing.
    auto renamed = plist::parse(with_display_name(text, name + "\x02"));
    EXPECT_TRUE(renamed.ok()) << name;
    EXPECT_EQ(infoplist_strings_text(name, file).find('\x01'), std::string::npos);
  }
}

TEST(TileNames, TileImagesLargerThanTheTileAreRefused) {
  // Builds only the start of a PNG: the signature, then the IHDR chunk without its checksum, and
  // no image data. Its acceptance shows that the size is judged from the header, before anything
  // is decoded.
  auto header = [](std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG numbers have the high byte first: 1025 is written as 00 00 04 01.
    for (std::uint32_t v : {w, h})
      for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
    b.insert(b.end(), {8, 6, 0, 0, 0});
    return b;
  };
  EXPECT_TRUE(check_tile_image(header(1024, 1024)).ok());
  EXPECT_TRUE(check_tile_image(header(64, 64)).ok());
  // Bytes that are no PNG are left to the icon tools.
  EXPECT_TRUE(check_tile_image(std::vector<std::uint8_t>{1, 2, 3}).ok());
  // Width and height each have the limit, and 1024 itself is allowed. The text names the width
  // first, then the height.
  EXPECT_EQ(check_tile_image(header(1025, 1024)).error(), "tile image too large: 1025 x 1024 pixels (at most 1024 x 1024)");
  EXPECT_FALSE(check_tile_image(header(1024, 16384)).ok());
}

// A variant is the name itself, or the name, one space and digits up to the end. This lets the
// sweep recognise numbered copies without taking "Games 7b" or a name with an id in brackets for
// one.
TEST(TileNames, SameNameVariants) {
  struct Case {
    const char* stem;
    bool same;
  } cases[] = {
      {"Games", true},    {"Games 2", true},  {"Games 7", true},   {"Games 123", true},
      {"Games 7b", false}, {"Games ", false}, {"Games7", false},   {"Games  7", false},
      {"Game", false},     {"Games (f-1)", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_same_name_variant(c.stem, "Games"), c.same) << c.stem;
}

TEST(TileNames, FolderIdsAllowedInTheScript) {
  struct Case {
    const char* id;
    bool ok;
  } cases[] = {
      {"f_k3j9x2ab", true}, {"A-z_09", true}, {"", false},          {"f'; rm -rf ~; '", false},
      {"a\nb", false},      {"a b", false},   {"\xC3\xA9", false}, {"a\"b", false},
      {"$(x)", false},
  };
  // The launcher script puts the id between single quotes without escaping it, so only ASCII
  // letters, digits, "-" and "_" may pass. A quote in the id would end the quoted text and let the
  // rest run as commands.
  for (const auto& c : cases) EXPECT_EQ(check_folder_id(c.id).ok(), c.ok) << c.id;
  EXPECT_TRUE(check_folder_id(std::string(128, 'a')).ok());
  // The length limit is 128 characters; an empty id is refused as well.
  EXPECT_FALSE(check_folder_id(std::string(129, 'a')).ok());
  // The explicit length keeps the NUL inside the string; without it the literal would end after
  // "a". Names, unlike ids, may hold newlines and quotes, since they are cleaned or escaped where
  // they are written.
  EXPECT_FALSE(check_folder_name(std::string("a\0b", 3)).ok());
  EXPECT_TRUE(check_folder_name("a\nb \"c\"").ok());
}

TEST(TileTexts, XmlEscape) {
  EXPECT_EQ(xml_escape("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e'f");
  // An "&" that looks like part of an escape is escaped too, so the text reads back exactly. It
  // must not be replaced after the others, or "<" would end as "&amp;lt;".
  EXPECT_EQ(xml_escape("&lt;"), "&amp;lt;");
}

// The first argument is the bundle's file name, the second the name to show. They differ here, so
// mixing them up would fail. The last argument becomes CFBundleVersion.
TEST(TileTexts, InfoPlist) {
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\"><dict>\n"
      "  <key>CFBundleName</key><string>Tom &amp; Jerry 2</string>\n"
      "  <key>CFBundleDisplayName</key><string>Tom &amp; &lt;Jerry&gt; &quot;x&quot;</string>\n"
      "  <key>CFBundleDevelopmentRegion</key><string>en</string>\n"
      "  <key>LSHasLocalizedDisplayName</key><true/>\n"
      "  <key>CFBundleIdentifier</key><string>com.vellumkite.pinned.f-1</string>\n"
      "  <key>CFBundleExecutable</key><string>launch</string>\n"
      "  <key>CFBundleIconFile</key><string>icon</string>\n"
      "  <key>CFBundlePackageType</key><string>APPL</string>\n"
      "  <key>CFBundleVersion</key><string>1700000000</string>\n"
      "  <key>CFBundleShortVersionString</key><string>1.0</string>\n"
      "  <key>LSMinimumSystemVersion</key><string>11.0</string>\n"
      "  <key>LSUIElement</key><true/>\n"
      "</dict></plist>\n";
  EXPECT_EQ(info_plist_text("Tom & Jerry 2", "Tom & <Jerry> \"x\"", "com.vellumkite.pinned.f-1", 1700000000),
            expected);
}

TEST(TileTexts, InfoPlistStrings) {
  // A strings file uses backslash escapes, not XML ones: quotes and backslashes each get one in
  // front. Otherwise a quote in the name would end the value early.
  EXPECT_EQ(infoplist_strings_text("A \"b\" \\c", "A b"),
            "CFBundleDisplayName = \"A \\\"b\\\" \\\\c\";\nCFBundleName = \"A b\";\n");
  EXPECT_EQ(kLocalisations.size(), 13u);
  EXPECT_EQ(kLocalisations.front(), "Base");
  EXPECT_EQ(kLocalisations.back(), "he");
}

TEST(TileTexts, DisplayNameRewrite) {
  std::string text = info_plist_text("Games", "Games", "com.vellumkite.pinned.f-1", 5);
  std::string renamed = with_display_name(text, "Fun & Games");
  // Only the display name changes, and the new one is escaped. CFBundleName keeps the file name,
  // although it held the same text.
  EXPECT_NE(renamed.find("<key>CFBundleDisplayName</key><string>Fun &amp; Games</string>"), std::string::npos);
  EXPECT_NE(renamed.find("<key>CFBundleName</key><string>Games</string>"), std::string::npos);
  // Without the key, or without the end of its string, there is nothing that can be replaced, and
  // the text comes back unchanged.
  EXPECT_EQ(with_display_name("<plist><dict/></plist>", "x"), "<plist><dict/></plist>");
  EXPECT_EQ(with_display_name("<key>CFBundleDisplayName</key><string>open", "x"),
            "<key>CFBundleDisplayName</key><string>open");
}

TEST(TileTexts, IdentifierMatchIsExact) {
  std::string text = info_plist_text("A", "A", "com.vellumkite.pinned.f-abc", 5);
  EXPECT_TRUE(names_identifier(text, "com.vellumkite.pinned.f-abc"));
  // One stem can be the start of another: "f-ab" begins "f-abc". A plain search for the text would
  // take one folder's tile for another's, so the whole value is compared.
  EXPECT_FALSE(names_identifier(text, "com.vellumkite.pinned.f-ab"));
  EXPECT_FALSE(names_identifier(text, "com.vellumkite.pinned.f-abcd"));
}

TEST(TileTexts, Launcher) {
  // A click writes the folder id and the time in seconds on two lines, replacing an earlier click.
  // The app is then opened in the background only if pgrep finds no running process of that exact
  // name, ignoring case.
  EXPECT_EQ(launcher_text("f_k3", "/Users/me/Library/Application Support/com.vellumkite.app/PinnedDock/.click"),
            "#!/bin/sh\n"
            "printf '%s\\n%s\\n' 'f_k3' \"$(date +%s)\" > \"/Users/me/Library/Application "
            "Support/com.vellumkite.app/PinnedDock/.click\"\n"
            "pgrep -iqx vellumkite || open -gb com.vellumkite.app\n");
  // Characters that the shell would read inside double quotes are escaped.
  EXPECT_EQ(shell_double_quoted("/a\"b$c`d\\e'f"), "\"/a\\\"b\\$c\\`d\\\\e'f\"");
}

TEST(PinHash, SipHash13KnownValues) {
  // SipHash-1-3, keys zero, over the bytes 00 01 02 ... of each length.
  struct Case {
    // The hash takes 8 bytes at a time, so the lengths lie on both sides of those steps: 7, 8, 9
    // and 15, 16, 17 and 31, 32. Length 0 runs only the final stage.
    std::size_t len;
    std::uint64_t hash;
  } cases[] = {
      {0, 0xd1fba762150c532cULL},  {1, 0x68a914128e01e473ULL},  {2, 0x010bac45c41e3669ULL},
      {3, 0x4d4c9a4a8ef6e0adULL},  {7, 0x2f098ab0c751325aULL},  {8, 0xead411e67ebe2eeaULL},
      {9, 0x75927f9d95124362ULL},  {15, 0xf30eb725bb91c9eaULL}, {16, 0x8972188433a5c5b7ULL},
      {17, 0x4883c49a2c009c1dULL}, {31, 0x169739443111d49bULL}, {32, 0x31ef8061c910629bULL},
  };
  std::vector<std::uint8_t> bytes(64);
  // Each byte equals its index, so every shorter input is a prefix of this one buffer.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  for (const auto& c : cases) {
    EXPECT_EQ(siphash13(std::span(bytes.data(), c.len)), c.hash) << c.len;
  }
}

TEST(PinHash, CoversImageNameAndBundleName) {
  std::vector<std::uint8_t> png = {1, 2, 3};
  // length (8 bytes, little-endian), image, name, 0xFF, bundle name, 0xFF
  std::vector<std::uint8_t> stream = {3, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 'A', 0xFF, 'B', 0xFF};
  char hex[17];
  // Padded with zeros to 16 digits, so a small hash keeps the full width; the 17th byte is for the
  // terminator.
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(siphash13(stream)));
  EXPECT_EQ(pin_hash(png, "A", "B"), hex);
  EXPECT_EQ(pin_hash(png, "A", "B").size(), 16u);
  EXPECT_NE(pin_hash(png, "A", "B"), pin_hash(png, "A", "B 2"));
  // Without the 0xFF marks both pairs would give the bytes "AB" and the same hash. With them the
  // streams are A FF B FF and A B FF FF.
  EXPECT_NE(pin_hash(png, "A", "B"), pin_hash(png, "AB", ""));
  std::vector<std::uint8_t> other = {1, 2, 4};
  EXPECT_NE(pin_hash(png, "A", "B"), pin_hash(other, "A", "B"));
}

}  // namespace
}  // namespace vk::dock
