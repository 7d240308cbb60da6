/*
 * Simulates the AppKit services in memory, with catalogue queries answered from real files under
 * the folders that SimFiles maps macOS paths to. Status items, the sharing picker and the
 * application icon are plain state: calls check their input first, then store it, then run the
 * change hook. The hook's owner can take a JSON snapshot of that state to draw it. In the other
 * direction, the deliver calls play the user's part and run the callbacks stored when the item was
 * created.
 */
#include "platform/sim/appkit.h"

#include <plist/plist.h>

#include <algorithm>
#include <boost/json.hpp>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "apps/draw.h"
#include "apps/icns.h"
#include "apps/image.h"
#include "platform/sim/world.h"

namespace fs = std::filesystem;
namespace json = boost::json;

namespace vk::sim {

namespace {

// An empty file gives an empty vector, not nullopt; only a file that cannot be opened gives
// nullopt.
std::optional<std::vector<std::uint8_t>> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The string value of `key` in a property-list file, when there is one.
std::optional<std::string> plist_string(const fs::path& file, const char* key) {
  auto bytes = read_file(file);
  if (!bytes || bytes->empty()) return std::nullopt;
  plist_t root = nullptr;
  plist_from_memory(reinterpret_cast<const char*>(bytes->data()), static_cast<uint32_t>(bytes->size()),
                    &root);
  if (!root) return std::nullopt;
  // `node` and its text belong to the tree under `root`, so the value is copied into `out` before
  // the tree is freed.
  std::optional<std::string> out;
  if (plist_get_node_type(root) == PLIST_DICT) {
    plist_t node = plist_dict_get_item(root, key);
    if (node && plist_get_node_type(node) == PLIST_STRING) {
      // Read with its length: libplist asserts when a text holds U+0000,
      // and a bundle with such a value has none.
      uint64_t len = 0;
      const char* s = plist_get_string_ptr(node, &len);
      if (s && std::string_view(s, static_cast<std::size_t>(len)).find('\0') == std::string_view::npos)
        out = std::string(s, static_cast<std::size_t>(len));
    }
  }
  plist_free(root);
  return out;
}

// Only separators may lack an id, because deliver_menu finds entries by it. Ids are not compared
// with each other, so duplicates pass.
Status check_menu(const std::vector<platform::MenuEntry>& menu) {
  for (const auto& e : menu) {
    if (!e.separator && e.id.empty()) return err("menu item without id");
  }
  return {};
}

bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// The last resort of icon_for_file: it serves plain files, missing paths and bundles whose own
// icon cannot be found or decoded.
platform::RgbaImage generic_file_icon() {
  auto img = apps::draw::canvas(128, 128);
  apps::draw::rounded_rect(img, 12, 12, 104, 104, 22, {200, 204, 212, 255});
  apps::draw::rounded_rect(img, 30, 30, 68, 68, 12, {236, 238, 242, 255});
  return img;
}

SimAppKit::SimAppKit(const SimFiles& files) : files_(files) {}

// Runs the hook synchronously, so callers invoke it after storing their change; a snapshot taken
// inside the hook then already shows the new state.
void SimAppKit::changed() {
  if (change_hook_) change_hook_();
}

Status SimAppKit::create_status_item(const platform::StatusItemSpec& spec, MenuCallback on_menu,
                                     ClickCallback on_click) {
  if (spec.id.empty()) return err("status item without id");
  if (items_.contains(spec.id)) return err("status item " + spec.id + " exists already");
  const auto& icon = spec.icon;
  // The sign checks come first, and the cast makes the product a size_t instead of an int. A 16 x
  // 16 icon needs exactly 16 * 16 * 4 = 1024 bytes.
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.pixels.size() != static_cast<std::size_t>(icon.width) * icon.height * 4)
    return err("invalid icon: the buffer does not match the size");
  VK_TRY(check_menu(spec.menu));
  Item item{spec, true, std::move(on_menu), std::move(on_click), std::nullopt, {}};
  // Encoded once here rather than in each snapshot. If encoding fails the item is still created,
  // its URL stays empty and the snapshot leaves the icon out.
  if (auto png = apps::png_encode(icon)) item.icon_url = "data:image/png;base64," + apps::base64_encode(*png);
  items_[spec.id] = std::move(item);
  changed();
  return {};
}

bool SimAppKit::has_status_item(std::string_view id) const { return items_.contains(id); }

Status SimAppKit::set_status_menu(std::string_view id, std::vector<platform::MenuEntry> menu) {
  auto it = items_.find(id);
  if (it == items_.end()) return err("status item not found");
  // Checked before the assignment, so a malformed menu leaves the old one in place.
  VK_TRY(check_menu(menu));
  it->second.spec.menu = std::move(menu);
  changed();
  return {};
}

Status SimAppKit::set_status_visible(std::string_view id, bool visible) {
  auto it = items_.find(id);
  if (it == items_.end()) return err("status item not found");
  it->second.visible = visible;
  changed();
  return {};
}

Status SimAppKit::set_menu_on_left_click(std::string_view id, bool on) {
  auto it = items_.find(id);
  if (it == items_.end()) return err("status item not found");
  it->second.spec.menu_on_left_click = on;
  changed();
  return {};
}

// The rectangle starts absent and appears only through set_status_item_rect, so nullopt covers
// both an unknown item and one not laid out yet.
std::optional<platform::PixelRect> SimAppKit::status_item_rect(std::string_view id) const {
  auto it = items_.find(id);
  if (it == items_.end()) return std::nullopt;
  return it->second.rect;
}

// An unknown id is ignored. The change hook is not run, as the rectangle is no part of the
// snapshot.
void SimAppKit::set_status_item_rect(std::string_view id, platform::PixelRect rect) {
  auto it = items_.find(id);
  if (it != items_.end()) it->second.rect = rect;
}

Status SimAppKit::deliver_menu(std::string_view id, std::string_view entry) {
  auto it = items_.find(id);
  if (it == items_.end()) return err("status item not found");
  const auto& menu = it->second.spec.menu;
  // Separators and disabled entries count as not found, since a user could not choose them.
  bool known = std::any_of(menu.begin(), menu.end(),
                           [&](const auto& e) { return !e.separator && e.enabled && e.id == entry; });
  if (!known) return err("menu item not found");
  // Runs on the caller's thread. An item created without a callback still answers success.
  if (it->second.on_menu) it->second.on_menu(std::string(entry));
  return {};
}

Status SimAppKit::deliver_click(std::string_view id, const platform::StatusItemEvent& ev) {
  auto it = items_.find(id);
  if (it == items_.end()) return err("status item not found");
  if (it->second.on_click) it->second.on_click(ev);
  return {};
}

// Windows have a content view unless marked otherwise: the set holds the exceptions, so a name
// never seen before answers true.
bool SimAppKit::has_content_view(std::string_view window) const {
  return without_content_view_.find(window) == without_content_view_.end();
}

void SimAppKit::set_content_view(std::string_view window, bool present) {
  if (present) {
    if (auto it = without_content_view_.find(window); it != without_content_view_.end())
      without_content_view_.erase(it);
  } else {
    without_content_view_.emplace(window);
  }
}

// NSURL's parser (RFC 3986): only the allowed ASCII characters, "%" followed
// by two hexadecimal digits, at most one "#".
bool SimAppKit::url_parses(std::string_view url) const {
  if (url.empty()) return false;
  static constexpr std::string_view kAllowed =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=";
  int hashes = 0;
  for (std::size_t i = 0; i < url.size(); ++i) {
    char c = url[i];
    if (c == '%') {
      // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 rejects it, while
      // "%41" passes. The skip by 2 plus the loop's own step lands after the second digit.
      if (i + 2 >= url.size() || !is_hex(url[i + 1]) || !is_hex(url[i + 2])) return false;
      i += 2;
      continue;
    }
    // "a#b" passes and "a#b#c" fails at the second "#". An escaped "%23" never gets here and is
    // not counted.
    if (c == '#' && ++hashes > 1) return false;
    if (kAllowed.find(c) == std::string_view::npos) return false;
  }
  return true;
}

Status SimAppKit::show_sharing_picker(std::string_view window, std::string_view url, double bounds_w,
                                      double bounds_h, int edge) {
  // Negative bounds are reported with the same error as a missing view. Otherwise the bounds are
  // not kept.
  if (!has_content_view(window) || bounds_w < 0 || bounds_h < 0) return err("no content view");
  // There is one picker at a time; showing another replaces the one that is open.
  picker_ = Picker{std::string(window), std::string(url), edge, true};
  changed();
  return {};
}

void SimAppKit::dismiss_sharing_picker() {
  // Dismissing a closed picker does not run the hook.
  if (!picker_.open) return;
  picker_.open = false;
  changed();
}

// Only PNG data counts as an image in the simulation.
bool SimAppKit::image_decodes(std::span<const std::uint8_t> bytes) const {
  return apps::png_decode(bytes).ok();
}

Status SimAppKit::set_application_icon(std::span<const std::uint8_t> bytes) {
  if (!image_decodes(bytes)) return err("not an image");
  icon_.assign(bytes.begin(), bytes.end());
  // The snapshot carries this number instead of the bytes, so a reader can tell when to fetch the
  // icon again. It grows even when the same bytes are set twice.
  ++icon_version_;
  changed();
  return {};
}

std::vector<std::uint8_t> SimAppKit::application_icon() const { return icon_; }

bool SimAppKit::has_glass_effect_view() const { return glass_available_; }

Result<std::vector<std::string>> SimAppKit::list_directory(std::string_view path) const {
  std::error_code ec;
  fs::directory_iterator it(files_.host_path(path), ec);
  if (ec) return err(ec.message());
  std::vector<std::string> names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());  // a stable order, as the file manager gives
  // Results keep the caller's macOS spelling, not the host folder's. With trailing slashes
  // stripped, "/Applications/" and "Mail.app" give "/Applications/Mail.app"; the root is kept as
  // "/" and must not get a second slash.
  std::string base(path);
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::vector<std::string> out;
  for (auto& n : names) out.push_back(base == "/" ? "/" + n : base + "/" + n);
  return out;
}

