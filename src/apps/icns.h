// Apple icon files (.icns) whose images are PNG streams: the reader picks the
// largest image, the writer packs PNG images under their element types.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/appkit.h"

namespace vk::apps {

struct IcnsElement {
  std::string type;  // four characters, e.g. "ic08" (256 x 256 PNG)
  std::vector<std::uint8_t> data;
};

// The elements of an icon file. Errors: not an icon file, or an element that
// runs past the end.
Result<std::vector<IcnsElement>> icns_parse(std::span<const std::uint8_t> bytes);
// The largest PNG image of the file, decoded. Elements in older formats, and
// PNG elements declaring more than 4096 pixels a side, are skipped; an error
// when no PNG element decodes.
Result<platform::RgbaImage> icns_largest_image(std::span<const std::uint8_t> bytes);
// An icon file of the elements, in the given order.
std::vector<std::uint8_t> icns_build(const std::vector<IcnsElement>& elements);

}  // namespace vk::apps
