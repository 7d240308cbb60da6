// iconutil -c icns ICONSET [-o OUT]: packs the PNG images of an icon set
// ("icon_16x16.png" ... "icon_512x512@2x.png") into an .icns file whose
// entries hold the PNG data. Every image must have the size its name says;
// at least one must be there. OUT defaults to ICONSET with ".icns".
#include <iostream>
#include <optional>

#include "platform/sim/png_image.h"
#include "platform/sim/tool/tool.h"
#include "platform/sim/tool/tool_io.h"

namespace vk::simtool {

namespace {

struct IcnsType {
  const char* label;
  int pixels;
  const char* type;
};

// Types of PNG-based entries, by icon-set label.
constexpr IcnsType kTypes[] = {
    {"16x16", 16, "icp4"},       {"16x16@2x", 32, "ic11"},   {"32x32", 32, "icp5"},
    {"32x32@2x", 64, "ic12"},    {"128x128", 128, "ic07"},   {"128x128@2x", 256, "ic13"},
    {"256x256", 256, "ic08"},    {"256x256@2x", 512, "ic14"}, {"512x512", 512, "ic09"},
    {"512x512@2x", 1024, "ic10"},
};

void put_be32(std::string& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
}

}  // namespace

int tool_iconutil(const Context& ctx, const Args& args) {
  std::optional<std::string> convert, out, iconset;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if ((args[i] == "-c" || args[i] == "--convert") && i + 1 < args.size()) {
      convert = args[++i];
    } else if ((args[i] == "-o" || args[i] == "--output") && i + 1 < args.size()) {
      out = args[++i];
    } else if (!iconset) {
      iconset = args[i];
    }
  }
  if (convert != "icns" || !iconset) {
    std::cerr << "Usage: iconutil -c icns [-o file] file.iconset\n";
    return 1;
  }
  const auto dir = ctx.host(*iconset);
  std::string body;
  int count = 0;
  for (const auto& t : kTypes) {
    auto png = read_bytes(dir / (std::string("icon_") + t.label + ".png"));
    if (!png) continue;
    int w = 0, h = 0;
    std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(png->data()), png->size());
    if (!vk::sim::png_size(data, w, h) || w != t.pixels || h != t.pixels) {
      std::cerr << *iconset << ":Invalid Iconset.\n";
      return 1;
    }
    body.append(t.type, 4);
    put_be32(body, static_cast<std::uint32_t>(png->size() + 8));
    body += *png;
    ++count;
  }
  if (count == 0) {
    std::cerr << *iconset << ":Invalid Iconset.\n";
    return 1;
  }
  std::string file = "icns";
  put_be32(file, static_cast<std::uint32_t>(body.size() + 8));
  file += body;
  std::string target = out.value_or(std::filesystem::path(*iconset).replace_extension(".icns").string());
  if (!write_bytes_atomic(ctx.host(target), file)) {
    std::cerr << "iconutil: cannot write " << target << "\n";
    return 1;
  }
  return 0;
}

}  // namespace vk::simtool
