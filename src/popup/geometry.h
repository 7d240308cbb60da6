// Placement and look of the popup window.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "common/result.h"
#include "popup/placement.h"
#include "shell/app.h"

namespace vk::popup {

Status present_popup(shell::App& app, double width, double height, double radius,
                     std::optional<std::string> placement, std::optional<double> float_x,
                     std::optional<double> float_y);
Status reveal_popup(shell::App& app);
// The safe zone of the screen the popup will stand on for this placement
// (a detached popup's point, the status-bar click, the mouse for a centred
// one, else the Dock anchor); the mouse's screen without any of them.
Result<std::pair<double, double>> popup_safe_zone(shell::App& app, std::optional<std::string> placement = std::nullopt,
                                                  std::optional<double> float_x = std::nullopt,
                                                  std::optional<double> float_y = std::nullopt);
Status set_popup_on_top(shell::App& app, bool on);
Status set_popup_detached(shell::App& app, bool on);
Status set_popup_keep_on_top(shell::App& app, bool on);
// Gives the popup the native glass view; false when the system has none.
bool install_popup_glass(shell::App& app, shell::Window& popup);
void set_popup_corner_radius(shell::Window& popup, double radius);
void set_popup_alpha(shell::Window& popup, double alpha);

// The mouse (AppKit coordinates) and the screen under a point; nothing off
// the main thread or without screens.
std::optional<std::pair<double, double>> mouse_location(shell::App& app);
std::optional<backdrop::ScreenGeometry> screen_geometry_at(shell::App& app, double x, double y);

// The positioners (main thread). Without a size they use the window's
// current size. Off the main thread or without a screen the window is
// centred and nothing is answered (position_popup_at: the point is set
// unclamped).
std::optional<PlacedFrame> position_popup_over_cursor(shell::App& app, shell::Window& w,
                                                      std::optional<shell::Size> size,
                                                      std::optional<double> anchor_x);
std::optional<PlacedFrame> position_popup_tray(shell::App& app, shell::Window& w,
                                               std::optional<shell::Size> size,
                                               std::optional<double> click_x);
std::optional<PlacedFrame> position_popup_centered(shell::App& app, shell::Window& w,
                                                   std::optional<shell::Size> size);
std::optional<PlacedFrame> position_popup_at(shell::App& app, shell::Window& w,
                                             std::optional<shell::Size> size, double x, double y);
// Centres the window on the primary screen, as the shell's own centring does.
void center_popup_window(shell::App& app, shell::Window& w);
// Emits vellumkite://popup-frame for a placement.
void emit_popup_frame(shell::App& app, const PlacedFrame& frame, bool backdrop);
boost::json::value popup_frame_json(const PlacedFrame& frame, std::pair<double, double> origin,
                                    bool glass, bool backdrop);

}  // namespace vk::popup
