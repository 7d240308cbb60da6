/*
 * Builds the names and texts of a tile bundle as plain strings: the file stem, the identifier,
 * Info.plist, InfoPlist.strings, the launcher script and a hash of the picture and names. Display
 * text passes through next_code_point, so undecodable bytes become U+FFFD before cleaning and
 * escaping. The check functions only report, so they have to run before the builders;
 * launcher_text inserts the id as it stands. with_display_name and names_identifier search for the
 * exact spelling that info_plist_text writes, so those three must change together.
 */
#include "dock/tile_format.h"

#include "common/png.h"

#include <cstdio>
#include <vector>

namespace vk::dock {

namespace {

// Decodes one code point at `i` (advancing it); invalid bytes count as one
// character each.
char32_t next_code_point(std::string_view s, std::size_t& i) {
  auto c = static_cast<unsigned char>(s[i]);
  // The lead byte's top bits give the length; a stray continuation byte, or F8 and above, gives 0.
  // Only bit patterns are checked, so a surrogate (ED A0 80) comes out as a value, which
  // plist_text replaces later.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t k = 1; k < n; ++k) {
    auto d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so E2 41 42 gives U+FFFD, "A" and "B" rather than losing
      // the letters.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (d & 0x3F);
  }
  i += n;
  return cp;
}

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view trim_space(std::string_view s) {
  // Leading.
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t j = i;
    if (!is_unicode_space(next_code_point(s, j))) break;
    i = j;
  }
  s.remove_prefix(i);
  // Trailing: walk forward and remember where the last non-space ended.
  std::size_t end = 0;
  for (std::size_t k = 0; k < s.size();) {
    char32_t c = next_code_point(s, k);
    if (!is_unicode_space(c)) end = k;
  }
  return s.substr(0, end);
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text; otherwise the "&" of a fresh "&amp;" would match
  // again without end.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Control characters, and the format characters that would change how a
// name reads in the Finder and the Dock rather than what it says: the
// direction marks, embeddings, overrides and isolates, and the line and
// paragraph separators.
bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Code points that continue the character before them: combining marks,
// joiners, variation selectors, emoji modifiers and tags, Hangul vowels and
// finals. A close approximation of the extend and spacing-mark classes.
bool is_extend(char32_t c) {
  struct Range {
    char32_t lo, hi;
  };
  static constexpr Range kRanges[] = {
      {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
      {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
      {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0711, 0x0711},
      {0x0730, 0x074A}, {0x0900, 0x0903}, {0x093A, 0x093C}, {0x093E, 0x094F}, {0x0951, 0x0957},
      {0x0962, 0x0963}, {0x0981, 0x0983}, {0x09BC, 0x09BC}, {0x09BE, 0x09CD}, {0x09D7, 0x09D7},
      {0x0A01, 0x0A03}, {0x0A3C, 0x0A51}, {0x0A81, 0x0A83}, {0x0ABC, 0x0ACD}, {0x0B01, 0x0B03},
      {0x0B3C, 0x0B57}, {0x0BBE, 0x0BCD}, {0x0C00, 0x0C04}, {0x0C3E, 0x0C56}, {0x0C81, 0x0C83},
      {0x0CBC, 0x0CD6}, {0x0D00, 0x0D03}, {0x0D3B, 0x0D57}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A},
      {0x0E47, 0x0E4E}, {0x0EB1, 0x0EB1}, {0x0EB4, 0x0EBC}, {0x0EC8, 0x0ECD}, {0x0F71, 0x0F84},
      {0x1160, 0x11FF}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200C, 0x200D}, {0x20D0, 0x20FF},
      {0x302A, 0x302F}, {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0x1F3FB, 0x1F3FF},
      {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
  };
  for (const auto& r : kRanges) {
    if (c >= r.lo && c <= r.hi) return true;
  }
  return false;
}

bool is_regional_indicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// Tile file names: the text without control characters, with U+FFFD for
// bytes that are not UTF-8.
std::string without_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = next_code_point(text, i);
    if (is_control(c)) continue;
    append_utf8(out, c);
  }
  return out;
}

std::string strings_value(std::string_view text) {
  std::string v = plist_text(text);
  // Backslashes come first, since the one put before a quote would otherwise be doubled: a"b has
  // to become a\"b, not a\\"b, which would end the string early.
  replace_all(v, "\\", "\\\\");
  replace_all(v, "\"", "\\\"");
  return v;
}

}  // namespace

