// Time and peak memory of a PNG that declares 16384 x 16384 pixels: refused
// from its header as an icon, against decoding it with the reader's largest
// limit. Run by hand: build/bin/image_limits_bench [png file]
// (default: tests/fixtures/hostile/png-16384x16384.png).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "builder/dock_icon.h"
#include "common/png.h"

namespace {

long peak_rss_mb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

template <class F>
double time_ms(F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = argc > 1 ? argv[1] : std::string(VK_FIXTURES_DIR) + "/hostile/png-16384x16384.png";
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> png(std::istreambuf_iterator<char>(in), {});
  if (png.empty()) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  std::printf("%s: %zu bytes, peak RSS at start %ld MB\n", path.c_str(), png.size(), peak_rss_mb());
  bool refused = false;
  double check = time_ms([&] { refused = !vk::builder::check_icon_image(png).ok(); });
  std::printf("icon check: %s in %.3f ms, peak RSS %ld MB\n", refused ? "refused" : "accepted", check, peak_rss_mb());
  bool decoded = false;
  double full = time_ms([&] { decoded = vk::png_decode(png, vk::kPngMaxSide).ok(); });
  std::printf("decode at the reader's largest limit: %s in %.0f ms, peak RSS %ld MB\n", decoded ? "decoded" : "failed",
              full, peak_rss_mb());
  return 0;
}
