/*
 * Fills a directory tree with macOS-style application bundles and a system version file, writing
 * only what is not there yet. The version file comes first, then each table entry becomes an
 * Info.plist followed by an icon file. The presence of the plist decides whether an entry is
 * skipped, so a second run over the same root rewrites nothing that has one. Icons are drawn from
 * the name alone and kept in a process-wide cache behind a mutex. The first error ends the run and
 * is handed to the caller.
 */
#include "platform/sim/apps_seed.h"

#include <plist/plist.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string_view>

#include "apps/draw.h"
#include "apps/icns.h"
#include "apps/image.h"

namespace fs = std::filesystem;

namespace vk::sim {

namespace {

struct SeedApp {
  std::string_view folder;  // macOS folder of the bundle
  std::string_view name;    // bundle name without ".app"
  std::string_view bundle_id;  // empty: the bundle has no identifier
};

// A few dozen applications in the three roots, one level of subfolders, and
// one bundle two levels down (which the catalogue does not list).
constexpr SeedApp kApps[] = {
    {"/System/Applications", "Calculator", "com.apple.calculator"},
    {"/System/Applications", "Calendar", "com.apple.iCal"},
    {"/System/Applications", "Chess", "com.apple.Chess"},
    {"/System/Applications", "Clock", "com.apple.clock"},
    {"/System/Applications", "Contacts", "com.apple.AddressBook"},
    {"/System/Applications", "Dictionary", "com.apple.Dictionary"},
    {"/System/Applications", "Font Book", "com.apple.FontBook"},
    {"/System/Applications", "Mail", "com.apple.mail"},
    {"/System/Applications", "Maps", "com.apple.Maps"},
    {"/System/Applications", "Music", "com.apple.Music"},
    {"/System/Applications", "Notes", "com.apple.Notes"},
    {"/System/Applications", "Photos", "com.apple.Photos"},
    {"/System/Applications", "Preview", "com.apple.Preview"},
    {"/System/Applications", "Reminders", "com.apple.reminders"},
    {"/System/Applications", "System Settings", "com.apple.systempreferences"},
    {"/System/Applications", "TextEdit", "com.apple.TextEdit"},
    {"/System/Applications", "Weather", "com.apple.weather"},
    {"/System/Applications/Utilities", "Activity Monitor", "com.apple.ActivityMonitor"},
    {"/System/Applications/Utilities", "Console", "com.apple.Console"},
    {"/System/Applications/Utilities", "Disk Utility", "com.apple.DiskUtility"},
    {"/System/Applications/Utilities", "Terminal", "com.apple.Terminal"},
    {"/Applications", "Safari", "com.apple.Safari"},
    {"/Applications", "Figwork", "com.figwork.desktop"},
    {"/Applications", "Lattice Browser", "org.lattice.browser"},
    {"/Applications", "Quill", "io.quill.editor"},
    {"/Applications", "Slate Chat", "com.slatechat.mac"},
    {"/Applications", "Tern Code", "dev.tern.code"},
    {"/Applications", "Harbor VPN", "net.harbor.vpn"},
    {"/Applications", "Paperjam", "app.paperjam"},
    {"/Applications", "Orbit Player", "tv.orbit.player"},
    {"/Applications", "Ledgerly", "com.ledgerly.books"},
    {"/Applications", "Pixelwright", "com.pixelwright.studio"},
    {"/Applications", "Nimbus Drive", "com.nimbus.drive"},
    {"/Applications", "Homebrew Tool", ""},
    {"/Applications/Utilities", "Keyfinder", "com.keyfinder.app"},
    {"/Applications/Games", "Tiles", "org.games.tiles"},
    {"/Applications/Games/Retro", "Old Arcade", "org.games.oldarcade"},
    {"/Users/me/Applications", "Scratchpad", "me.scratchpad"},
    {"/Users/me/Applications", "\xc3\x89tude", "org.etude.app"},
};

// 32-bit FNV-1a. A fixed algorithm gives a name the same icon in every run, which std::hash does
// not promise. The multiplication relies on unsigned wraparound.
std::uint32_t fnv1a(std::string_view s) {
  std::uint32_t h = 2166136261u;
  // The bytes must be read as unsigned: the first byte of "É" is 0xc3, and a signed char would be
  // sign-extended and flip the upper 24 bits of the hash as well.
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// A rounded square in a colour taken from the name, with its first letter.
platform::RgbaImage app_icon(std::string_view name, int size) {
  namespace d = apps::draw;
  std::uint32_t h = fnv1a(name);
  // Seven hash bits per channel keep each value within 60 to 187, dark enough for the near-white
  // letter and never black. For h = 0x02504180 the low byte gives 60 + 0 = 60, the next 60 + 65 =
  // 125, the third 60 + 80 = 140.
  d::Rgba bg{static_cast<std::uint8_t>(60 + (h & 0x7f)), static_cast<std::uint8_t>(60 + ((h >> 8) & 0x7f)),
             static_cast<std::uint8_t>(60 + ((h >> 16) & 0x7f)), 255};
  auto img = d::canvas(size, size);
  // The shapes are laid out on a 256-unit grid and scaled, so the proportions hold at any size; at
  // 256 pixels s is 1.
  double s = size / 256.0;
  // The top byte is not used for the colour, so shape and colour vary independently. A top byte of
  // 3 gives a circle, 2 a rounded square.
  if ((h >> 24) % 3 == 0) {
    d::ellipse(img, 128 * s, 128 * s, 104 * s, 104 * s, bg);
  } else {
    d::rounded_rect(img, 24 * s, 24 * s, 208 * s, 208 * s, 46 * s, bg);
  }
  // front() on an empty view is undefined, hence the placeholder.
  char first = name.empty() ? '?' : name.front();
  if (static_cast<unsigned char>(first) >= 0x80) first = 'E';  // "É" and friends
  d::letter(img, first, 88 * s, 68 * s, 80 * s, 120 * s, {255, 255, 255, 235});
  return img;
}

// The icon file of an application: 256 and 128 pixel PNG images. Drawn once
// per name and process (the pictures depend only on the name).
Result<std::vector<std::uint8_t>> icon_file(std::string_view name) {
  // The lock is held while drawing too, so two threads asking for the same name cannot both draw
  // it, and the cached vector is copied out before the lock is released.
  static std::mutex mu;
  static std::map<std::string, std::vector<std::uint8_t>, std::less<>> cache;
  std::lock_guard lock(mu);
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  auto big = app_icon(name, 256);
  std::vector<apps::IcnsElement> elements;
  // The element type names the pixel size in the icns format: ic07 is 128 and ic08 is 256. The
  // small image is scaled down from the large one, so both show the same picture.
  for (auto [type, img] : {std::pair{"ic07", apps::resample(big, 128, 128)}, std::pair{"ic08", big}}) {
    auto png = apps::png_encode(img);
    // Leaves before the cache is filled, so a failed name is tried again on the next call.
    if (!png) return err(png.error());
    elements.push_back({type, std::move(*png)});
  }
  auto icns = apps::icns_build(elements);
  cache.emplace(std::string(name), icns);
  return icns;
}

// Creates the parent folders and replaces any existing file. The error code of create_directories
// is not looked at, because a missing folder makes the open below fail.
Status write_bytes(const fs::path& p, const void* data, std::size_t n) {
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  if (!out) return err("cannot write " + p.string());
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
  return {};
}

// Encodes `dict` as XML and writes it. The dictionary stays the caller's to free; the XML buffer
// belongs to this function.
Status write_plist(const fs::path& p, plist_t dict) {
  char* xml = nullptr;
  uint32_t len = 0;
  plist_to_xml(dict, &xml, &len);
  if (!xml) return err("cannot encode " + p.string());
  // The result is kept so that the buffer is freed whether or not the write worked.
  auto r = write_bytes(p, xml, len);
  std::free(xml);
  return r;
}

// Maps a macOS path into the simulated root. The leading slashes must go: joining a path with an
// absolute one discards the left side, so root / "/Applications" would be the host's own
// /Applications.
fs::path under(const fs::path& root, std::string_view mac) {
  while (!mac.empty() && mac.front() == '/') mac.remove_prefix(1);
  return root / fs::path(std::string(mac));
}

Status seed_bundle(const fs::path& root, const SeedApp& a) {
  fs::path bundle = under(root, a.folder) / (std::string(a.name) + ".app");
  fs::path info = bundle / "Contents" / "Info.plist";
  std::error_code ec;
  // Info.plist alone marks a bundle as present; neither it nor the icon is touched then.
  if (fs::exists(info, ec)) return {};
  plist_t dict = plist_new_dict();
  // The dictionary takes ownership of each node set into it, so freeing it frees them all. Without
  // an identifier the key is left out rather than set to an empty string, as for "Homebrew Tool".
  if (!a.bundle_id.empty()) plist_dict_set_item(dict, "CFBundleIdentifier", plist_new_string(std::string(a.bundle_id).c_str()));
  plist_dict_set_item(dict, "CFBundleName", plist_new_string(std::string(a.name).c_str()));
  plist_dict_set_item(dict, "CFBundlePackageType", plist_new_string("APPL"));
  // Has to match the name of the icon file written under Contents/Resources below; the extension
  // is left off.
  plist_dict_set_item(dict, "CFBundleIconFile", plist_new_string("AppIcon"));
  plist_dict_set_item(dict, "CFBundleShortVersionString", plist_new_string("1.0"));
  // The outcome is checked only after plist_free, since VK_TRY may return early and would leak the
  // dictionary.
  auto r = write_plist(info, dict);
  plist_free(dict);
  VK_TRY(std::move(r));
  auto icns = VK_TRY(icon_file(a.name));
  return write_bytes(bundle / "Contents" / "Resources" / "AppIcon.icns", icns.data(), icns.size());
}

Status seed_system_version(const fs::path& root) {
  fs::path p = root / "System/Library/CoreServices/SystemVersion.plist";
  std::error_code ec;
  if (fs::exists(p, ec)) return {};
  plist_t dict = plist_new_dict();
  plist_dict_set_item(dict, "ProductName", plist_new_string("macOS"));
  plist_dict_set_item(dict, "ProductVersion", plist_new_string("14.5"));
  plist_dict_set_item(dict, "ProductBuildVersion", plist_new_string("23F79"));
  auto r = write_plist(p, dict);
  plist_free(dict);
  return r;
}

}  // namespace

// Bundles written before an error stay on disk, and a later run passes over them.
Status seed_applications(const fs::path& root) {
  VK_TRY(seed_system_version(root));
  for (const auto& a : kApps) VK_TRY(seed_bundle(root, a));
  return {};
}

}  // namespace vk::sim
