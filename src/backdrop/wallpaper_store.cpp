/*
 * Searches the binary or XML property list of the wallpaper store for the first picture that
 * exists on disk. find_wallpaper_in_store parses the bytes and search walks the tree, opening
 * property lists embedded as data on the way; each string goes to wallpaper_from_text, which
 * checks its form, extension and existence. The caller supplies the existence test, so nothing
 * here touches the disk itself.
 */
#include "backdrop/wallpaper_store.h"

#include "common/log.h"
#include "dock/plist_util.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace vk::backdrop {

namespace {

// Freeing a root frees its whole tree, so only parsed roots are held this way; the nodes search
// walks are borrowed.
struct PlistFree {
  void operator()(plist_t p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

PlistPtr parse_plist(const char* data, std::uint64_t size) {
  // plist_from_memory takes a 32-bit length, so a larger size would be cut by the cast.
  if (size == 0 || size > UINT32_MAX) return nullptr;
  // libplist asserts on texts holding U+0000 when they are read: such a
  // store (or embedded list) counts as unreadable.
  if (auto checked = dock::plist::check_text_objects(std::string_view(data, size)); !checked) {
    log_line("wallpaper", "store not used: " + checked.error());
    return nullptr;
  }
  plist_t out = nullptr;
  plist_from_memory(data, static_cast<std::uint32_t>(size), &out);
  return PlistPtr(out);
}

}  // namespace

// The root locale keeps the result independent of the user's language; Turkish rules would turn
// "I" into a dotless i and break the comparisons.
std::string lower_case(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

bool has_wallpaper_extension(std::string_view lowered) {
  static constexpr std::array<std::string_view, 6> kExt = {".heic", ".heif", ".jpg",
                                                           ".jpeg", ".png",  ".tiff"};
  for (auto e : kExt) {
    if (lowered.ends_with(e)) return true;
  }
  return false;
}

std::optional<std::string> wallpaper_from_text(std::string_view s, const PathExists& exists) {
  if (s.empty()) return std::nullopt;
  bool is_url = s.size() >= 7 && s.starts_with("file://");
  std::string_view path;
  if (is_url) {
    path = s.substr(7);
  } else {
    if (!s.starts_with("/")) return std::nullopt;
    path = s;
  }
  std::string decoded = percent_decode(path);
  if (!has_wallpaper_extension(lower_case(decoded))) return std::nullopt;
  // An empty function accepts nothing.
  if (!exists || !exists(decoded)) return std::nullopt;
  if (is_url) return std::string(s);
  return "file://" + std::string(s);
}

namespace {

// Containers nested deeper than this are not searched: a damaged store must
// not exhaust the stack.
constexpr int kMaxNesting = 256;

// Depth-first, and the first hit in stored order wins. depth is how many more levels of embedded
// lists may be opened; nesting counts every step down, and carries on into embedded lists so they
// cannot restart the limit.
std::optional<std::string> search(plist_t value, std::uint8_t depth, const PathExists& exists, int nesting) {
  if (!value || nesting > kMaxNesting) return std::nullopt;
  switch (plist_get_node_type(value)) {
    case PLIST_ARRAY: {
      uint32_t n = plist_array_get_size(value);
      for (uint32_t i = 0; i < n; ++i) {
        if (auto hit = search(plist_array_get_item(value, i), depth, exists, nesting + 1))
          return hit;
      }
      return std::nullopt;
    }
    case PLIST_DICT: {
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(value, &it);
      if (!it) return std::nullopt;
      std::optional<std::string> hit;
      for (;;) {
        // The key is compared in place: copying it out asserts on damaged keys.
        plist_t item = nullptr;
        plist_dict_next_item(value, it, nullptr, &item);
        if (!item) break;
        // The whole subtree under this key is skipped, so a picture named only there is never the
        // answer.
        if (plist_key_val_compare(plist_dict_item_get_key(item), "SystemDefault") == 0) continue;
        hit = search(item, depth, exists, nesting + 1);
        if (hit) break;
      }
      // The iterator is allocated by libplist and owned here. The loop leaves through break rather
      // than return so that this line is reached.
      std::free(it);
      return hit;
    }
    case PLIST_DATA: {
      if (depth == 0) return std::nullopt;
      uint64_t len = 0;
      const char* data = plist_get_data_ptr(value, &len);
      auto inner = parse_plist(data, len);
      if (!inner) return std::nullopt;
      // depth is at least 1 here, so the subtraction cannot wrap. The hit is a string of its own
      // and outlives inner, which is freed on return.
      return search(inner.get(), static_cast<std::uint8_t>(depth - 1), exists, nesting + 1);
    }
    case PLIST_STRING: {
      uint64_t len = 0;
      const char* s = plist_get_string_ptr(value, &len);
      if (!s) return std::nullopt;
      return wallpaper_from_text(std::string_view(s, len), exists);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> find_wallpaper_in_plist(plist_t value, std::uint8_t depth,
                                                   const PathExists& exists) {
  return search(value, depth, exists, 0);
}

std::optional<std::string> find_wallpaper_in_store(std::span<const std::uint8_t> bytes,
                                                   const PathExists& exists) {
  auto root = parse_plist(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!root) return std::nullopt;
  // With 2, a list inside a list inside the store is still opened; data one level further down is
  // ignored.
  return find_wallpaper_in_plist(root.get(), 2, exists);
}

}  // namespace vk::backdrop
