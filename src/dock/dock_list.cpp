/*
 * Reads and edits the Dock's list of pinned tiles as property-list text. The upper functions work
 * on text alone: they parse an exported list, look at or change its "persistent-apps" array and
 * answer paths or new XML. The lower ones take the App and wrap these in a cycle: export with
 * `defaults` to a temporary file, edit, write the file again and import it. Only entries whose URL
 * contains the tile folder's mark are matched, so the user's other Dock items stay as they are.
 */
#include "dock/dock_list.h"

#include "common/log.h"
#include "common/utf8.h"
#include "dock/file_io.h"
#include "dock/plist_util.h"
#include "dock/private_temp.h"
#include "dock/tile_format.h"

namespace fs = std::filesystem;

namespace vk::dock {

namespace {

// The slashes on both sides make this a whole folder name, so a folder such as "PinnedDockOld"
// does not match.
constexpr std::string_view kTileDirMark = "/PinnedDock/";

std::string_view strip_trailing_slashes(std::string_view s) {
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  return s;
}

std::string_view last_component(std::string_view path) {
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The root dictionary of an exported list.
Result<plist::Node> parse_root(std::string_view exported) {
  auto root = VK_TRY(plist::parse(exported));
  if (plist_get_node_type(root.get()) != PLIST_DICT) return err("Dock list root is not a dictionary");
  // A damaged list naming "persistent-apps" twice: an edit and a later read
  // could each take another of the arrays, so it is not used.
  int lists = 0;
  // libplist allocates the iterator and leaves it to the caller, hence the free after the loop.
  // The loop ends when no further value comes back.
  plist_dict_iter it = nullptr;
  plist_dict_new_iter(root.get(), &it);
  for (plist_t v = nullptr; it;) {
    plist_dict_next_item(root.get(), it, nullptr, &v);
    if (!v) break;
    if (plist_key_val_compare(plist_dict_item_get_key(v), "persistent-apps") == 0) ++lists;
  }
  std::free(it);
  if (lists > 1) return err("Dock list names persistent-apps more than once");
  return root;
}

plist_t persistent_apps(plist_t root) { return plist::dict_get(root, "persistent-apps", PLIST_ARRAY); }

// Setting an item hands the child node to its parent, so the caller owns just the returned entry
// until it goes into an array.
plist_t make_tile_entry(std::string_view bundle_path, std::string_view label) {
  plist_t file_data = plist_new_dict();
  plist_dict_set_item(file_data, "_CFURLString", plist_new_string(std::string(bundle_path).c_str()));
  plist_dict_set_item(file_data, "_CFURLStringType", plist_new_uint(0));
  plist_t tile_data = plist_new_dict();
  plist_dict_set_item(tile_data, "file-data", file_data);
  plist_dict_set_item(tile_data, "file-label", plist_new_string(plist_text(label).c_str()));
  plist_t entry = plist_new_dict();
  plist_dict_set_item(entry, "tile-data", tile_data);
  plist_dict_set_item(entry, "tile-type", plist_new_string("file-tile"));
  return entry;
}

}  // namespace

// Percent-encodes a single path component byte by byte: "My Work.app" becomes "My%20Work.app", and
// a two-byte UTF-8 letter becomes two escapes. A slash is encoded too, so do not pass a whole
// path.
std::string encode_file_name(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : name) {
    // Unsigned, since a negative char would give a negative index into kHex.
    auto c = static_cast<unsigned char>(ch);
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                c == '-' || c == '.' || c == '_' || c == '~';
    if (keep) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// Each lookup feeds the next, so a level that is missing or of another type has to come through as
// null and end as an empty answer.
std::optional<std::string> entry_url(plist_t entry) {
  plist_t tile = plist::dict_get(entry, "tile-data", PLIST_DICT);
  plist_t file = plist::dict_get(tile, "file-data", PLIST_DICT);
  return plist::string_value(plist::dict_get(file, "_CFURLString", PLIST_STRING));
}

// Compares the bundle's file name and the folder mark, not the full path, so an entry still
// matches when the part before the tile folder differs.
bool entry_url_matches(plist_t entry, std::string_view bundle_path) {
  std::string_view name = last_component(bundle_path);
  if (!is_valid_utf8(name)) return false;
  auto url = entry_url(entry);
  if (!url || url->find(kTileDirMark) == std::string::npos) return false;
  std::string_view u = strip_trailing_slashes(*url);
  auto ends_with_component = [&](std::string_view n) {
    // The slash test keeps "Work.app" from matching ".../MyWork.app". The strict size comparison
    // comes first because it keeps the index in range.
    return u.size() > n.size() && u.ends_with(n) && u[u.size() - n.size() - 1] == '/';
  };
  // Both spellings are accepted because make_tile_entry stores the plain path, while a list may
  // also hold an encoded URL.
  return ends_with_component(encode_file_name(name)) || ends_with_component(name);
}

std::string url_to_path(std::string_view url) {
  while (url.starts_with("file://")) url.remove_prefix(7);
  std::string path = percent_decode(url);
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// A plain text search for the first kPinnedPrefix, not a parse. The stem runs up to the next "<",
// or to the end of the text when there is none.
std::optional<std::string> stem_in_info_plist(std::string_view text) {
  auto at = text.find(kPinnedPrefix);
  if (at == std::string_view::npos) return std::nullopt;
  auto rest = text.substr(at + kPinnedPrefix.size());
  return std::string(rest.substr(0, rest.find('<')));
}

Result<std::vector<std::string>> tile_paths(std::string_view exported) {
  auto root = VK_TRY(parse_root(exported));
  std::vector<std::string> out;
  plist_t apps = persistent_apps(root.get());
  // A list without the array is a valid, empty answer; only a list that cannot be used is an
  // error.
  if (!apps) return out;
  for (uint32_t i = 0, n = plist_array_get_size(apps); i < n; ++i) {
    auto url = entry_url(plist_array_get_item(apps, i));
    if (url && url->find(kTileDirMark) != std::string::npos) out.push_back(url_to_path(*url));
  }
  return out;
}

// Leaves exactly one entry for the bundle. An existing one is removed and built anew at its old
// place, so a changed label takes effect without moving the tile; a new one goes to the end.
Result<std::string> upsert_entry(std::string_view exported, std::string_view bundle_path,
                                 std::string_view label) {
  auto root = VK_TRY(parse_root(exported));
  plist_t apps = plist_dict_get_item(root.get(), "persistent-apps");
  if (!apps || plist_get_node_type(apps) != PLIST_ARRAY) {
    // Missing: appended at the end; another type: replaced where it stands.
    plist_dict_set_item(root.get(), "persistent-apps", plist_new_array());
    apps = plist_dict_get_item(root.get(), "persistent-apps");
  }
  std::optional<uint32_t> first;
  // Runs from the end so that a removal does not shift entries still to be visited, and `first`
  // ends as the lowest match. With matches at 2 and 5, 5 goes, then 2, and the new entry is
  // inserted at 2.
  for (uint32_t i = plist_array_get_size(apps); i-- > 0;) {
    if (entry_url_matches(plist_array_get_item(apps, i), bundle_path)) {
      first = i;
      plist_array_remove_item(apps, i);
    }
  }
  plist_t entry = make_tile_entry(bundle_path, label);
  if (first) {
    plist_array_insert_item(apps, entry, *first);
  } else {
    plist_array_append_item(apps, entry);
  }
  return plist::to_xml(root.get());
}

// An empty optional means nothing matched, which lets the caller skip the import. All matches go,
// not just the first.
Result<std::optional<std::string>> remove_entries(std::string_view exported,
                                                  std::string_view bundle_path) {
  auto root = VK_TRY(parse_root(exported));
  plist_t apps = persistent_apps(root.get());
  if (!apps) return std::optional<std::string>{};
  bool removed = false;
  for (uint32_t i = plist_array_get_size(apps); i-- > 0;) {
    if (entry_url_matches(plist_array_get_item(apps, i), bundle_path)) {
      plist_array_remove_item(apps, i);
      removed = true;
    }
  }
  if (!removed) return std::optional<std::string>{};
  return std::optional<std::string>(VK_TRY(plist::to_xml(root.get())));
}

// Keeps the first entry of each URL in the tile folder and drops later ones. URLs are compared as
// exact text, so the encoded and plain spellings of one path count as different.
Result<std::optional<std::string>> dedupe_entries(std::string_view exported) {
  auto root = VK_TRY(parse_root(exported));
  plist_t apps = persistent_apps(root.get());
  if (!apps) return std::optional<std::string>{};
  std::vector<std::string> seen;
  std::vector<uint32_t> drop;
  for (uint32_t i = 0, n = plist_array_get_size(apps); i < n; ++i) {
    auto url = entry_url(plist_array_get_item(apps, i));
    if (!url || url->find(kTileDirMark) == std::string::npos) continue;
    bool repeated = false;
    for (const auto& s : seen) repeated = repeated || s == *url;
    if (repeated) {
      drop.push_back(i);
    } else {
      seen.push_back(*url);
    }
  }
  if (drop.empty()) return std::optional<std::string>{};
  // Highest index first, so the remaining indexes stay valid: for 3 and 5, removing 3 first would
  // move the entry at 5 to 4.
  for (auto it = drop.rbegin(); it != drop.rend(); ++it) plist_array_remove_item(apps, *it);
  return std::optional<std::string>(VK_TRY(plist::to_xml(root.get())));
}

// ---- Cycles ----

namespace {

Result<fs::path> temp_file(shell::App& app, const char* name) {
  auto dir = VK_TRY(private_temp_dir(*app.platform().files));
  return dir / name;
}

}  // namespace

// Answers the exported bytes unchanged. They are parsed here only to refuse a damaged list before
// a caller can edit it and import the result.
Result<std::string> export_dock_list(shell::App& app, const fs::path& file) {
  if (!is_valid_utf8(file.native())) return err("bad temporary path");
  std::error_code ec;
  fs::remove(file, ec);  // never read an older export
  auto out = VK_TRY(app.platform().tools->run("defaults", {"export", "com.apple.dock", file.string()}));
  // The tool can start and still fail, so its exit status is checked apart from the error of
  // run().
  if (out.status != 0) return err("defaults export failed");
  auto bytes = VK_TRY(read_file(file));
  if (auto root = parse_root(bytes); !root) {
    // A damaged list is never edited; callers see it as unreadable.
    log_line("dock", "Dock list not used: " + root.error());
    return std::move(root).take_error();
  }
  return bytes;
}

// Overwrites `file` with the new list and loads it into the Dock's preferences. It does not
// restart the Dock.
Status import_dock_list(shell::App& app, const fs::path& file, std::string_view xml) {
  VK_TRY(write_file(file, xml));
  auto out = VK_TRY(app.platform().tools->run("defaults", {"import", "com.apple.dock", file.string()}));
  if (out.status != 0) return err("defaults import failed");
  return {};
}

// Takes the stem from the Info.plist of each listed bundle, since that is where the pin's own name
// is kept. A bundle without it falls back to its file name less ".app"; a tile with neither is
// left out.
Result<std::vector<std::string>> read_pinned_stems(shell::App& app) {
  auto file = VK_TRY(temp_file(app, "vk-dock-read.plist"));
  auto bytes = VK_TRY(export_dock_list(app, file));
  auto paths = VK_TRY(tile_paths(bytes));
  std::vector<std::string> stems;
  for (const auto& path : paths) {
    // An unreadable file becomes empty text, which holds no stem and so leads to the fallback.
    auto text = read_file(fs::path(path) / "Contents" / "Info.plist");
    if (auto stem = stem_in_info_plist(text ? *text : std::string())) {
      stems.push_back(std::move(*stem));
      continue;
    }
    std::string_view last = last_component(path);
    if (last.size() >= 4 && last.ends_with(".app")) stems.emplace_back(last.substr(0, last.size() - 4));
  }
  return stems;
}

Result<std::vector<std::string>> dock_pinned_stems(shell::App& app) {
  // A list that could not be read is an error, never an empty Dock: the page
  // takes tiles missing from the answer as removed by the user.
  auto stems = read_pinned_stems(app);
  if (!stems) return err("could not read the Dock list: " + stems.error());
  return stems;
}

// Runs the whole export, edit and import cycle on one temporary file. Any failing step answers
// false, and nothing is imported unless the earlier steps succeeded.
bool upsert_dock_entry(shell::App& app, const std::string& bundle_path, const std::string& label) {
  auto file = temp_file(app, "vk-dock-upsert.plist");
  if (!file) return false;
  auto bytes = export_dock_list(app, *file);
  if (!bytes) return false;
  auto xml = upsert_entry(*bytes, bundle_path, label);
  if (!xml) return false;
  return import_dock_list(app, *file, *xml).ok();
}

Status remove_dock_entry(shell::App& app, const std::string& bundle_path) {
  auto file = VK_TRY(temp_file(app, "vk-dock-export.plist"));
  auto bytes = VK_TRY(export_dock_list(app, file));
  auto xml = VK_TRY(remove_entries(bytes, bundle_path));
  // No entry matched: this counts as success, and the preferences are not written.
  if (!xml) return {};
  return import_dock_list(app, file, *xml);
}

Status restart_dock(shell::App& app) {
  (void)app.platform().tools->run("killall", {"Dock"});
  // The result of killall is ignored, as it also fails when no Dock is running. macOS starts the
  // Dock again by itself.
  return {};
}

}  // namespace vk::dock
