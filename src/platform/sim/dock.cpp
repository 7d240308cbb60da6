/*
 * Keeps the simulated Dock's preferences file and acts on it for the desktop page. Each operation
 * reads the file afresh into a flat list of tiles, and the page names a tile by its index in that
 * list, so drawing, clicking and removing must all go through the same reader. Removing writes the
 * file back and sends the new tiles itself, while a restart of the Dock is noticed by polling a
 * counter. Clicks run on a thread of their own and report back through the program's loop; the
 * other commands are answered directly.
 */
#include "platform/sim/dock.h"

#include <thread>

#include <plist/plist.h>

#include <boost/json.hpp>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/process.h"
#include "platform/sim/input.h"
#include "platform/sim/sim_state.h"
#include "platform/sim/world.h"

namespace fs = std::filesystem;
namespace json = boost::json;

namespace vk::sim {

namespace {

// A small Dock: a few system applications, a spacer, and Downloads among
// the other items, with the settings the Dock keeps around its lists.
constexpr std::string_view kDefaultDock = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>autohide</key><false/>
	<key>magnification</key><false/>
	<key>mod-count</key><integer>12</integer>
	<key>persistent-apps</key>
	<array>
		<dict><key>GUID</key><integer>1001</integer><key>tile-data</key><dict><key>bundle-identifier</key><string>com.apple.launchpad.launcher</string><key>file-data</key><dict><key>_CFURLString</key><string>file:///System/Applications/Launchpad.app/</string><key>_CFURLStringType</key><integer>15</integer></dict><key>file-label</key><string>Launchpad</string></dict><key>tile-type</key><string>file-tile</string></dict>
		<dict><key>GUID</key><integer>1002</integer><key>tile-data</key><dict><key>bundle-identifier</key><string>com.apple.Safari</string><key>file-data</key><dict><key>_CFURLString</key><string>file:///Applications/Safari.app/</string><key>_CFURLStringType</key><integer>15</integer></dict><key>file-label</key><string>Safari</string></dict><key>tile-type</key><string>file-tile</string></dict>
		<dict><key>GUID</key><integer>1003</integer><key>tile-data</key><dict><key>bundle-identifier</key><string>com.apple.mail</string><key>file-data</key><dict><key>_CFURLString</key><string>file:///System/Applications/Mail.app/</string><key>_CFURLStringType</key><integer>15</integer></dict><key>file-label</key><string>Mail</string></dict><key>tile-type</key><string>file-tile</string></dict>
		<dict><key>GUID</key><integer>1004</integer><key>tile-data</key><dict><key>bundle-identifier</key><string>com.apple.Notes</string><key>file-data</key><dict><key>_CFURLString</key><string>file:///System/Applications/Notes.app/</string><key>_CFURLStringType</key><integer>15</integer></dict><key>file-label</key><string>Notes</string></dict><key>tile-type</key><string>file-tile</string></dict>
		<dict><key>GUID</key><integer>1005</integer><key>tile-data</key><dict/><key>tile-type</key><string>spacer-tile</string></dict>
		<dict><key>GUID</key><integer>1006</integer><key>tile-data</key><dict><key>bundle-identifier</key><string>com.apple.systempreferences</string><key>file-data</key><dict><key>_CFURLString</key><string>file:///System/Applications/System%20Settings.app/</string><key>_CFURLStringType</key><integer>15</integer></dict><key>file-label</key><string>System Settings</string></dict><key>tile-type</key><string>file-tile</string></dict>
	</array>
	<key>persistent-others</key>
	<array>
		<dict><key>GUID</key><integer>2001</integer><key>tile-data</key><dict><key>file-data</key><dict><key>_CFURLString</key><string>file:///Users/me/Downloads/</string><key>_CFURLStringType</key><integer>15</integer></dict><key>file-label</key><string>Downloads</string></dict><key>tile-type</key><string>directory-tile</string></dict>
	</array>
	<key>show-recents</key><false/>
	<key>tilesize</key><integer>56</integer>
	<key>version</key><integer>1</integer>
</dict>
</plist>
)";

// plist_free releases a whole tree, so only a root belongs in a Node. The plist_t values that
// lookups return are borrowed from that tree and must not be used after its Node is gone.
struct PlistFree {
  void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};
using Node = std::unique_ptr<void, PlistFree>;

// Nothing means the file could not be opened; an empty file gives an empty string.
std::optional<std::string> read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Accepts both encodings, since the built-in default is XML while the files written here are
// binary. Empty or unreadable input gives a null Node, which callers must test before asking for
// its type.
Node parse(const std::string& bytes) {
  plist_t root = nullptr;
  if (!bytes.empty()) {
    auto len = static_cast<uint32_t>(bytes.size());
    if (plist_is_binary(bytes.data(), len)) {
      plist_from_bin(bytes.data(), len, &root);
    } else {
      plist_from_xml(bytes.data(), len, &root);
    }
  }
  return Node(root);
}

// Passing a null or non-dictionary node gives null, so lookups can be chained through nested
// dictionaries and checked once at the end.
plist_t get(plist_t dict, const char* key, plist_type type) {
  if (!dict || plist_get_node_type(dict) != PLIST_DICT) return nullptr;
  plist_t v = plist_dict_get_item(dict, key);
  return v && plist_get_node_type(v) == type ? v : nullptr;
}

// A missing node or one of another type gives nothing, which lets callers tell an absent text from
// an empty one.
std::optional<std::string> str(plist_t node) {
  if (!node || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
  // Read with its length: libplist asserts when a text holds U+0000.
  uint64_t len = 0;
  const char* s = plist_get_string_ptr(node, &len);
  return s ? std::string(s, static_cast<std::size_t>(len)) : std::string();
}

// A plain path from the Dock's list, without its trailing slashes.
std::string plain_path(std::string_view path) {
  // The size test in the loop keeps a lone "/" from being trimmed to nothing.
  std::string out(path);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string decode_url(std::string_view url) {
  while (url.starts_with("file://")) url.remove_prefix(7);
  std::string out;
  for (std::size_t i = 0; i < url.size(); ++i) {
    // A percent sign without two hex digits after it is copied as it stands. Checking the digits
    // first also keeps std::stoi from throwing.
    if (url[i] == '%' && i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(url[i + 2]))) {
      out.push_back(static_cast<char>(std::stoi(std::string(url.substr(i + 1, 2)), nullptr, 16)));
      // Together with the loop's own step this passes over all three characters of the escape.
      i += 2;
    } else {
      out.push_back(url[i]);
    }
  }
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// A path from the Dock's list on this machine: paths the program handed out
// already lie inside the root; others are macOS paths.
fs::path host_of(const fs::path& root, const std::string& path) {
  // The character after the prefix must be a slash or the end, so a root of "/tmp/a" does not
  // claim "/tmp/ab/x".
  std::string r = root.string();
  if (path.starts_with(r) && (path.size() == r.size() || path[r.size()] == '/')) return fs::path(path);
  std::string_view p = path;
  while (!p.empty() && p.front() == '/') p.remove_prefix(1);
  // The leading slashes had to go first: joining an absolute path with `/` would discard the root
  // and point at the real file system.
  return root / fs::path(std::string(p));
}

// Standard Base64 with padding, needed for the icon data URLs.
std::string base64(std::string_view in) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    // Three bytes make 24 bits, cut into four 6-bit indices from the top: "Man" is 0x4D616E,
    // giving 19, 22, 5, 46 and so "TWFu".
    unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                 static_cast<unsigned char>(in[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(v >> s) & 63]);
  }
  // One or two bytes are left over. The missing ones count as zero bits and are marked with "=":
  // "M" becomes "TQ==" and "Ma" becomes "TWE=".
  if (i < in.size()) {
    unsigned v = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

// One drawn tile together with where it came from. `list` and `item` lead back to the entry in the
// property list, because a tile's index in the flat list is not its index in either array. `list`
// points at a string literal, so it stays valid after the document is freed.
struct Tile {
  std::string kind, label, path;
  fs::path host;
  const char* list = "";      // the preferences array it comes from
  uint32_t item = 0;          // its index in that array
};

// Flattens both arrays into one list, applications first. A file that is missing or does not parse
// gives an empty list, and a missing array is passed over.
std::vector<Tile> read_tiles(const fs::path& root) {
  std::vector<Tile> out;
  auto bytes = read_all(state::prefs_file(root, "com.apple.dock"));
  if (!bytes) return out;
  Node doc = parse(*bytes);
  if (!doc || plist_get_node_type(doc.get()) != PLIST_DICT) return out;
  for (const char* list : {"persistent-apps", "persistent-others"}) {
    plist_t arr = get(doc.get(), list, PLIST_ARRAY);
    if (!arr) continue;
    for (uint32_t i = 0, n = plist_array_get_size(arr); i < n; ++i) {
      plist_t entry = plist_array_get_item(arr, i);
      auto type = str(get(entry, "tile-type", PLIST_STRING)).value_or("");
      Tile t;
      t.list = list;
      t.item = i;
      // Any type containing "spacer" counts. A spacer has no path or label but still takes up an
      // index, so the page's numbering includes it.
      if (type.find("spacer") != std::string::npos) {
        t.kind = "spacer";
        out.push_back(std::move(t));
        continue;
      }
      plist_t data = get(entry, "tile-data", PLIST_DICT);
      plist_t file = get(data, "file-data", PLIST_DICT);
      auto url = str(get(file, "_CFURLString", PLIST_STRING));
      // An entry without a URL yields no tile, yet `i` still counts it: if entry 1 has none, entry
      // 2 becomes tile 1 with `item` 2.
      if (!url) continue;
      // Type 0 is a plain path (what our tiles write), 15 a file URL.
      uint64_t url_type = 15;
      if (plist_t k = get(file, "_CFURLStringType", PLIST_UINT)) plist_get_uint_val(k, &url_type);
      t.path = url_type == 0 ? plain_path(*url) : decode_url(*url);
      t.host = host_of(root, t.path);
      // Without a label the file name minus its extension serves, so "/Applications/Safari.app"
      // shows as "Safari".
      t.label = str(get(data, "file-label", PLIST_STRING)).value_or(fs::path(t.path).stem().string());
      // The list decides first: an entry among the other items is "other" even when its path
      // contains "/PinnedDock/".
      t.kind = std::string(list) == "persistent-others"          ? "other"
               : t.path.find("/PinnedDock/") != std::string::npos ? "tile"
                                                                   : "app";
      out.push_back(std::move(t));
    }
  }
  return out;
}

// A missing file, one that does not parse, and a key that is absent or not a string all give
// nothing.
std::optional<std::string> info_value(const fs::path& bundle, const char* key) {
  auto bytes = read_all(bundle / "Contents" / "Info.plist");
  if (!bytes) return std::nullopt;
  Node doc = parse(*bytes);
  return str(get(doc.get(), key, PLIST_STRING));
}

std::optional<std::string> icon_data_url(const fs::path& bundle) {
  auto icon = info_value(bundle, "CFBundleIconFile");
  if (!icon) return std::nullopt;
  fs::path file = bundle / "Contents" / "Resources" / *icon;
  // Property lists may name the icon without its extension. Appending rather than replacing keeps
  // dots in the name: "App.v2" becomes "App.v2.icns".
  if (file.extension() != ".icns") file += ".icns";
  auto icns = read_all(file);
  if (!icns) return std::nullopt;
  auto png = icns_png(*icns, 128);
  if (!png) return std::nullopt;
  return "data:image/png;base64," + base64(*png);
}

// The pointer leads into `a` and is valid only while that object lives unchanged.
const json::value* arg(const json::object& a, std::string_view key) {
  auto it = a.find(key);
  return it == a.end() ? nullptr : &it->value();
}

double num_arg(const json::object& a, std::string_view key) {
  auto* v = arg(a, key);
  if (!v) return 0;
  if (v->is_double()) return v->get_double();
  if (v->is_int64()) return static_cast<double>(v->get_int64());
  if (v->is_uint64()) return static_cast<double>(v->get_uint64());
  return 0;
}

}  // namespace

// A Dock file that already exists is left untouched, so changes made to it survive the next start.
Status seed_dock(const fs::path& root) {
  auto file = state::prefs_file(root, "com.apple.dock");
  std::error_code ec;
  if (fs::exists(file, ec)) return {};
  // The XML text is parsed and encoded again so that the file on disk is a binary property list.
  Node doc = parse(std::string(kDefaultDock));
  if (!doc) return err("the default Dock list does not parse");
  char* bin = nullptr;
  uint32_t len = 0;
  plist_to_bin(doc.get(), &bin, &len);
  if (!bin) return err("cannot encode the default Dock list");
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bin, len);
  // plist_to_bin allocated this buffer, and it is released before the stream is tested so that the
  // error return does not leak it.
  std::free(bin);
  if (!out) return err("cannot write " + file.string());
  fs::create_directories(root / "Users/me/Downloads", ec);
  return {};
}

// Walks the file's entries, each a 4-byte type, a 4-byte big-endian length and the data, and keeps
// the best one holding a PNG. Entries in other formats are ignored, and nothing is returned when
// no PNG is found.
std::optional<std::string> icns_png(std::string_view icns, int pixels) {
  auto be32 = [&](std::size_t i) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(icns[i])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(icns[i + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(icns[i + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(icns[i + 3]));
  };
  if (icns.size() < 8 || icns.substr(0, 4) != "icns") return std::nullopt;
  // The header states the file's length; taking the smaller of that and the real size keeps the
  // walk inside the buffer when the file is cut short.
  std::size_t end = std::min<std::size_t>(icns.size(), be32(4));
  std::optional<std::string_view> best;
  int best_px = 0;
  for (std::size_t at = 8; at + 8 <= end;) {
    std::size_t len = be32(at + 4);
    // An entry's length includes its own 8-byte header. A smaller value could leave the walk
    // standing still, and one past the end would read outside the data, so either stops it and the
    // best entry so far is used.
    if (len < 8 || at + len > end) break;
    std::string_view body = icns.substr(at + 8, len - 8);
    if (body.size() >= 24 && body.substr(1, 3) == "PNG") {
      // A PNG's width follows the 8-byte signature and the 8 bytes of chunk length and "IHDR",
      // hence offset 16 in the body.
      int px = static_cast<int>(be32(at + 8 + 16));
      // Prefer the smallest entry at least `pixels` wide, else the largest.
      bool better = !best || (px >= pixels ? (best_px < pixels || px < best_px) : (best_px < pixels && px > best_px));
      // With `pixels` 128 and widths 64, 512, 256, 1024 in that order, 64 is taken as the first,
      // 512 replaces it for being large enough, 256 replaces 512 for being closer, and 1024 is
      // refused.
      if (better) {
        best = body;
        best_px = px;
      }
    }
    at += len;
  }
  if (!best) return std::nullopt;
  return std::string(*best);
}

// An icon that cannot be found or read becomes null and the tile is still listed, so the array's
// indices match those that clicking and removing expect.
json::value dock_tiles(const fs::path& root) {
  json::array out;
  for (const auto& t : read_tiles(root)) {
    json::object o;
    o["kind"] = t.kind;
    o["label"] = t.label;
    o["path"] = t.path;
    auto icon = t.kind == "spacer" ? std::nullopt : icon_data_url(t.host);
    o["icon"] = icon ? json::value(*icon) : json::value(nullptr);
    // What the Dock finds at the entry's path: a bundle whose property list
    // reads as a dictionary, no bundle at all, or one it cannot read (both
    // drawn as a question mark).
    if (t.kind != "spacer") {
      std::error_code ec;
      if (!fs::exists(t.host, ec)) {
        o["bundle"] = "missing";
      } else {
        auto bytes = read_all(t.host / "Contents" / "Info.plist");
        Node doc = bytes ? parse(*bytes) : Node(nullptr);
        bool dict = doc && plist_get_node_type(doc.get()) == PLIST_DICT;
        o["bundle"] = dict ? "ok" : "damaged";
      }
    }
    out.push_back(std::move(o));
  }
  return out;
}

// Finds the tile in the flat list, then removes the entry it came from in its own array. The
// restart counter is not touched, so the caller has to send the new tiles itself.
Status remove_dock_tile(const fs::path& root, std::size_t index) {
  auto tiles = read_tiles(root);
  if (index >= tiles.size()) return err("no such Dock tile");
  const Tile& t = tiles[index];
  auto file = state::prefs_file(root, "com.apple.dock");
  auto bytes = read_all(file);
  if (!bytes) return err("the Dock list cannot be read");
  Node doc = parse(*bytes);
  plist_t arr = get(doc.get(), t.list, PLIST_ARRAY);
  // The file was read a second time to get here, so the position is checked again in case it
  // changed in between.
  if (!arr || t.item >= plist_array_get_size(arr)) return err("no such Dock tile");
  plist_array_remove_item(arr, t.item);
  char* bin = nullptr;
  uint32_t len = 0;
  plist_to_bin(doc.get(), &bin, &len);
  if (!bin) return err("cannot encode the Dock list");
  // Written beside the list and renamed over it: a reader never sees half a file.
  fs::path tmp = file;
  // Appending to the full path keeps the temporary file in the same directory, so the rename stays
  // within one file system.
  tmp += ".removing";
  {
    // The inner scope closes the stream, and so flushes it, before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bin, len);
    std::free(bin);
    if (!out) return err("cannot write " + tmp.string());
  }
  std::error_code ec;
  fs::rename(tmp, file, ec);
  if (ec) return err("cannot replace " + file.string() + ": " + ec.message());
  return {};
}

// Waits for the launcher to end, since its exit status decides the result; this is why the click
// command calls it on a separate thread.
Status click_dock_tile(World& world, std::size_t index) {
  auto tiles = read_tiles(world.root());
  if (index >= tiles.size()) return err("no such Dock tile");
  const Tile& t = tiles[index];
  if (t.kind == "spacer") return {};
  if (auto exe = info_value(t.host, "CFBundleExecutable")) {
    fs::path script = t.host / "Contents" / "MacOS" / *exe;
    // A name containing a slash, or one with no file behind it, is not run here; the bundle then
    // goes to `open` like any other item.
    if (exe->find('/') == std::string::npos && fs::exists(script)) {
      auto out = platform::run_process({"/bin/sh", script.string()}, {.env = world.tools().tool_env(), .stdin_data = {}});
      if (!out) return std::move(out).take_error();
      if (out->status != 0) return err("the tile's launcher failed: " + out->err);
      return {};
    }
  }
  auto out = world.tools().run("open", {t.host.string()});
  if (!out) return std::move(out).take_error();
  return {};
}

// Returning true means the command was recognised, even when it was rejected with an error.
bool handle_dock_command(shell::App& app, World& world, std::string_view cmd, const json::object& a,
                         const shell::Responder& r) {
  if (cmd == "sim:dock-tiles") {
    r.resolve(dock_tiles(world.root()));
    return true;
  }
  if (cmd == "sim:dock-click") {
    // The Dock is another process: the tile's launcher runs beside the
    // program, never on its main thread.
    auto index = static_cast<std::size_t>(num_arg(a, "index"));
    // The responder is copied because the thread outlasts this call. `app` and `world` are held by
    // reference, so both must outlive the thread.
    std::thread([&app, &world, index, r] {
      auto s = click_dock_tile(world, index);
      // The outcome goes back through the loop, so the page is answered there and not from the
      // worker thread.
      app.loop().post([s = std::move(s), r] {
        if (!s) {
          r.reject(s.error());
        } else {
          r.resolve(nullptr);
        }
      });
    }).detach();
    return true;
  }
  if (cmd == "sim:dock-remove") {
    // The user drags a tile out of the Dock (or picks "Remove from Dock"):
    // the Dock writes its list without the tile and redraws at once, without
    // restarting.
    auto index = static_cast<std::size_t>(num_arg(a, "index"));
    if (auto s = remove_dock_tile(world.root(), index); !s) {
      r.reject(s.error());
      return true;
    }
    auto tiles = dock_tiles(world.root());
    // The page gets the new list as an event as well as the command's answer, because no restart
    // takes place for watch_dock to notice.
    app.emit_to("desktop", "sim://dock", tiles);
    r.resolve(tiles);
    return true;
  }
  if (cmd == "sim:dock-frames") {
    std::vector<platform::AxDockItem> items;
    if (auto* list = arg(a, "items"); list && list->is_array()) {
      for (const auto& e : list->get_array()) {
        // Entries that are not objects are dropped, and a missing title or number leaves an empty
        // title or a 0.
        if (!e.is_object()) continue;
        const auto& o = e.get_object();
        platform::AxDockItem item;
        if (auto* t = arg(o, "title"); t && t->is_string()) item.title = std::string(t->get_string());
        item.position = platform::PointF{num_arg(o, "x"), num_arg(o, "y")};
        item.size = platform::PointF{num_arg(o, "w"), num_arg(o, "h")};
        items.push_back(std::move(item));
      }
    }
    // The report replaces the whole earlier set, so a call without an `items` array clears it.
    world.input().set_dock_items(std::move(items));
    r.resolve(nullptr);
    return true;
  }
  if (cmd == "sim:ax-trust") {
    auto* v = arg(a, "trusted");
    // Only a literal true grants the trust; a missing or mistyped value withdraws it.
    world.input().set_trusted(v && v->is_bool() && v->get_bool());
    r.resolve(nullptr);
    return true;
  }
  (void)app;
  return false;
}

// The Dock redraws this soon after a restart (one small file read per tick).
constexpr std::chrono::milliseconds kDockWatchEvery{50};

// Polls the restart counter with a timer that sets itself again after each tick.
void watch_dock(shell::App& app, World& world) {
  struct Watch {
    std::uint64_t seen = 0;
    std::function<void()> tick;
  };
  auto w = std::make_shared<Watch>();
  // Starting from the present value means restarts from before the watch began send nothing.
  w->seen = state::read_counter(world.root(), "dock-restarts");
  // The closure is stored inside the Watch itself, so a shared pointer here would make the object
  // own itself and never be freed.
  std::weak_ptr<Watch> weak = w;
  w->tick = [&app, &world, weak] {
    auto self = weak.lock();
    if (!self) return;
    auto now = state::read_counter(world.root(), "dock-restarts");
    // Only a difference matters, so several restarts within one tick lead to a single redraw from
    // the current file.
    if (now != self->seen) {
      self->seen = now;
      app.emit_to("desktop", "sim://dock", dock_tiles(world.root()));
    }
    (void)app.loop().after(kDockWatchEvery, self->tick);
  };
  // The watch lives as long as the program: the closure keeps it.
  static std::vector<std::shared_ptr<Watch>> keep;
  keep.push_back(w);
  (void)app.loop().after(kDockWatchEvery, w->tick);
}

}  // namespace vk::sim
