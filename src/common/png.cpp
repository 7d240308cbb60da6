/*
 * Converts between PNG bytes and RGBA pixels through libspng, with sizes checked before any pixel
 * memory is reserved. Decoding reads the declared sides straight from the header bytes, compares
 * them with the limit, and only then sets up a decoder. No state is shared between calls: each
 * makes its own libspng context and hands back an owned buffer.
 */
#include "common/png.h"

#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace vk {

namespace {
// Frees the context on every return path, including the early error returns.
struct CtxFree {
  void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};
using Ctx = std::unique_ptr<spng_ctx, CtxFree>;

Error png_error(int rc) { return err(std::string("png: ") + spng_strerror(rc)); }

// PNG stores numbers with the high byte first: 00 00 01 00 reads as 256. The caller must have four
// bytes available.
std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
}  // namespace

Result<PngSize> png_declared_size(std::span<const std::uint8_t> png) {
  // Signature, then the first chunk: length 13, "IHDR", width, height.
  if (png.size() < 24 || std::memcmp(png.data(), kSignature, 8) != 0) return err("png: not a PNG image");
  // Bytes 8 to 11 hold the chunk length and 12 to 15 its type, so the sides sit at 16 and 20,
  // within the 24 bytes checked above.
  if (be32(png.data() + 8) != 13 || std::memcmp(png.data() + 12, "IHDR", 4) != 0)
    return err("png: no image header");
  PngSize size{be32(png.data() + 16), be32(png.data() + 20)};
  if (size.width == 0 || size.height == 0 || size.width > 0x7FFFFFFFu || size.height > 0x7FFFFFFFu)
    return err("png: invalid image size");
  return size;
}

Status png_check_size(std::span<const std::uint8_t> png, std::uint32_t max_side) {
  auto size = VK_TRY(png_declared_size(png));
  if (size.width > max_side || size.height > max_side) {
    return err("png: image of " + std::to_string(size.width) + " x " + std::to_string(size.height) +
               " pixels is larger than " + std::to_string(max_side) + " x " + std::to_string(max_side));
  }
  return {};
}

Result<PngImage> png_decode(std::span<const std::uint8_t> png, std::uint32_t max_side) {
  // A caller can lower the limit but not raise it.
  if (max_side > kPngMaxSide) max_side = kPngMaxSide;
  VK_TRY(png_check_size(png, max_side));
  Ctx ctx(spng_ctx_new(0));
  if (!ctx) return err("png decoder unavailable");
  spng_set_image_limits(ctx.get(), max_side, max_side);
  // Caps a single chunk and the total of cached chunks at 64 MiB each, since the limit on the
  // sides does not bound those.
  spng_set_chunk_limits(ctx.get(), 64u << 20, 64u << 20);
  if (int rc = spng_set_png_buffer(ctx.get(), png.data(), png.size())) return png_error(rc);
  spng_ihdr ihdr{};
  if (int rc = spng_get_ihdr(ctx.get(), &ihdr)) return png_error(rc);
  std::size_t size = 0;
  if (int rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) return png_error(rc);
  PngImage img;
  img.width = static_cast<int>(ihdr.width);
  img.height = static_cast<int>(ihdr.height);
  img.rgba.resize(size);
  // SPNG_DECODE_TRNS turns a tRNS chunk's transparency into alpha; without it such pixels would
  // come out opaque.
  if (int rc = spng_decode_image(ctx.get(), img.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
    return png_error(rc);
  return img;
}

Result<std::vector<std::uint8_t>> png_encode(const PngImage& image, int level) {
  // The cast makes the product a size_t, beyond int's range. A 2 x 3 image must bring exactly 24
  // bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
    return err("png: bad image size");
  Ctx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return err("png encoder unavailable");
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, level);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(image.width);
  ihdr.height = static_cast<std::uint32_t>(image.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  spng_set_ihdr(ctx.get(), &ihdr);
  if (int rc = spng_encode_image(ctx.get(), image.rgba.data(), image.rgba.size(), SPNG_FMT_PNG,
                                 SPNG_ENCODE_FINALIZE))
    return png_error(rc);
  std::size_t len = 0;
  int rc = 0;
  void* buf = spng_get_png_buffer(ctx.get(), &len, &rc);
  if (!buf) return png_error(rc);
  // libspng gives up ownership of this buffer, so it is copied and then released with free, apart
  // from the context.
  std::vector<std::uint8_t> out(static_cast<std::uint8_t*>(buf), static_cast<std::uint8_t*>(buf) + len);
  std::free(buf);
  return out;
}

}  // namespace vk