// Any folder opens as a bundle. One without a readable Info.plist or without a text identifier
// succeeds with nullopt; only a path that is no folder is an error.
Result<std::optional<std::string>> SimAppKit::bundle_identifier(std::string_view path) const {
  std::error_code ec;
  auto host = files_.host_path(path);
  if (!fs::is_directory(host, ec)) return err("not a bundle");
  return plist_string(host / "Contents" / "Info.plist", "CFBundleIdentifier");
}

// Works on the text alone and keeps the extension: "/Applications/Mail.app" gives "Mail.app".
std::string SimAppKit::display_name(std::string_view path) const {
  auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

Result<std::string> SimAppKit::canonical_path(std::string_view path) const {
  std::error_code ec;
  // Links are resolved on the host, so the path must exist there; the result is then mapped back
  // to its macOS spelling.
  auto c = fs::canonical(files_.host_path(path), ec);
  if (ec) return err(ec.message());
  return files_.mac_path(c);
}

// Each step that fails, from the folder test to decoding the icon, falls through to the generic
// icon, so callers always get an image.
platform::RgbaImage SimAppKit::icon_for_file(std::string_view path) const {
  std::error_code ec;
  auto host = files_.host_path(path);
  if (fs::is_directory(host, ec)) {
    if (auto name = plist_string(host / "Contents" / "Info.plist", "CFBundleIconFile")) {
      std::string file = *name;
      // The property list may name the icon without its extension: "AppIcon" becomes
      // "AppIcon.icns", while "AppIcon.icns" stays as it is.
      if (fs::path(file).extension().empty()) file += ".icns";
      if (auto bytes = read_file(host / "Contents" / "Resources" / file)) {
        if (auto img = apps::icns_largest_image(*bytes)) return std::move(*img);
      }
    }
  }
  return generic_file_icon();
}

json::value SimAppKit::snapshot() const {
  json::array items;
  for (const auto& [id, item] : items_) {
    json::object o;
    o["id"] = id;
    o["visible"] = item.visible;
    o["menuOnLeftClick"] = item.spec.menu_on_left_click;
    json::array menu;
    for (const auto& e : item.spec.menu) {
      json::object m;
      m["id"] = e.id;
      m["label"] = e.label;
      m["separator"] = e.separator;
      m["enabled"] = e.enabled;
      menu.push_back(std::move(m));
    }
    o["menu"] = std::move(menu);
    // The glyph as a PNG data URL, for the menu bar.
    if (!item.icon_url.empty()) o["icon"] = item.icon_url;
    o["template"] = item.spec.icon_is_template;
    items.push_back(std::move(o));
  }
  json::object out;
  out["statusItems"] = std::move(items);
  if (picker_.open) {
    out["sharePicker"] = json::object{{"window", picker_.window}, {"url", picker_.url}, {"edge", picker_.edge}};
  } else {
    // An explicit null keeps the key present when no picker is open.
    out["sharePicker"] = nullptr;
  }
  out["iconVersion"] = icon_version_;
  return out;
}

}  // namespace vk::sim
