#include "builder/dock_icon.h"

#include "apps/draw.h"
#include "apps/image.h"
#include "common/png.h"

namespace vk::builder {

namespace {
std::vector<std::uint8_t> draw_icon() {
  namespace d = apps::draw;
  auto img = d::canvas(512, 512);
  // The white rounded square with a faint edge, inset as macOS icons are.
  d::rounded_rect(img, 48, 48, 416, 416, 92, {214, 220, 230, 255});
  d::rounded_rect(img, 51, 51, 410, 410, 89, {255, 255, 255, 255});
  // The folder: back with its tab, then the lighter front.
  d::rounded_rect(img, 110, 150, 120, 60, 18, {46, 118, 232, 255});
  d::rounded_rect(img, 110, 172, 292, 200, 26, {46, 118, 232, 255});
  d::rounded_rect(img, 110, 204, 292, 168, 26, {84, 156, 255, 255});
  // Two eyes.
  for (double cx : {210.0, 302.0}) {
    d::ellipse(img, cx, 282, 30, 36, {255, 255, 255, 255});
    d::ellipse(img, cx + 6, 290, 14, 17, {22, 34, 64, 255});
    d::ellipse(img, cx + 11, 283, 5, 5, {255, 255, 255, 255});
  }
  auto png = apps::png_encode(img);
  return png ? std::move(*png) : std::vector<std::uint8_t>{};
}
}  // namespace

Status check_icon_image(std::span<const std::uint8_t> png) {
  if (!png_declared_size(png)) return err("could not decode icon image");
  if (auto checked = png_check_size(png, kMaxIconSide); !checked)
    return err("could not decode icon image: " + checked.error());
  return {};
}

const std::vector<std::uint8_t>& builtin_dock_icon() {
  static const std::vector<std::uint8_t> icon = draw_icon();
  return icon;
}

}  // namespace vk::builder
