// defaults export DOMAIN PATH|-   writes the domain as a binary property list
//                                 (XML on standard output for "-"); a domain
//                                 without a file exports an empty dictionary.
// defaults import DOMAIN PATH|-   replaces the domain with the property list
//                                 read from PATH (XML or binary; root must be
//                                 a dictionary).
// defaults read DOMAIN            prints the domain as XML.
// Domains live in ~/Library/Preferences/DOMAIN.plist of the simulated home.
// The global domain ("-g", "-globalDomain", "NSGlobalDomain") is answered
// by defaults_global.cpp.
#include <plist/plist.h>

#include <cstdlib>
#include <iostream>
#include <iterator>

#include "platform/sim/sim_state.h"
#include "platform/sim/tool/tool.h"
#include "platform/sim/tool/tool_io.h"

namespace vk::simtool {

namespace {

bool valid_domain(const std::string& d) {
  if (d.empty() || d[0] == '.') return false;
  for (char c : d) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

plist_t parse(const std::string& bytes) {
  plist_t root = nullptr;
  if (bytes.empty()) return nullptr;
  auto len = static_cast<uint32_t>(bytes.size());
  if (plist_is_binary(bytes.data(), len)) {
    plist_from_bin(bytes.data(), len, &root);
  } else {
    plist_from_xml(bytes.data(), len, &root);
  }
  return root;
}

std::string serialise(plist_t node, bool xml) {
  char* buf = nullptr;
  uint32_t len = 0;
  if (xml) {
    plist_to_xml(node, &buf, &len);
  } else {
    plist_to_bin(node, &buf, &len);
  }
  std::string out(buf ? buf : "", buf ? len : 0);
  std::free(buf);
  return out;
}

// The domain's dictionary; an empty one when it has no file yet.
plist_t load_domain(const Context& ctx, const std::string& domain) {
  auto bytes = read_bytes(vk::sim::state::prefs_file(ctx.root, domain));
  plist_t root = bytes ? parse(*bytes) : nullptr;
  if (!root) return plist_new_dict();
  return root;
}

}  // namespace

int tool_defaults(const Context& ctx, const Args& args) {
  if (args.size() >= 2 && is_global_domain(args[1])) return defaults_global(ctx, args);
  if (args.size() < 2) {
    std::cerr << "usage: defaults export|import|read DOMAIN [PATH]\n";
    return 1;
  }
  const std::string& verb = args[0];
  const std::string& domain = args[1];
  if (!valid_domain(domain)) {
    std::cerr << "defaults: invalid domain " << domain << "\n";
    return 1;
  }
  if (verb == "read") {
    plist_t root = load_domain(ctx, domain);
    std::cout << serialise(root, true);
    plist_free(root);
    return 0;
  }
  if (args.size() != 3) {
    std::cerr << "usage: defaults " << verb << " DOMAIN PATH\n";
    return 1;
  }
  const std::string& path = args[2];
  if (verb == "export") {
    plist_t root = load_domain(ctx, domain);
    bool ok = true;
    if (path == "-") {
      std::cout << serialise(root, true);
    } else {
      ok = write_bytes_atomic(ctx.host(path), serialise(root, false));
    }
    plist_free(root);
    if (!ok) {
      std::cerr << "Could not write domain " << domain << " to " << path << "\n";
      return 1;
    }
    return 0;
  }
  if (verb == "import") {
    std::optional<std::string> bytes;
    if (path == "-") {
      bytes = std::string(std::istreambuf_iterator<char>(std::cin), {});
    } else {
      bytes = read_bytes(ctx.host(path));
    }
    plist_t root = bytes ? parse(*bytes) : nullptr;
    if (!root || plist_get_node_type(root) != PLIST_DICT) {
      if (root) plist_free(root);
      std::cerr << "Could not import " << path << ": not a property list with a dictionary at its root\n";
      return 1;
    }
    auto file = vk::sim::state::prefs_file(ctx.root, domain);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    bool ok = write_bytes_atomic(file, serialise(root, false));
    plist_free(root);
    if (!ok) {
      std::cerr << "Could not write domain " << domain << "\n";
      return 1;
    }
    return 0;
  }
  std::cerr << "defaults: unknown command " << verb << "\n";
  return 1;
}

}  // namespace vk::simtool
