#include "dock/plist_util.h"

#include <cstdlib>
#include <limits>

namespace vk::dock::plist {

Result<Node> parse(std::string_view bytes) {
  if (bytes.empty()) return err("empty property list");
  if (bytes.size() > std::numeric_limits<uint32_t>::max()) return err("property list too large");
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
  char* s = nullptr;
  plist_get_string_val(node, &s);
  if (!s) return std::string();
  std::string out(s);
  std::free(s);
  return out;
}

}  // namespace vk::dock::plist