std::string sanitize_id(std::string_view id) {
  std::string out;
  for (std::size_t i = 0; i < id.size();) {
    char32_t c = next_code_point(id, i);
    bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    // One "-" stands for a whole code point, not for each byte: "é_1" gives "--1". Different ids
    // can share a result, as "a_b" and "a-b" do.
    out.push_back(alnum ? static_cast<char>(c) : '-');
  }
  return out;
}

std::string bundle_identifier(std::string_view stem) {
  return "com.vellumkite.pinned." + std::string(stem);
}

Status check_folder_id(std::string_view id) {
  if (id.empty()) return err("invalid folder id: it is empty");
  if (id.size() > kMaxFolderIdBytes) return err("invalid folder id: it is longer than 128 bytes");
  for (char c : id) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-';
    if (!ok) return err("invalid folder id: only ASCII letters, digits, \"_\" and \"-\" are allowed");
  }
  return {};
}

Status check_folder_name(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return err("invalid folder name: it contains a NUL character");
  return {};
}

Status check_tile_image(std::span<const std::uint8_t> png) {
  auto size = png_declared_size(png);
  // Bytes that declare no size pass; only a declared side above the limit is refused.
  if (!size) return {};
  if (size->width > kTileImageSide || size->height > kTileImageSide) {
    return err("tile image too large: " + std::to_string(size->width) + " x " + std::to_string(size->height) +
               " pixels (at most " + std::to_string(kTileImageSide) + " x " + std::to_string(kTileImageSide) + ")");
  }
  return {};
}

std::string plist_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = next_code_point(text, i);
    if (is_control(c)) continue;
    // Surrogates, U+FFFE, U+FFFF and values past U+10FFFF are no XML characters.
    if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF) c = 0xFFFD;
    append_utf8(out, c);
  }
  return out;
}

// Gives the length of the longest prefix within max_bytes that ends between whole characters. The
// boundary moves only when a new character starts, so "e", U+0301, "x" cut to 2 bytes gives 0,
// because the accented letter needs 3. A result of 0 for non-empty text means that its first
// character does not fit.
std::size_t grapheme_prefix(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text.size();
  std::size_t boundary = 0;  // end of the last whole character that fits
  std::size_t i = 0;
  char32_t prev = 0;
  bool after_zwj = false;
  int ri_run = 0;
  while (i < text.size()) {
    std::size_t start = i;
    char32_t c = next_code_point(text, i);
    // The first code point never joins. A flag is a pair of regional indicators, so one joins
    // after an odd run and starts anew after an even run: two flags take 16 bytes, and a limit of
    // 12 gives 8.
    bool joins = start > 0 && (is_extend(c) || after_zwj || (is_regional_indicator(c) && ri_run % 2 == 1));
    if (!joins) {
      // A character ends at `start`.
      if (start <= max_bytes) boundary = start;
      else break;
    }
    ri_run = is_regional_indicator(c) ? ri_run + 1 : 0;
    // A joiner also binds the code point after it, which keeps joined emoji whole; a joiner at the
    // very start binds nothing.
    after_zwj = c == 0x200D && prev != 0;
    prev = c;
  }
  if (i == text.size() && text.size() <= max_bytes) boundary = text.size();
  return boundary;
}

std::string fit_file_stem(std::string_view base, std::string_view suffix) {
  constexpr std::size_t kApp = 4;  // ".app"
  // Room for the base once the suffix and ".app" are counted; the comparison keeps the unsigned
  // subtraction from wrapping. The suffix is not added to the result.
  std::size_t room = kMaxFileNameBytes > suffix.size() + kApp ? kMaxFileNameBytes - suffix.size() - kApp : 0;
  return std::string(base.substr(0, grapheme_prefix(base, room)));
}

