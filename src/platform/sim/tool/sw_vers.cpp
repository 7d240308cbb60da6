// sw_vers [-productName | -productVersion | -buildVersion]: the system's
// version, read from /System/Library/CoreServices/SystemVersion.plist.
#include <plist/plist.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/sim/tool/tool.h"

namespace vk::simtool {

namespace {
// Parses the version property list, copies three strings out of it and prints all of them or the
// one asked for. plist_value returns an empty string for a key that is absent or not a string, so
// such a field prints blank rather than failing the run.
std::string plist_value(plist_t dict, const char* key) {
  plist_t node = plist_dict_get_item(dict, key);
  if (!node || plist_get_node_type(node) != PLIST_STRING) return {};
  char* s = nullptr;
  plist_get_string_val(node, &s);
  std::string out = s ? s : "";
  std::free(s);
  return out;
}
}  // namespace

int tool_sw_vers(const Context& ctx, const Args& args) {
  std::ifstream in(ctx.host("/System/Library/CoreServices/SystemVersion.plist"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  plist_t root = nullptr;
  if (!bytes.empty()) plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  // A failed parse leaves root null, and a root of another type must still be freed before the
  // error return.
  if (!root || plist_get_node_type(root) != PLIST_DICT) {
    if (root) plist_free(root);
    std::cerr << "sw_vers: cannot read the system version\n";
    return 1;
  }
  std::string name = plist_value(root, "ProductName");
  std::string version = plist_value(root, "ProductVersion");
  std::string build = plist_value(root, "ProductBuildVersion");
  // The three values are copies, so the tree can go before the option branches, which then need no
  // cleanup.
  plist_free(root);
  if (args.empty()) {
    std::cout << "ProductName:\t\t" << name << "\nProductVersion:\t\t" << version
              << "\nBuildVersion:\t\t" << build << "\n";
    return 0;
  }
  // Only the first argument selects the output; later ones are ignored.
  const std::string& a = args.front();
  if (a == "-productName") {
    std::cout << name << "\n";
  } else if (a == "-productVersion") {
    std::cout << version << "\n";
  } else if (a == "-buildVersion") {
    std::cout << build << "\n";
  } else {
    std::cerr << "usage: sw_vers [-productName|-productVersion|-buildVersion]\n";
    return 1;
  }
  return 0;
}

}  // namespace vk::simtool
