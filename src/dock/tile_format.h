// Formats of a tile bundle: names derived from a folder, the Info.plist and
// InfoPlist.strings texts, the launcher script and the pin hash. Pure
// functions on text and bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"

namespace vk::dock {

inline constexpr std::string_view kFallbackTileName = "Vellumkite";
inline constexpr std::string_view kAppBundleId = "com.vellumkite.app";

// Localisations written into every bundle, in order.
inline constexpr std::array<std::string_view, 13> kLocalisations = {
    "Base", "en", "ru", "es", "de", "fr", "it", "pt-BR", "ko", "zh-Hans", "zh-Hant", "ja", "he"};

struct IconSize {
  int pixels;
  std::string_view label;
};
// The icon set's images, in the order they are made.
inline constexpr std::array<IconSize, 10> kIconSizes = {{{16, "16x16"},
                                                         {32, "16x16@2x"},
                                                         {32, "32x32"},
                                                         {64, "32x32@2x"},
                                                         {128, "128x128"},
                                                         {256, "128x128@2x"},
                                                         {256, "256x256"},
                                                         {512, "256x256@2x"},
                                                         {512, "512x512"},
                                                         {1024, "512x512@2x"}}};

// The folder id with every character other than an ASCII letter or digit
// replaced by one "-".
std::string sanitize_id(std::string_view id);
// "com.vellumkite.pinned." + stem.
std::string bundle_identifier(std::string_view stem);
// Folder ids go verbatim into the launcher script: only ASCII letters,
// digits, "_" and "-" are accepted, at most 128 of them (the id also names
// a bundle file).
inline constexpr std::size_t kMaxFolderIdBytes = 128;
Status check_folder_id(std::string_view id);
// Names become file names and property-list text: NUL is refused.
Status check_folder_name(std::string_view name);
// The side of the tile image the page bakes; a tile image may not declare
// more on either side.
inline constexpr std::uint32_t kTileImageSide = 1024;
// A PNG tile image larger than the tile is refused from its header, before
// any tool decodes it. Bytes that are no PNG are left to the icon tools.
Status check_tile_image(std::span<const std::uint8_t> png);
// A file name holds at most this many bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;
// The bundle's file name without ".app": at most 251 bytes of UTF-8, cut
// where a user-perceived character ends, without control characters.
std::string tile_file_name(std::string_view name);
// `base` cut (where a character ends) so that base + suffix + ".app" fits
// in a file name; the collision rule's names are made with it.
std::string fit_file_stem(std::string_view base, std::string_view suffix);
// The byte length of the longest start of `text` of at most `max_bytes`
// bytes that ends where a user-perceived character (grapheme cluster) ends.
std::size_t grapheme_prefix(std::string_view text, std::size_t max_bytes);
// Whether a bundle's file stem is `file_name`, or `file_name` (cut to fit)
// + " " + digits.
bool is_same_name_variant(std::string_view stem, std::string_view file_name);

// Text as a property list may hold it: control characters removed; bytes
// that are not UTF-8 and code points XML cannot carry become U+FFFD.
std::string plist_text(std::string_view text);
// plist_text, then "&", "<", ">" and '"' escaped.
std::string xml_escape(std::string_view text);
std::string info_plist_text(std::string_view bundle_name, std::string_view folder_name,
                            std::string_view identifier, std::uint64_t seconds);
std::string infoplist_strings_text(std::string_view folder_name, std::string_view bundle_name);
// The Info.plist text with its CFBundleDisplayName value replaced; unchanged
// when that line is not found.
std::string with_display_name(std::string_view info_plist, std::string_view name);
// Whether the Info.plist text names exactly this bundle identifier.
bool names_identifier(std::string_view info_plist, std::string_view identifier);

// `text` quoted for a double-quoted shell word ("\", "\"", "$" and "`"
// preceded by a backslash).
std::string shell_double_quoted(std::string_view text);
// The tile's launcher script.
std::string launcher_text(std::string_view folder_id, std::string_view click_file);

// 64-bit SipHash-1-3 with both keys zero.
std::uint64_t siphash13(std::span<const std::uint8_t> bytes);
// The pin hash as 16 lower-case hex digits.
std::string pin_hash(std::span<const std::uint8_t> png, std::string_view folder_name,
                     std::string_view bundle_name);

}  // namespace vk::dock
