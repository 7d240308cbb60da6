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
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t k = 1; k < n; ++k) {
    auto d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) {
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
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

std::string strings_value(std::string_view text) {
  std::string v(text);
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
    out.push_back(alnum ? static_cast<char>(c) : '-');
  }
  return out;
}

std::string bundle_identifier(std::string_view stem) {
  return "com.vellumkite.pinned." + std::string(stem);
}

Status check_folder_id(std::string_view id) {
  if (id.empty()) return err("invalid folder id: it is empty");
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
  if (!size) return {};
  if (size->width > kTileImageSide || size->height > kTileImageSide) {
    return err("tile image too large: " + std::to_string(size->width) + " x " + std::to_string(size->height) +
               " pixels (at most " + std::to_string(kTileImageSide) + " x " + std::to_string(kTileImageSide) + ")");
  }
  return {};
}

std::string tile_file_name(std::string_view name) {
  std::string s(name);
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
  return std::string(v);
}

bool is_same_name_variant(std::string_view stem, std::string_view file_name) {
  if (stem == file_name) return true;
  if (!stem.starts_with(file_name)) return false;
  auto rest = stem.substr(file_name.size());
  if (rest.size() < 2 || rest[0] != ' ') return false;
  for (char c : rest.substr(1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string xml_escape(std::string_view text) {
  std::string s(text);
  replace_all(s, "&", "&amp;");
  replace_all(s, "<", "&lt;");
  replace_all(s, ">", "&gt;");
  replace_all(s, "\"", "&quot;");
  return s;
}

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
  std::string needle = "<string>" + std::string(identifier) + "</string>";
  return info_plist.find(needle) != std::string_view::npos;
}

std::string shell_double_quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"' || c == '$' || c == '`') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string launcher_text(std::string_view folder_id, std::string_view click_file) {
  std::string t = "#!/bin/sh\n";
  t += "printf '%s\\n%s\\n' '" + std::string(folder_id) + "' \"$(date +%s)\" > " +
       shell_double_quoted(click_file) + "\n";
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
    for (int k = 7; k >= 0; --k) m = (m << 8) | in[i + static_cast<std::size_t>(k)];
    s.block(m);
  }
  std::uint64_t last = static_cast<std::uint64_t>(in.size() & 0xFF) << 56;
  for (std::size_t k = 0; k < in.size() - full; ++k) last |= static_cast<std::uint64_t>(in[full + k]) << (8 * k);
  s.block(last);
  s.v2 ^= 0xFF;
  s.round();
  s.round();
  s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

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
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(siphash13(buf)));
  return hex;
}

}  // namespace vk::dock