// Separators turn into spaces before trimming, so none is left at either end: "/.Work." becomes "
// .Work.", then ".Work.", then "Work". The fallback name covers text with nothing left and a first
// character too long to fit.
std::string tile_file_name(std::string_view name) {
  std::string s = without_controls(name);
  for (char& c : s) {
    if (c == '/' || c == ':') c = ' ';
  }
  std::string_view v = trim_space(s);
  while (!v.empty() && v.front() == '.') v.remove_prefix(1);
  while (!v.empty() && v.back() == '.') v.remove_suffix(1);
  v = trim_space(v);
  // Dots and spaces in turn (". .x") would still leave a leading dot: a
  // hidden bundle. Names that already start otherwise keep their old form.
  while (!v.empty() && v.front() == '.') {
    while (!v.empty() && v.front() == '.') v.remove_prefix(1);
    v = trim_space(v);
  }
  if (v.empty()) return std::string(kFallbackTileName);
  std::string cut = fit_file_stem(v, "");
  return cut.empty() ? std::string(kFallbackTileName) : cut;
}

bool is_same_name_variant(std::string_view stem, std::string_view file_name) {
  if (stem == file_name) return true;
  // " <digits>" at the end, after the file name cut to make room for it.
  std::size_t digits = 0;
  while (digits < stem.size() && stem[stem.size() - 1 - digits] >= '0' && stem[stem.size() - 1 - digits] <= '9') {
    ++digits;
  }
  // A stem of digits alone, such as "2024", stops at the second test, before the index would wrap
  // below zero.
  if (digits == 0 || digits + 1 > stem.size() || stem[stem.size() - 1 - digits] != ' ') return false;
  std::string_view suffix = stem.substr(stem.size() - 1 - digits);
  // The number's length decides how far a long name was cut, so the name is cut by the same rule
  // before comparing. "Work 2" is a variant of "Work"; "Work2" is not, as it has no space.
  return stem.substr(0, stem.size() - suffix.size()) == fit_file_stem(file_name, suffix);
}

std::string xml_escape(std::string_view text) {
  std::string s = plist_text(text);
  replace_all(s, "&", "&amp;");
  replace_all(s, "<", "&lt;");
  replace_all(s, ">", "&gt;");
  replace_all(s, "\"", "&quot;");
  return s;
}

// The identifier goes in unescaped, so it must hold no markup; one made by bundle_identifier from
// a sanitize_id result holds only letters, digits, dots and "-".
std::string info_plist_text(std::string_view bundle_name, std::string_view folder_name,
                            std::string_view identifier, std::uint64_t seconds) {
  std::string t;
  t += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  t += "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
  t += "<plist version=\"1.0\"><dict>\n";
  t += "  <key>CFBundleName</key><string>" + xml_escape(bundle_name) + "</string>\n";
  t += "  <key>CFBundleDisplayName</key><string>" + xml_escape(folder_name) + "</string>\n";
  t += "  <key>CFBundleDevelopmentRegion</key><string>en</string>\n";
  // Tells the Finder to look for a localized name, which infoplist_strings_text supplies.
  t += "  <key>LSHasLocalizedDisplayName</key><true/>\n";
  t += "  <key>CFBundleIdentifier</key><string>" + std::string(identifier) + "</string>\n";
  t += "  <key>CFBundleExecutable</key><string>launch</string>\n";
  t += "  <key>CFBundleIconFile</key><string>icon</string>\n";
  t += "  <key>CFBundlePackageType</key><string>APPL</string>\n";
  t += "  <key>CFBundleVersion</key><string>" + std::to_string(seconds) + "</string>\n";
  t += "  <key>CFBundleShortVersionString</key><string>1.0</string>\n";
  t += "  <key>LSMinimumSystemVersion</key><string>11.0</string>\n";
  t += "  <key>LSUIElement</key><true/>\n";
  t += "</dict></plist>\n";
  return t;
}

std::string infoplist_strings_text(std::string_view folder_name, std::string_view bundle_name) {
  return "CFBundleDisplayName = \"" + strings_value(folder_name) + "\";\n" + "CFBundleName = \"" +
         strings_value(bundle_name) + "\";\n";
}

// Replaces the text between the key's opening and closing string tags, escaping the new name. When
// the key or the closing tag is not found, the text comes back unchanged.
std::string with_display_name(std::string_view info_plist, std::string_view name) {
  constexpr std::string_view kOpen = "<key>CFBundleDisplayName</key><string>";
  std::string text(info_plist);
  auto open = text.find(kOpen);
  if (open == std::string::npos) return text;
  auto start = open + kOpen.size();
  auto close = text.find("</string>", start);
  if (close == std::string::npos) return text;
  text.replace(start, close - start, xml_escape(name));
  return text;
}

