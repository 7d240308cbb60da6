// The bridge's message decoder: a WebSocket conversation of binary frames
// (byte arrays sent ahead of their request, held until it claims them) and
// text frames (requests). Input: frames separated by "\n--\n"; a frame
// starting with "B" or "C" is a binary frame on the first or the second
// socket (the rest is its payload), anything else a text frame on the first
// socket ("T" prefix dropped). Each frame is one second after the one before.
// Every request, and every refused one that names an id, must get an answer
// that is valid JSON and echoes its id; the held frames stay within their caps
// and give back all they took.
#include <boost/json.hpp>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "shell/message.h"
#include "shell/pending_parts.h"

namespace json = boost::json;
using namespace vk::shell;

namespace {

BridgeLimits small_limits() {
  BridgeLimits l;
  l.socket_pending_bytes = 2048;
  l.socket_pending_frames = 6;
  l.total_pending_bytes = 3072;
  l.total_pending_frames = 10;
  l.pending_ttl = std::chrono::milliseconds(3000);
  return l;
}

json::value parse_frame(const std::string& text) {
  json::error_code ec;
  json::value v = json::parse(text, ec);
  VK_FUZZ_CHECK(!ec);
  VK_FUZZ_CHECK(v.is_object());
  return v;
}

struct Conversation {
  BridgeLimits limits = small_limits();
  PendingBudget budget{limits.total_pending_bytes, limits.total_pending_frames};
  PendingParts first{budget, limits};
  PendingParts second{budget, limits};
  PendingParts::Clock::time_point now{};

  void check_caps() const {
    for (const auto* p : {&first, &second}) {
      VK_FUZZ_CHECK(p->bytes() <= limits.socket_pending_bytes);
      VK_FUZZ_CHECK(p->frames() <= limits.socket_pending_frames);
    }
    VK_FUZZ_CHECK(budget.bytes() == first.bytes() + second.bytes());
    VK_FUZZ_CHECK(budget.frames() == first.frames() + second.frames());
    VK_FUZZ_CHECK(budget.bytes() <= limits.total_pending_bytes);
    VK_FUZZ_CHECK(budget.frames() <= limits.total_pending_frames);
  }

  void binary(PendingParts& socket, std::string_view f) {
    auto part = parse_binary_part(reinterpret_cast<const std::uint8_t*>(f.data()), f.size());
    if (!part) return;
    VK_FUZZ_CHECK(!part->key.empty() && 5 + part->key.size() + part->bytes.size() == f.size());
    (void)socket.add(std::move(*part), now);
  }

  void text(std::string_view f) {
    std::string bad_id;
    auto req = parse_request(f, &bad_id);
    if (!req) {
      VK_FUZZ_CHECK(!req.error().empty());
      if (!bad_id.empty()) parse_frame(answer_frame(bad_id, vk::err(req.error())));
      return;
    }
    const json::value& id = req->id;
    VK_FUZZ_CHECK(id.is_number() || id.is_string());
    std::uint64_t n = 0;
    if (id.is_int64() && id.get_int64() >= 0) n = static_cast<std::uint64_t>(id.get_int64());
    if (id.is_uint64()) n = id.get_uint64();
    if ((id.is_int64() || id.is_uint64()) && n <= std::numeric_limits<std::uint32_t>::max()) {
      first.claim(static_cast<std::uint32_t>(n), req->attachments);
    }
    // The answer echoes the id; a result JSON cannot carry becomes an error.
    // (Compared as text: the JSON reader takes "0e400" for NaN.)
    auto answer = parse_frame(answer_frame(req->id_json, json::value(nullptr)));
    VK_FUZZ_CHECK(json::serialize(answer.at("id")) == json::serialize(json::parse(req->id_json)));
    auto echoed = parse_frame(answer_frame(req->id_json, json::value(req->args)));
    VK_FUZZ_CHECK(echoed.as_object().contains("ok") || echoed.as_object().contains("err"));
    parse_frame(answer_frame(req->id_json, vk::err(req->cmd)));
    parse_frame(event_frame(req->cmd, json::value(req->args)));
  }

  void frame(std::string_view f) {
    now += std::chrono::seconds(1);
    first.expire(now);
    second.expire(now);
    if (!f.empty() && (f.front() == 'B' || f.front() == 'C')) {
      binary(f.front() == 'B' ? first : second, f.substr(1));
    } else {
      if (!f.empty() && f.front() == 'T') f.remove_prefix(1);
      text(f);
    }
    check_caps();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kSep = "\n--\n";
  Conversation c;
  for (;;) {
    auto at = in.find(kSep);
    c.frame(in.substr(0, at));
    if (at == std::string_view::npos) break;
    in.remove_prefix(at + kSep.size());
  }
  c.first.clear();
  c.second.clear();
  VK_FUZZ_CHECK(c.budget.bytes() == 0 && c.budget.frames() == 0);
  return 0;
}
