// Argument decoding of pin_folder_to_dock with a 4.2 MB tile image sent as a
// JSON array of byte values (about 15 MB of text).
#include <benchmark/benchmark.h>

#include <boost/json.hpp>
#include <random>

#include "core/registry.h"
#include "shell/message.h"

namespace json = boost::json;

namespace {

std::string make_request(std::size_t png_bytes) {
  std::mt19937 rng(7);
  std::string s = R"({"id":1,"cmd":"pin_folder_to_dock","args":{"id":"f_abc12345","name":"Work","png":[)";
  s.reserve(png_bytes * 4 + 200);
  for (std::size_t i = 0; i < png_bytes; ++i) {
    if (i) s.push_back(',');
    s += std::to_string(rng() & 0xFF);
  }
  s += R"(],"restart":false}})";
  return s;
}

const std::string& request() {
  static const std::string r = make_request(4'200'000);
  return r;
}

// Decoding from an already parsed message.
void BM_DecodeBytes(benchmark::State& state) {
  json::value msg = json::parse(request());
  const auto& args = msg.at("args").as_object();
  for (auto _ : state) {
    auto bytes = vk::core::args::req_bytes(args, "png", "pin_folder_to_dock");
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_DecodeBytes)->Unit(benchmark::kMillisecond);

// Parse of the whole 15 MB text plus decoding, into a reused buffer so that the
// allocator is warm (no fresh page faults per message).
void BM_ParseAndDecodeWarm(benchmark::State& state) {
  const std::string& text = request();
  std::vector<unsigned char> arena(256u << 20);
  for (auto _ : state) {
    json::monotonic_resource mr(arena.data(), arena.size());
    json::value msg = json::parse(text, &mr);
    auto bytes = vk::core::args::req_bytes(msg.at("args").as_object(), "png", "pin_folder_to_dock");
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ParseAndDecodeWarm)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// The bridge's own parse: the byte array goes straight into a byte vector.
void BM_BridgeParseAndDecode(benchmark::State& state) {
  const std::string& text = request();
  for (auto _ : state) {
    auto req = vk::shell::parse_request(text);
    auto bytes = vk::core::args::req_bytes(req->args, "png", "pin_folder_to_dock", &req->attachments);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_BridgeParseAndDecode)->Unit(benchmark::kMillisecond);
}  // namespace
