// Times pin_folder_to_dock of a 1024 x 1024 PNG on the simulated macOS:
// every round pins a new image (so the bundle is built again), and the
// median of 20 rounds is printed with the time spent in each tool and in
// the program's own work (Dock list edits, file writes).
//
//   pin_bench [ROUNDS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>

#include "builder/config.h"
#include "core/startup.h"
#include "dock/tiles.h"
#include "platform/sim/png_image.h"
#include "platform/sim/world.h"
#include "shell/runtime.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Runs the simulated tools and adds up the time each one takes.
class TimedTools final : public vk::platform::Tools {
 public:
  explicit TimedTools(vk::platform::Tools& inner) : inner_(inner) {}
  vk::Result<vk::platform::ToolOutput> run(std::string_view tool, const std::vector<std::string>& args) override {
    auto t0 = Clock::now();
    auto r = inner_.run(tool, args);
    std::string key(tool.substr(tool.rfind('/') == std::string_view::npos ? 0 : tool.rfind('/') + 1));
    if (key == "defaults" && !args.empty()) key += " " + args[0];
    spent[key] += ms_since(t0);
    return r;
  }
  vk::Status start(std::string_view tool, const std::vector<std::string>& args) override {
    return inner_.start(tool, args);
  }
  std::map<std::string, double> spent;

 private:
  vk::platform::Tools& inner_;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A 1024 x 1024 tile-like image: a gradient with some noise, so that it
// compresses like a real tile rather than like a flat colour.
std::vector<std::uint8_t> make_png(int variant) {
  vk::sim::Rgba img;
  img.width = img.height = 1024;
  img.px.resize(1024u * 1024u * 4u);
  std::uint32_t seed = 12345u + static_cast<std::uint32_t>(variant);
  for (int y = 0; y < 1024; ++y) {
    for (int x = 0; x < 1024; ++x) {
      seed = seed * 1664525u + 1013904223u;
      auto* p = &img.px[(static_cast<std::size_t>(y) * 1024 + x) * 4];
      p[0] = static_cast<std::uint8_t>(x / 4 + (seed >> 29));
      p[1] = static_cast<std::uint8_t>(y / 4);
      p[2] = static_cast<std::uint8_t>(180 + variant);
      p[3] = 255;
    }
  }
  auto bytes = vk::sim::encode_png(img, 6);
  return {bytes->begin(), bytes->end()};
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
  char tmpl[] = "/tmp/vk-pin-bench-XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  const fs::path root = tmpl;

  auto config = vk::builder::build_config();
  vk::sim::World world({.root = root, .simtool = VK_SIMTOOL_PATH});
  if (!world.seed()) return 1;
  TimedTools tools(world.tools());
  auto platform = world.platform();
  platform.tools = &tools;
  vk::shell::Runtime rt(config, platform);
  vk::core::wire_runtime(rt);

  std::vector<std::vector<std::uint8_t>> images;
  for (int i = 0; i <= rounds; ++i) images.push_back(make_png(i));
  std::printf("image: 1024 x 1024 PNG, %zu bytes\n", images[0].size());

  // In-process cost of what the image tool does with the master image.
  {
    auto t0 = Clock::now();
    auto img = vk::sim::decode_png(images[0]);
    double decode = ms_since(t0);
    t0 = Clock::now();
    for (int px : {16, 32, 32, 64, 128, 256, 256, 512, 512}) (void)vk::sim::encode_png(vk::sim::resize(*img, px, px), 1);
    std::printf("in-process: decode %.1f ms, nine resizes + encodes %.1f ms\n", decode, ms_since(t0));
  }

  // Warm-up (first build creates the folders and the Dock entry).
  (void)vk::dock::pin_folder_to_dock(rt.app(), "f_bench", "Bench", images[rounds], false);

  std::vector<double> totals;
  std::map<std::string, std::vector<double>> per_tool;
  for (int i = 0; i < rounds; ++i) {
    tools.spent.clear();
    auto t0 = Clock::now();
    auto r = vk::dock::pin_folder_to_dock(rt.app(), "f_bench", "Bench", images[static_cast<std::size_t>(i)], false);
    totals.push_back(ms_since(t0));
    if (!r) {
      std::fprintf(stderr, "pin failed: %s\n", r.error().c_str());
      return 1;
    }
    double tool_sum = 0;
    for (const auto& [k, v] : tools.spent) {
      per_tool[k].push_back(v);
      tool_sum += v;
    }
    per_tool["(program's own work)"].push_back(totals.back() - tool_sum);
  }
  std::printf("pin_folder_to_dock, %d rounds: median %.1f ms (min %.1f, max %.1f)\n", rounds, median(totals),
              *std::min_element(totals.begin(), totals.end()), *std::max_element(totals.begin(), totals.end()));
  for (const auto& [k, v] : per_tool) std::printf("  %-22s median %7.1f ms\n", k.c_str(), median(v));
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
