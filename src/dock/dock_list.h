// The Dock's list of persistent applications (domain "com.apple.dock", key
// "persistent-apps"). Every edit is one cycle of `defaults`: export the
// domain into a file in our private temporary folder, read and change it,
// write it back as an XML property list, import it. The Dock shows a change
// only after it restarts (`restart_dock`, or `killall Dock` by the caller).
//
// The edits themselves work on bytes (an exported file in, XML out) and are
// declared first; the cycles with their tools and files follow.
// All of this runs on the main thread (commands and the setup sequence).
#pragma once

#include "common/url.h"

#include <plist/plist.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "shell/app.h"

namespace vk::dock {

// Prefix of every tile bundle's identifier; the tile stem follows it.
inline constexpr std::string_view kPinnedPrefix = "com.vellumkite.pinned.";

// ---- Formats (pure) ----

using vk::percent_decode;
// A file name as the Dock's file URLs spell it: bytes other than ASCII
// letters, digits and "-._~" become "%XY" (upper-case hex).
std::string encode_file_name(std::string_view name);
// tile-data / file-data / _CFURLString of an entry, when all three are there.
std::optional<std::string> entry_url(plist_t entry);
// Whether a Dock entry points at the tile bundle `bundle_path`, in either
// spelling (plain path, or encoded file URL with trailing "/").
bool entry_url_matches(plist_t entry, std::string_view bundle_path);
// The path of a URL from the list: "file://" prefixes removed, decoded,
// trailing "/" removed.
std::string url_to_path(std::string_view url);
// The tile stem named in an Info.plist text: after the first
// "com.vellumkite.pinned." up to the next "<".
std::optional<std::string> stem_in_info_plist(std::string_view text);

// Paths of the tile entries (URL containing "/PinnedDock/") in Dock order.
// Fails when the file is unreadable or its root is not a dictionary; a
// missing or mistyped "persistent-apps" gives an empty list.
Result<std::vector<std::string>> tile_paths(std::string_view exported);
// The exported list with the tile entry for `bundle_path` put in place of
// its first match (other matches removed) or appended; XML.
Result<std::string> upsert_entry(std::string_view exported, std::string_view bundle_path,
                                 std::string_view label);
// The list without the entries matching `bundle_path`; nothing when no
// entry matched (nothing needs writing).
Result<std::optional<std::string>> remove_entries(std::string_view exported,
                                                  std::string_view bundle_path);
// The list with repeated tile entries (same URL as an earlier tile entry)
// dropped; nothing when there were none.
Result<std::optional<std::string>> dedupe_entries(std::string_view exported);

// ---- Cycles through `defaults` ----

// The tile stems in the Dock, in order, repeats included. An error when the
// list could not be exported or read (never confused with an empty Dock).
Result<std::vector<std::string>> read_pinned_stems(shell::App& app);
// Command form: the same list; an error when the list could not be read (an
// empty list is a Dock without tiles of ours).
Result<std::vector<std::string>> dock_pinned_stems(shell::App& app);
// True when the edited list was imported.
bool upsert_dock_entry(shell::App& app, const std::string& bundle_path, const std::string& label);
// Fails when the list could not be exported, read, written or imported;
// succeeds without writing when no entry matched.
Status remove_dock_entry(shell::App& app, const std::string& bundle_path);
// Runs `killall Dock` and waits; the outcome is ignored.
Status restart_dock(shell::App& app);

// Export, edit and import helpers shared with the tile clean-up.
Result<std::string> export_dock_list(shell::App& app, const std::filesystem::path& file);
Status import_dock_list(shell::App& app, const std::filesystem::path& file, std::string_view xml);

}  // namespace vk::dock
