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

// Reads an XML or binary property list. Fails on anything else.
Result<Node> parse(std::string_view bytes);
// Writes `node` as an XML property list.
Result<std::string> to_xml(plist_t node);

// Borrowed lookups; null when missing or of another type.
plist_t dict_get(plist_t dict, const char* key, plist_type type);
// The string value of `node`, when it is a string.
std::optional<std::string> string_value(plist_t node);

}  // namespace vk::dock::plist
