// The builder window's native behaviour and the application's own Dock icon.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"
#include "shell/app.h"

namespace vk::builder {

// Makes the application a regular one and shows, restores from the Dock and
// focuses the builder; failures are ignored.
Status reveal_builder(shell::App& app);
Status set_window_appearance(shell::App& app, bool dark);
Status set_window_size_animated(shell::App& app, double width, double height, double min_width);
Status set_dock_icon(shell::App& app, const std::string& png_base64);
// Sets the own Dock icon from `path` when it names a non-empty file, else
// from the built-in image.
void apply_dock_icon(shell::App& app, const std::optional<std::filesystem::path>& path);
// The close, minimise and zoom buttons at (x, y) points from the top-left
// corner of the title area, each the system's spacing (or the close button's
// width + 6) right of the one before. Nothing when a button or the close
// button's container is missing.
//
// Pins them there with layout constraints, for good.
void constrain_traffic_lights(shell::Window& window, double x, double y);
// Moves them there once; the window's next layout may move them back.
void position_traffic_lights(shell::Window& window, double x, double y);

}  // namespace vk::builder
