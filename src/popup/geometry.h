// Placement and look of the popup window.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "common/result.h"
#include "shell/app.h"

namespace vk::popup {

Status present_popup(shell::App& app, double width, double height, double radius,
                     std::optional<std::string> placement, std::optional<double> float_x,
                     std::optional<double> float_y);
Status reveal_popup(shell::App& app);
Result<std::pair<double, double>> popup_safe_zone(shell::App& app);
Status set_popup_on_top(shell::App& app, bool on);
Status set_popup_detached(shell::App& app, bool on);
Status set_popup_keep_on_top(shell::App& app, bool on);
// Gives the popup the native glass view; false when the system has none.
bool install_popup_glass(shell::App& app, shell::Window& popup);
void set_popup_corner_radius(shell::Window& popup, double radius);

}  // namespace vk::popup