bool names_identifier(std::string_view info_plist, std::string_view identifier) {
  // The tags make this a match on a whole value: an identifier ending in "a" is not found in one
  // ending in "ab".
  std::string needle = "<string>" + std::string(identifier) + "</string>";
  return info_plist.find(needle) != std::string_view::npos;
}

std::string shell_double_quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // These four keep a special meaning inside double quotes in sh; a$b is written as "a\$b".
    if (c == '\\' || c == '"' || c == '$' || c == '`') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string launcher_text(std::string_view folder_id, std::string_view click_file) {
  std::string t = "#!/bin/sh\n";
  // Each click overwrites the file with two lines, the id and the time in Unix seconds. The id
  // sits in single quotes unescaped, so it must hold no quote; the characters check_folder_id
  // allows include none.
  t += "printf '%s\\n%s\\n' '" + std::string(folder_id) + "' \"$(date +%s)\" > " +
       shell_double_quoted(click_file) + "\n";
  // pgrep compares the whole process name, ignoring case; only when none matches does open start
  // the app, in the background.
  t += "pgrep -iqx vellumkite || open -gb " + std::string(kAppBundleId) + "\n";
  return t;
}

// ---- SipHash-1-3 ----

namespace {

inline std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct Sip {
  std::uint64_t v0 = 0x736f6d6570736575ULL, v1 = 0x646f72616e646f6dULL, v2 = 0x6c7967656e657261ULL,
                v3 = 0x7465646279746573ULL;
  void round() {
    v0 += v1, v1 = rotl(v1, 13), v1 ^= v0, v0 = rotl(v0, 32);
    v2 += v3, v3 = rotl(v3, 16), v3 ^= v2;
    v0 += v3, v3 = rotl(v3, 21), v3 ^= v0;
    v2 += v1, v1 = rotl(v1, 17), v1 ^= v2, v2 = rotl(v2, 32);
  }
  void block(std::uint64_t m) {
    // The word goes in before and after a single round, the 1 in SipHash-1-3; the three closing
    // rounds are the 3.
    v3 ^= m;
    round();
    v0 ^= m;
  }
};

}  // namespace

std::uint64_t siphash13(std::span<const std::uint8_t> in) {
  Sip s;  // keys k0 = k1 = 0 leave the initial constants as they are
  std::size_t full = in.size() / 8 * 8;
  for (std::size_t i = 0; i < full; i += 8) {
    std::uint64_t m = 0;
    // Counting down puts in[i] in the lowest byte, so the result does not depend on the machine's
    // byte order.
    for (int k = 7; k >= 0; --k) m = (m << 8) | in[i + static_cast<std::size_t>(k)];
    s.block(m);
  }
  // The last block is added even when no bytes remain: its top byte is the length modulo 256, and
  // up to 7 leftover bytes sit below. For 10 bytes, full is 8, bytes 8 and 9 fill the two lowest
  // places and the top byte is 10.
  std::uint64_t last = static_cast<std::uint64_t>(in.size() & 0xFF) << 56;
  for (std::size_t k = 0; k < in.size() - full; ++k) last |= static_cast<std::uint64_t>(in[full + k]) << (8 * k);
  s.block(last);
  s.v2 ^= 0xFF;
  s.round();
  s.round();
  s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

// The length in front and the 0xFF after each name keep the parts apart. 0xFF never occurs in
// UTF-8, so the names "ab" and "c" feed the hash other bytes than "a" and "bc". Changing this
// layout changes the hash of the same input.
std::string pin_hash(std::span<const std::uint8_t> png, std::string_view folder_name,
                     std::string_view bundle_name) {
  std::vector<std::uint8_t> buf;
  buf.reserve(8 + png.size() + folder_name.size() + bundle_name.size() + 2);
  std::uint64_t len = png.size();
  for (int k = 0; k < 8; ++k) buf.push_back(static_cast<std::uint8_t>(len >> (8 * k)));
  buf.insert(buf.end(), png.begin(), png.end());
  buf.insert(buf.end(), folder_name.begin(), folder_name.end());
  buf.push_back(0xFF);
  buf.insert(buf.end(), bundle_name.begin(), bundle_name.end());
  buf.push_back(0xFF);
  char hex[17];
  // Zero padding makes the result 16 digits for every value, which with the terminator fills the
  // buffer exactly.
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(siphash13(buf)));
  return hex;
}

}  // namespace vk::dock
