// Command argument decoding: a page's arguments object, as it comes off the
// bridge (byte arrays diverted into attachments), through every typed
// decoder. Input: the JSON text of the arguments object. Each decoder either
// answers a value of its type or the full rejection text for that key.
#include <boost/json.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/registry.h"
#include "fuzz_check.h"
#include "shell/message.h"

namespace json = boost::json;
using namespace vk::core::args;

namespace {

constexpr std::string_view kCmd = "pin_folder_to_dock";
// Keys the commands read, beside whatever keys the input holds.
constexpr std::string_view kKeys[] = {"id", "name", "png", "restart", "width", "enabled"};

template <class R>
void check(const R& r, std::string_view key) {
  if (r) return;
  std::string head = "invalid args `" + std::string(key) + "` for command `" + std::string(kCmd) + "`: ";
  VK_FUZZ_CHECK(r.error().starts_with(head));
  VK_FUZZ_CHECK(r.error().size() > head.size());
}

void decode_all(const json::object& args, std::string_view key, vk::shell::Attachments& att) {
  check(req_str(args, key, kCmd), key);
  check(req_num(args, key, kCmd), key);
  check(req_bool(args, key, kCmd), key);
  check(opt_str(args, key, kCmd), key);
  check(opt_num(args, key, kCmd), key);
  check(opt_bool(args, key, kCmd), key);
  check(req_bytes(args, key, kCmd), key);

  std::size_t declared = 0;
  auto it = args.find(key);
  bool placeholder = it != args.end() && vk::shell::is_bytes_placeholder(it->value(), &declared);
  auto found = att.find(key);
  bool attached = found != att.end() && found->second.size() == declared;
  auto bytes = req_bytes(args, key, kCmd, &att);
  check(bytes, key);
  // Attached bytes of the declared size are handed out once, then leave the
  // attachments.
  if (placeholder && attached) {
    VK_FUZZ_CHECK(bytes && bytes->size() == declared);
    VK_FUZZ_CHECK(!att.contains(key));
  }
  if (it != args.end()) (void)describe(it->value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text = "{\"id\":1,\"cmd\":\"" + std::string(kCmd) + "\",\"args\":";
  text.append(reinterpret_cast<const char*>(data), size);
  text += "}";
  auto req = vk::shell::parse_request(text);
  if (!req) return 0;
  std::vector<std::string> keys(std::begin(kKeys), std::end(kKeys));
  for (const auto& kv : req->args) keys.emplace_back(kv.key());
  for (const auto& k : keys) decode_all(req->args, k, req->attachments);
  return 0;
}
