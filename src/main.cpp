// vellumkite [--home DIR] [--port N] [--ui-dir DIR] [--update-feed DIR]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/run.h"

namespace fs = std::filesystem;

// Returns 2 so that main can print the usage and exit with that status in one statement.
static int usage() {
  std::fprintf(stderr, "usage: vellumkite [--home DIR] [--port N] [--ui-dir DIR] [--update-feed DIR]\n");
  return 2;
}

int main(int argc, char** argv) {
  vk::core::RunOptions opts;
  for (int i = 0; i < argc; ++i) opts.argv.emplace_back(argv[i]);
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A flag given last, with no value after it, fails the `i + 1` test and falls through to
    // usage.
    if (a == "--home" && i + 1 < argc) {
      opts.home = argv[++i];
    } else if (a == "--port" && i + 1 < argc) {
      char* end = nullptr;
      long p = std::strtol(argv[++i], &end, 10);
      // `*end` refuses trailing characters such as "80x"; a number too big for long is clamped by
      // strtol and so fails the 65535 check.
      if (!end || *end || p < 0 || p > 65535) return usage();
      opts.port = static_cast<unsigned short>(p);
    } else if (a == "--ui-dir" && i + 1 < argc) {
      opts.ui_dir = argv[++i];
    } else if (a == "--update-feed" && i + 1 < argc) {
      opts.update_feed = argv[++i];
    } else {
      return usage();
    }
  }
  if (opts.home.empty()) {
    const char* home = std::getenv("HOME");
    opts.home = fs::path(home ? home : ".") / ".vellumkite" / "sim";
  }
  std::error_code ec;
  opts.home = fs::absolute(opts.home, ec);
  if (!opts.ui_dir.empty()) opts.ui_dir = fs::absolute(opts.ui_dir, ec);
  if (!opts.update_feed.empty()) opts.update_feed = fs::absolute(opts.update_feed, ec);
  auto self = fs::read_symlink("/proc/self/exe", ec);
  // `ec` now reflects read_symlink alone, since each call resets it; a binary at /opt/a/vellumkite
  // gives /opt/a/vk-simtool.
  opts.simtool = (ec ? fs::path(argv[0]) : self).parent_path() / "vk-simtool";
  return vk::core::run(opts);
}
