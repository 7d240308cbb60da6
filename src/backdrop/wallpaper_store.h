// The search of the system's wallpaper store (a property list, XML or binary)
// for the picture the desktop shows. Works on bytes and values only; the
// caller reads the file and says which paths exist.
#pragma once

#include "common/url.h"
#include "common/utf8.h"

#include <plist/plist.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vk::backdrop {

// The store's place under the home folder.
inline constexpr const char* kWallpaperStore =
    "Library/Application Support/com.apple.wallpaper/Store/Index.plist";

// Whether a decoded macOS path names something that exists.
using PathExists = std::function<bool(const std::string& path)>;

using vk::percent_decode;
using vk::utf8_lossy;

// Full Unicode lower-casing of UTF-8 text (root locale).
std::string lower_case(std::string_view text);

// Whether a lower-cased path ends in one of the picture extensions the
// desktop takes (".heic", ".heif", ".jpg", ".jpeg", ".png", ".tiff").
bool has_wallpaper_extension(std::string_view lowered);

// A stored text as a wallpaper candidate: a "file://" URL or an absolute
// path to an existing picture. Answers the URL (the stored text as it is when
// it was a file URL, else "file://" + the path) or nullopt.
std::optional<std::string> wallpaper_from_text(std::string_view s, const PathExists& exists);

// Depth-first search of a property-list value; the first hit wins. Arrays
// and dictionaries (in file order, skipping the key "SystemDefault") are
// searched at the same depth; a data value is parsed as a property list and
// searched at depth - 1 while depth > 0; strings go through
// wallpaper_from_text; other kinds never hit.
std::optional<std::string> find_wallpaper_in_plist(plist_t value, std::uint8_t depth,
                                                   const PathExists& exists);

// Parses the store's bytes and searches them from depth 2 (at most two levels
// of embedded property lists are opened). nullopt when the bytes do not
// parse or nothing hits.
std::optional<std::string> find_wallpaper_in_store(std::span<const std::uint8_t> bytes,
                                                   const PathExists& exists);

}  // namespace vk::backdrop
