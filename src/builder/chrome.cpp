#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "builder/base64.h"
#include "builder/chrome.h"
#include "builder/dock_icon.h"
#include "common/replace_file.h"
#include "platform/appkit.h"

namespace fs = std::filesystem;

namespace vk::builder {

namespace {

constexpr double kMinContentHeight = 640;
constexpr double kMaxContentSide = 100000;

Result<shell::Window*> main_window(shell::App& app) {
  auto* main = app.window("main");
  if (!main) return err("main window not found");
  if (!app.loop().on_main_thread()) return err("must run on main thread");
  return main;
}

}  // namespace

Status set_window_appearance(shell::App& app, bool dark) {
  auto* main = VK_TRY(main_window(app));
  main->set_appearance(dark ? "dark" : "light");
  position_traffic_lights(*main, 20.0, 20.0);
  return {};
}

Status set_window_size_animated(shell::App& app, double width, double height, double min_width) {
  auto* main = VK_TRY(main_window(app));
  // Numbers from the page: refuse what no window can take.
  if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(min_width))
    return err("invalid window size");
  if (width <= 0 || height <= 0) return err("invalid window size");
  width = std::min(width, kMaxContentSide);
  height = std::min(height, kMaxContentSide);
  min_width = std::clamp(min_width, 1.0, kMaxContentSide);

  main->set_min_size(shell::Size{1, 1});
  auto f = main->frame();
  // The top-left corner stays; the window grows down and to the right.
  main->set_frame_animated({f.x, f.y, width, height});
  position_traffic_lights(*main, 20.0, 20.0);
  main->set_min_size(shell::Size{min_width, kMinContentHeight});
  return {};
}

Status set_dock_icon(shell::App& app, const std::string& png_base64) {
  auto bytes = VK_TRY(base64_decode(png_base64));
  // The declared size is checked before anything decodes the image.
  VK_TRY(check_icon_image(bytes));
  auto* kit = app.platform().appkit;
  // Only an image that decodes may replace the kept copy and the icon.
  if (!kit || !kit->image_decodes(bytes)) return err("could not decode icon image");
  if (auto dir = app.data_dir()) (void)replace_file(*dir / "dock-icon.png", bytes);
  if (!app.loop().on_main_thread()) return err("not main thread");
  if (!kit->set_application_icon(bytes)) return err("could not decode icon image");
  return {};
}

void apply_dock_icon(shell::App& app, const std::optional<fs::path>& path) {
  std::vector<std::uint8_t> bytes;
  if (path) {
    std::ifstream in(*path, std::ios::binary);
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  if (bytes.empty() || !check_icon_image(bytes)) bytes = builtin_dock_icon();
  if (!app.loop().on_main_thread()) return;
  auto* kit = app.platform().appkit;
  if (!kit) return;
  // A kept copy that no longer decodes gives way to the built-in image.
  if (!kit->set_application_icon(bytes)) (void)kit->set_application_icon(builtin_dock_icon());
}

}  // namespace vk::builder
