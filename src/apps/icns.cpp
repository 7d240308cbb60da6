/*
 * Reads and writes a container made of a header and a run of typed elements, where each length is
 * big-endian and counts its own 8 header bytes. The image picker works on the parser's output, so
 * a malformed container fails as a whole, while a PNG element that does not decode is merely
 * passed over.
 */
#include "apps/icns.h"

#include <cstring>
#include <optional>

#include "apps/image.h"

namespace vk::apps {

namespace {
std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
void put_be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}
constexpr std::uint8_t kPngSig[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
}  // namespace

Result<std::vector<IcnsElement>> icns_parse(std::span<const std::uint8_t> bytes) {
  // Header: "icns", then the file length (big-endian, header included).
  if (bytes.size() < 8 || std::memcmp(bytes.data(), "icns", 4) != 0) return err("not an icns file");
  std::size_t total = be32(bytes.data() + 4);
  // The declared length, not the buffer size, bounds the walk, so bytes after it are ignored.
  if (total < 8 || total > bytes.size()) return err("icns length out of range");
  std::vector<IcnsElement> out;
  std::size_t pos = 8;
  while (pos < total) {
    // Element: type (4 bytes), length (4 bytes, header included), data.
    if (total - pos < 8) return err("icns element header truncated");
    std::size_t len = be32(bytes.data() + pos + 4);
    // A length below 8 would stall the loop or make the data range run backwards. Comparing with
    // the remainder avoids adding an unchecked length to pos. With total 30, an element at 8 of
    // length 12 holds 4 data bytes and the next starts at 20.
    if (len < 8 || len > total - pos) return err("icns element runs past the end");
    IcnsElement e;
    e.type.assign(reinterpret_cast<const char*>(bytes.data() + pos), 4);
    e.data.assign(bytes.begin() + pos + 8, bytes.begin() + pos + len);
    out.push_back(std::move(e));
    pos += len;
  }
  return out;
}

Result<platform::RgbaImage> icns_largest_image(std::span<const std::uint8_t> bytes) {
  auto elements = VK_TRY(icns_parse(bytes));
  std::optional<platform::RgbaImage> best;
  for (const auto& e : elements) {
    if (e.data.size() < 8 || std::memcmp(e.data.data(), kPngSig, 8) != 0) continue;
    // An element declaring more than an icon's size is passed over before it
    // is decoded.
    auto img = png_decode(e.data, kMaxIconSide);
    if (!img) continue;
    // The strict comparison keeps the earlier of two images with equal area.
    if (!best || static_cast<long>(img->width) * img->height > static_cast<long>(best->width) * best->height)
      best = std::move(*img);
  }
  if (!best) return err("icns has no PNG image");
  return std::move(*best);
}

std::vector<std::uint8_t> icns_build(const std::vector<IcnsElement>& elements) {
  // The four zeros hold the place of the file length, which is known only after the elements are
  // appended.
  std::vector<std::uint8_t> out{'i', 'c', 'n', 's', 0, 0, 0, 0};
  for (const auto& e : elements) {
    std::string type = e.type;
    // The type field must take exactly 4 bytes: a shorter type is padded with spaces and a longer
    // one is cut.
    type.resize(4, ' ');
    out.insert(out.end(), type.begin(), type.end());
    put_be32(out, static_cast<std::uint32_t>(e.data.size() + 8));
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  auto n = static_cast<std::uint32_t>(out.size());
  out[4] = static_cast<std::uint8_t>(n >> 24);
  out[5] = static_cast<std::uint8_t>(n >> 16);
  out[6] = static_cast<std::uint8_t>(n >> 8);
  out[7] = static_cast<std::uint8_t>(n);
  return out;
}

}  // namespace vk::apps
