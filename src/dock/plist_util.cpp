#include "dock/plist_util.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace vk::dock::plist {

namespace {

constexpr std::size_t kTrailerSize = 32;

std::uint64_t read_be(const unsigned char* p, std::size_t n) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// Walks the object table of a binary list ("bplist00", objects, offset
// table, 32-byte trailer) and looks into every string object: ASCII (0x5_),
// UTF-16 (0x6_) and UTF-8 (0x7_). Objects the table places out of range are
// passed over: the parser refuses those itself.
Status check_binary_texts(std::string_view bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  if (size < 8 + kTrailerSize) return {};
  const unsigned char* trailer = b + size - kTrailerSize;
  const std::size_t offset_size = trailer[6];
  const std::uint64_t count = read_be(trailer + 8, 8);
  const std::uint64_t table = read_be(trailer + 24, 8);
  const std::size_t end = size - kTrailerSize;  // objects and table lie before the trailer
  if (offset_size < 1 || offset_size > 8 || table < 8 || table >= end) return {};
  if (count > (end - table) / offset_size) return {};
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t at = read_be(b + table + i * offset_size, offset_size);
    if (at < 8 || at >= table) continue;
    const unsigned kind = b[at] >> 4;
    if (kind != 5 && kind != 6 && kind != 7) continue;
    std::uint64_t length = b[at] & 0x0F;
    std::size_t pos = static_cast<std::size_t>(at) + 1;
    if (length == 0x0F) {
      // The length follows as an integer object (0x1n: 2^n bytes).
      if (pos >= table || (b[pos] >> 4) != 1) continue;
      const std::size_t n = std::size_t{1} << (b[pos] & 0x0F);
      if (n > 8 || n > table - pos - 1) continue;
      length = read_be(b + pos + 1, n);
      pos += 1 + n;
    }
    const std::size_t unit = kind == 6 ? 2 : 1;
    const std::size_t room = (end - pos) / unit;
    const std::size_t units = length < room ? static_cast<std::size_t>(length) : room;
    for (std::size_t u = 0; u < units; ++u) {
      const unsigned char* c = b + pos + u * unit;
      if (c[0] == 0 && (unit == 1 || c[1] == 0)) return err("property list holds a text with U+0000");
    }
  }
  return {};
}

}  // namespace

Status check_text_objects(std::string_view bytes) {
  if (bytes.size() > std::numeric_limits<uint32_t>::max()) return err("property list too large");
  if (plist_is_binary(bytes.data(), static_cast<uint32_t>(bytes.size()))) return check_binary_texts(bytes);
  // XML has no way to spell U+0000; the parser would keep a raw NUL byte.
  if (std::memchr(bytes.data(), 0, bytes.size()) != nullptr) return err("property list holds a NUL byte");
  return {};
}

Result<Node> parse(std::string_view bytes) {
  if (bytes.empty()) return err("empty property list");
  if (bytes.size() > std::numeric_limits<uint32_t>::max()) return err("property list too large");
  VK_TRY(check_text_objects(bytes));
  plist_t root = nullptr;
  auto len = static_cast<uint32_t>(bytes.size());
  if (plist_is_binary(bytes.data(), len)) {
    plist_from_bin(bytes.data(), len, &root);
  } else {
    plist_from_xml(bytes.data(), len, &root);
  }
  if (!root) return err("unreadable property list");
  return Node(root);
}

Result<std::string> to_xml(plist_t node) {
  char* xml = nullptr;
  uint32_t len = 0;
  plist_to_xml(node, &xml, &len);
  if (!xml) return err("cannot write property list");
  std::string out(xml, len);
  plist_to_xml_free(xml);
  return out;
}

plist_t dict_get(plist_t dict, const char* key, plist_type type) {
  if (!dict || plist_get_node_type(dict) != PLIST_DICT) return nullptr;
  plist_t v = plist_dict_get_item(dict, key);
  if (!v || plist_get_node_type(v) != type) return nullptr;
  return v;
}

std::optional<std::string> string_value(plist_t node) {
  if (!node || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
  uint64_t len = 0;
  const char* s = plist_get_string_ptr(node, &len);
  if (!s) return std::string();
  return std::string(s, static_cast<std::size_t>(len));
}

}  // namespace vk::dock::plist
