/*
 * The folder is walked once, and each regular file is read whole, compressed with Brotli and kept
 * in memory. One container owns the paths, types and bytes, the other lists the assets that point
 * into it. Both are emptied at the next load, so an earlier answer must no longer be in use by
 * then.
 */
#include "builder/ui_dir.h"

#include <brotli/encode.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/mime.h"

namespace vk::builder {

namespace fs = std::filesystem;

namespace {

struct Held {
  std::string path;
  std::string type;
  std::vector<std::uint8_t> packed;
};

// Loaded once per process; the assets point into it.
std::deque<Held>& held() {
  // A deque, because adding at its end leaves earlier elements where they are; a growing vector
  // would move them and break the pointers the assets hold.
  static std::deque<Held> h;
  return h;
}

std::vector<shell::Asset>& table() {
  static std::vector<shell::Asset> t;
  return t;
}

}  // namespace

Result<std::span<const shell::Asset>> load_ui_dir(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_regular_file(dir / "index.html", ec)) return err("no index.html in " + dir.string());
  auto& h = held();
  auto& t = table();
  h.clear();
  t.clear();
  // A failed step ends the walk, and the check after the loop reports it, so a partly read folder
  // does not pass for a complete one.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    const std::string raw = ss.str();
    Held item;
    item.path = "/" + fs::relative(it->path(), dir).generic_string();
    item.type = content_type_for(it->path());
    std::size_t size = BrotliEncoderMaxCompressedSize(raw.size());
    if (size == 0) size = raw.size() + 1024;
    item.packed.resize(size);
    // A fast level: this runs at every start of a development run.
    if (!BrotliEncoderCompress(already_compressed(item.type) ? 1 : 5, BROTLI_DEFAULT_WINDOW,
                               BROTLI_MODE_GENERIC, raw.size(),
                               reinterpret_cast<const std::uint8_t*>(raw.data()), &size, item.packed.data())) {
      return err("cannot compress " + it->path().string());
    }
    // The size went in as the buffer's capacity and came back as the bytes written. The cut comes
    // before the asset takes its pointer and length.
    item.packed.resize(size);
    const auto& kept = h.emplace_back(std::move(item));
    t.push_back({kept.path, kept.type, {kept.packed.data(), kept.packed.size()}, raw.size()});
  }
  if (ec) return err(ec.message());
  return std::span<const shell::Asset>(t);
}

}  // namespace vk::builder
