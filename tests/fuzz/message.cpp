// The bridge's message decoder: a WebSocket conversation of binary frames
// (byte arrays sent ahead of their request) and text frames (requests).
// Input: frames separated by "\n--\n"; a frame starting with "B" is a binary
// frame (the rest is its payload), anything else a text frame ("T" prefix
// dropped). Every request must give an answer that is valid JSON and echoes
// its id.
#include <boost/json.hpp>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "shell/message.h"

namespace json = boost::json;

namespace {

void check_request(const vk::shell::Request& req) {
  // The answer the bridge writes for it, as the page would read it.
  json::object answer;
  answer["id"] = req.id;
  answer["ok"] = nullptr;
  std::string text = json::serialize(answer);
  json::error_code ec;
  json::value back = json::parse(text, ec);
  VK_FUZZ_CHECK(!ec);
  VK_FUZZ_CHECK(back.at("id") == req.id);
  // Byte arrays taken out of the arguments are left as placeholders.
  for (const auto& [key, value] : req.args) {
    std::size_t n = 0;
    if (vk::shell::is_bytes_placeholder(value, &n)) {
      VK_FUZZ_CHECK(vk::shell::bytes_placeholder(n) == value);
    }
  }
}

void frame(std::string_view f) {
  if (!f.empty() && f.front() == 'B') {
    f.remove_prefix(1);
    auto part = vk::shell::parse_binary_part(reinterpret_cast<const std::uint8_t*>(f.data()), f.size());
    if (part) {
      VK_FUZZ_CHECK(!part->key.empty() && part->key.size() <= 255);
      VK_FUZZ_CHECK(5 + part->key.size() + part->bytes.size() == f.size());
    } else {
      VK_FUZZ_CHECK(!part.error().empty());
    }
    return;
  }
  if (!f.empty() && f.front() == 'T') f.remove_prefix(1);
  auto req = vk::shell::parse_request(f);
  if (req) check_request(*req);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kSep = "\n--\n";
  for (;;) {
    auto at = in.find(kSep);
    frame(in.substr(0, at));
    if (at == std::string_view::npos) break;
    in.remove_prefix(at + kSep.size());
  }
  return 0;
}
