// Small owning handle over libplist's C API (its dictionaries keep their
// insertion order; the C++ wrapper would sort keys, so it is not used).
// Everything here works on bytes: no paths, no I/O.
#pragma once

#include <plist/plist.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace vk::dock::plist {

struct Free {
  void operator()(void* p) const {
    if (p) plist_free(static_cast<plist_t>(p));
  }
};
// Owns a root node (and with it all its children).
using Node = std::unique_ptr<void, Free>;

// Reads an XML or binary property list. Fails on anything else, and on a
// list holding a text (string or key) with U+0000 in it: libplist keeps such
// texts but its accessors assert on them, so they never get past here.
Result<Node> parse(std::string_view bytes);
// The check `parse` makes before libplist sees the bytes: a binary list
// whose object table holds a string object with a zero character, or an XML
// list with a NUL byte, is refused. Other damage is left to the parser.
Status check_text_objects(std::string_view bytes);
// Writes `node` as an XML property list.
Result<std::string> to_xml(plist_t node);

// Borrowed lookups; null when missing or of another type.
plist_t dict_get(plist_t dict, const char* key, plist_type type);
// The string value of `node`, when it is a string (read with its length, so
// it cannot assert).
std::optional<std::string> string_value(plist_t node);

}  // namespace vk::dock::plist
