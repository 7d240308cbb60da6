// The global domain of `defaults` (-g, NSGlobalDomain), kept in
// ~/Library/Preferences/.GlobalPreferences.plist:
//   defaults read -g KEY | write -g KEY -int N | -string S | delete -g KEY
#include <plist/plist.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "platform/sim/tool/tool.h"

namespace vk::simtool {

namespace {
// Handles one read, write or delete of a single key: defaults_global loads the whole property list
// into a dictionary, works on it in memory, and saves the whole dictionary again after a change.
// The load and save helpers both take the path from global_file, so they agree on the place. A
// read never writes to disk, and a command that fails before the save leaves the file as it was.
std::filesystem::path global_file(const Context& ctx) {
  return ctx.host("/Users/me/Library/Preferences/.GlobalPreferences.plist");
}

// Returns a dictionary in every case, empty when the file is absent, unreadable or has another
// root type, so callers need no null check. The caller owns the result and must free it.
plist_t load(const Context& ctx) {
  std::ifstream in(global_file(ctx), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  plist_t root = nullptr;
  if (!bytes.empty()) plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  if (root && plist_get_node_type(root) == PLIST_DICT) return root;
  if (root) plist_free(root);
  return plist_new_dict();
}

bool save(const Context& ctx, plist_t root) {
  char* xml = nullptr;
  uint32_t len = 0;
  plist_to_xml(root, &xml, &len);
  if (!xml) return false;
  // The error code keeps create_directories from throwing; if the folder cannot be made, the
  // stream fails to open and the final test returns false.
  std::error_code ec;
  std::filesystem::create_directories(global_file(ctx).parent_path(), ec);
  std::ofstream out(global_file(ctx), std::ios::binary | std::ios::trunc);
  out.write(xml, len);
  std::free(xml);
  return static_cast<bool>(out);
}

// Shared by read and delete; returns the exit status so that callers can report and set it in one
// step.
int missing(const std::string& key) {
  std::cerr << "\nThe domain/default pair of (kCFPreferencesAnyApplication, " << key
            << ") does not exist\n";
  return 1;
}
}  // namespace

bool is_global_domain(const std::string& domain) {
  return domain == "-g" || domain == "-globalDomain" || domain == "NSGlobalDomain";
}

int defaults_global(const Context& ctx, const Args& args) {
  // args: VERB DOMAIN KEY [TYPE VALUE]
  if (args.size() < 3) {
    std::cerr << "usage: defaults read|write|delete -g KEY [-int N | -string S]\n";
    return 64;
  }
  const std::string& verb = args[0];
  const std::string& key = args[2];
  plist_t root = load(ctx);
  int status = 0;
  if (verb == "read") {
    plist_t node = plist_dict_get_item(root, key.c_str());
    if (!node) {
      status = missing(key);
    } else if (plist_get_node_type(node) == PLIST_UINT) {
      uint64_t v = 0;
      plist_get_uint_val(node, &v);
      // The cast undoes the one made on writing: -1 is stored as 18446744073709551615 and prints
      // as -1 again.
      std::cout << static_cast<int64_t>(v) << "\n";
    } else if (plist_get_node_type(node) == PLIST_STRING) {
      char* s = nullptr;
      plist_get_string_val(node, &s);
      std::cout << (s ? s : "") << "\n";
      std::free(s);
    } else if (plist_get_node_type(node) == PLIST_BOOLEAN) {
      uint8_t b = 0;
      plist_get_bool_val(node, &b);
      std::cout << (b ? 1 : 0) << "\n";
    } else {
      std::cout << "(value)\n";
    }
  } else if (verb == "write" && args.size() >= 5) {
    const std::string& type = args[3];
    const std::string& value = args[4];
    if (type == "-int" || type == "-integer") {
      char* end = nullptr;
      long long n = std::strtoll(value.c_str(), &end, 10);
      if (!end || *end) {
        std::cerr << "defaults: invalid integer " << value << "\n";
        status = 1;
      } else {
        // The dictionary takes ownership of the new node, so only the root is freed later.
        plist_dict_set_item(root, key.c_str(), plist_new_uint(static_cast<uint64_t>(n)));
      }
    } else if (type == "-string") {
      plist_dict_set_item(root, key.c_str(), plist_new_string(value.c_str()));
    } else {
      std::cerr << "defaults: unsupported type " << type << "\n";
      status = 1;
    }
    if (status == 0 && !save(ctx, root)) status = 1;
  } else if (verb == "delete") {
    if (!plist_dict_get_item(root, key.c_str())) {
      status = missing(key);
    } else {
      plist_dict_remove_item(root, key.c_str());
      if (!save(ctx, root)) status = 1;
    }
  } else {
    std::cerr << "defaults: unsupported command " << verb << "\n";
    status = 64;
  }
  // Every branch after the load sets status and falls through to here; an early return would leak
  // the tree.
  plist_free(root);
  return status;
}

}  // namespace vk::simtool
