/*
 * Turns one run of the capture tool into bytes, and bytes into a stored picture. run_capture_tool
 * has the tool write to a working file, reads it and deletes it; store_capture names the result by
 * its hash, moves it into place and then clears earlier results with the name test its caller
 * passes in. Both take working names from new_working_file, which the clean-up tests do not match.
 */
#include "backdrop/capture_files.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "backdrop/wallpaper_store.h"
#include "common/utf8.h"

namespace fs = std::filesystem;

namespace vk::backdrop {

// The product wraps modulo 2^64. Empty input returns the starting value, cbf29ce484222325 in hex.
std::uint64_t fnv1a64(std::span<const std::uint8_t> bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (auto b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string content_file_name(std::string_view prefix, std::span<const std::uint8_t> bytes) {
  // 16 digits and the terminator; %016llx pads small hashes with zeros so the length is fixed.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a64(bytes)));
  std::string out(prefix);
  out.append(hex, 16).append(".png");
  return out;
}

bool is_wallpaper_capture_name(std::string_view name) {
  return is_valid_utf8(name) && name.size() > 20 && name.starts_with(kWallpaperPrefix) &&
         name.ends_with(".png");
}

// The prefix alone is 20 bytes, so even the bare prefix counts, and the extension is not tested.
bool is_backdrop_capture_name(std::string_view name) {
  return is_valid_utf8(name) && name.size() >= 20 && name.starts_with(kBackdropPrefix);
}

fs::path new_working_file(const fs::path& dir) {
  static std::atomic<unsigned long long> seq{0};
  // The process id keeps two running programs apart and the counter keeps threads apart: process
  // 512 gets "vellumkite-work-512-1.png", then "-2.png".
  return dir / ("vellumkite-work-" + std::to_string(::getpid()) + "-" + std::to_string(++seq) + ".png");
}

namespace {

// Completes the "exited with " texts: 1 gives "exited with exit status: 1", a negative status
// "exited with signal".
std::string exit_words(int status) {
  if (status < 0) return "signal";
  return "exit status: " + std::to_string(status);
}

}  // namespace

Result<std::vector<std::uint8_t>> run_capture_tool(platform::Tools& tools, std::vector<std::string> args,
                                                   const fs::path& dir, const CaptureTexts& texts) {
  fs::path work = new_working_file(dir);
  args.push_back(work.string());
  auto ran = tools.run(kScreencapture, args);
  std::error_code ec;
  if (!ran) {
    fs::remove(work, ec);
    return err("screencapture spawn failed: " + ran.error());
  }
  if (ran->status != 0) {
    fs::remove(work, ec);
    return err(texts.exited + exit_words(ran->status));
  }
  std::vector<std::uint8_t> bytes;
  {
    std::ifstream in(work, std::ios::binary);
    if (!in) {
      // Saved before the removal, which may change errno. A tool that reports success but writes
      // no file ends here.
      int e = errno;
      fs::remove(work, ec);
      return err(texts.read_failed + std::strerror(e ? e : ENOENT));
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::remove(work, ec);
  if (bytes.empty()) return err(texts.empty);
  return bytes;
}

Result<fs::path> store_capture(const fs::path& dir, std::string_view prefix,
                               std::span<const std::uint8_t> bytes,
                               bool (*is_result)(std::string_view name), std::string_view write_error) {
  std::string name = content_file_name(prefix, bytes);
  fs::path target = dir / name;
  std::error_code ec;
  // A file of that name holds these bytes, unless a write of it was cut short
  // (the program stopped part way, before writes went through a working
  // file): one of another size is written again.
  auto size = fs::file_size(target, ec);
  if (ec || size != bytes.size()) {
    // Written aside and moved into place, so the name never holds part of a picture.
    fs::path work = new_working_file(dir);
    std::FILE* f = std::fopen(work.c_str(), "wb");
    if (!f) return err(std::string(write_error) + std::strerror(errno));
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Read before fclose can overwrite it. fclose flushes the buffer, so a full disk may only show
    // there; an earlier write error keeps its own code.
    int e = errno;
    if (std::fclose(f) != 0 && ok) {
      ok = false;
      e = errno;
    }
    if (ok) {
      fs::rename(work, target, ec);
      if (ec) {
        ok = false;
        e = ec.value();
      }
    }
    if (!ok) {
      fs::remove(work, ec);
      return err(std::string(write_error) + std::strerror(e));
    }
  }
  // Runs only once the new picture is in place, so a failed write leaves the earlier ones
  // untouched.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (entry == name || !is_result(entry)) continue;
    // A separate code, because the loop stops when ec is set and one file that cannot be removed
    // must not end the clean-up.
    std::error_code rm;
    fs::remove(it->path(), rm);
  }
  return target;
}

std::string plain_file_url(const fs::path& p) {
  return "file://" + utf8_lossy(p.string());
}

}  // namespace vk::backdrop
