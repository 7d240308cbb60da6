// sips -z HEIGHT WIDTH IN [--out OUT]: resamples a PNG to the given size
// (in place without --out). An image already of that size is copied as is.
#include <iostream>
#include <optional>

#include "platform/sim/png_image.h"
#include "platform/sim/tool/tool.h"
#include "platform/sim/tool/tool_io.h"

namespace vk::simtool {

namespace {
// Checks the arguments, reads the whole input, then either keeps its bytes or decodes, resizes and
// encodes them, and writes the result in one place at the end. parse_size takes plain digits only,
// at most five, so its sum stays within 99999 and cannot overflow; zero, signs and empty text are
// refused. No output is written unless all earlier steps succeed.
bool parse_size(const std::string& s, int& out) {
  if (s.empty() || s.size() > 5) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return out > 0;
}
}  // namespace

int tool_sips(const Context& ctx, const Args& args) {
  int height = 0, width = 0;
  std::optional<std::string> in, out;
  bool resample = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-z" || a == "--resampleHeightWidth") {
      // The bounds test comes first, so neither value is read past the end of the list. Height
      // precedes width: "-z 32 64" gives an image 64 wide and 32 high.
      if (i + 2 >= args.size() || !parse_size(args[i + 1], height) || !parse_size(args[i + 2], width)) {
        std::cerr << "Error: -z needs a height and a width in pixels\n";
        return 1;
      }
      resample = true;
      i += 2;
    } else if (a == "--out" || a == "-o") {
      if (i + 1 >= args.size()) {
        std::cerr << "Error: --out needs a path\n";
        return 1;
      }
      out = args[++i];
    } else if (!in) {
      in = a;
    } else {
      std::cerr << "Error: unexpected argument " << a << "\n";
      return 1;
    }
  }
  if (!resample || !in) {
    std::cerr << "usage: sips -z HEIGHT WIDTH IN [--out OUT]\n";
    return 1;
  }
  auto bytes = read_bytes(ctx.host(*in));
  if (!bytes) {
    std::cerr << "Error 4: no file at " << *in << "\n";
    return 4;
  }
  std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  std::string result;
  int w0 = 0, h0 = 0;
  // When the size cannot be read, control goes on to the decoder, whose error message then tells
  // what is wrong.
  if (vk::sim::png_size(data, w0, h0) && w0 == width && h0 == height) {
    result = *bytes;
  } else {
    auto img = vk::sim::decode_png(data);
    if (!img) {
      std::cerr << "Error 13: cannot read image " << *in << ": " << img.error() << "\n";
      return 13;
    }
    auto encoded = vk::sim::encode_png(vk::sim::resize(*img, width, height), 1);
    if (!encoded) {
      std::cerr << "Error: " << encoded.error() << "\n";
      return 1;
    }
    result = std::move(*encoded);
  }
  // Without an output path the target is the input itself, which works because its bytes are
  // already in memory.
  const std::string target = out.value_or(*in);
  if (!write_bytes_atomic(ctx.host(target), result)) {
    std::cerr << "Error: cannot write " << target << "\n";
    return 1;
  }
  std::cout << *in << "\n  " << target << "\n";
  return 0;
}

}  // namespace vk::simtool
