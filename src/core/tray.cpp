/*
 * Builds the status-bar item and routes what the user does with it. Start-up calls install_tray,
 * which draws the icon, creates the item and connects two callbacks: menu choices go to
 * handle_tray_menu and clicks to handle_tray_click, and both pass events on to the front end.
 * Later calls change labels, visibility or click mode by the fixed id, and succeed without effect
 * when there is no item.
 */
#include "core/tray.h"

#include <boost/json.hpp>

#include "apps/draw.h"
#include "builder/chrome.h"
#include "popup/state.h"

namespace vk::core {

namespace {
// The order is fixed: tray_menu picks labels by index.
const std::array<std::string, 5> kDefaultLabels = {"Open Vellumkite", "New Folder\u2026", "Settings\u2026",
                                                   "Share app", "Quit Vellumkite"};
}  // namespace

// The ids come back unchanged in handle_tray_menu, which compares against them, so rename them in
// both places.
std::vector<platform::MenuEntry> tray_menu(const std::array<std::string, 5>& l) {
  return {
      {"open", l[0]},
      {"new", l[1]},
      {"settings", l[2]},
      {"", "", true, true},
      {"share", l[3]},
      {"quit", l[4]},
  };
}

platform::RgbaImage tray_icon() {
  // A folder outline with two eyes; only the alpha channel counts.
  namespace d = apps::draw;
  auto img = d::canvas(49, 44);
  d::Rgba ink{0, 0, 0, 255};
  d::rounded_rect(img, 4, 6, 18, 8, 3, ink);     // tab
  d::rounded_rect(img, 4, 10, 41, 28, 5, ink);   // body
  // Knock the eyes out of the body.
  auto punch = [&](double cx, double cy, double r) {
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        // Measures from the pixel's centre. For the eye at (18, 24) with radius 4.5, pixel (21,
        // 24) gives 12.25 + 0.25 = 12.5, under 20.25, and is cleared; pixel (22, 24) gives 20.5
        // and stays.
        double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        if (dx * dx + dy * dy <= r * r) img.pixels[(y * img.width + x) * 4 + 3] = 0;
      }
  };
  punch(18, 24, 4.5);
  punch(31, 24, 4.5);
  return img;
}

Status install_tray(shell::App& app) {
  auto* kit = app.platform().appkit;
  if (!kit) return err("status bar unavailable");
  platform::StatusItemSpec spec;
  spec.id = kTrayId;
  spec.icon = tray_icon();
  spec.icon_is_template = true;
  spec.menu = tray_menu(kDefaultLabels);
  spec.menu_on_left_click = true;
  // Both callbacks hold `app` by reference, so it must outlive the item.
  VK_TRY(kit->create_status_item(
      spec, [&app](const std::string& id) { handle_tray_menu(app, id); },
      [&app](const platform::StatusItemEvent& ev) { handle_tray_click(app, ev); }));
  auto handle = app.state<TrayHandle>();
  if (!handle) {
    handle = std::make_shared<TrayHandle>();
    app.manage(handle);
  }
  // Reached only once the item exists, so `present` never becomes true after a failed creation.
  std::lock_guard lock(handle->mu);
  handle->present = true;
  return {};
}

void handle_tray_menu(shell::App& app, const std::string& id) {
  if (id == "quit") {
    app.exit(0);
    return;
  }
  app.emit("vellumkite://tray-action", boost::json::value(id));
  if (id == "open" || id == "settings") (void)builder::reveal_builder(app);
}

void handle_tray_click(shell::App& app, const platform::StatusItemEvent& ev) {
  // Acts on the release alone, so the press and release of one click do not count twice.
  if (ev.kind != platform::StatusEventKind::Click || ev.button != platform::MouseButton::Left ||
      ev.state != platform::ButtonState::Up)
    return;
  auto st = popup::popup_state(app);
  if (!st->tray_folder_mode) return;
  double scale = 1.0;
  if (auto* w = app.window("popup"); w && w->scale_factor() > 0) scale = w->scale_factor();
  // Stored before the event goes out, so a listener finds the new position. An x of 1200 at scale
  // 2 is stored as 600.
  st->set_tray_click_x(ev.x / scale);
  app.emit("vellumkite://tray-icon-clicked", nullptr);
}

Status set_tray_labels(shell::App& app, const std::string& open, const std::string& new_folder,
                       const std::string& settings, const std::string& share, const std::string& quit) {
  auto menu = tray_menu({open, new_folder, settings, share, quit});
  auto handle = app.state<TrayHandle>();
  auto* kit = app.platform().appkit;
  if (!handle || !kit) return {};
  {
    // The lock covers just the flag and is released before the platform call.
    std::lock_guard lock(handle->mu);
    if (!handle->present) return {};
  }
  return kit->set_status_menu(kTrayId, std::move(menu));
}

Status set_tray_visible(shell::App& app, bool visible) {
  if (auto* kit = app.platform().appkit; kit && kit->has_status_item(kTrayId))
    (void)kit->set_status_visible(kTrayId, visible);
  return {};
}

Status set_tray_folder_mode(shell::App& app, bool enabled) {
  popup::popup_state(app)->tray_folder_mode = enabled;
  // The menu setting is the inverse of the mode: with folder mode on, a left click must not open
  // the menu.
  if (auto* kit = app.platform().appkit; kit && kit->has_status_item(kTrayId))
    (void)kit->set_menu_on_left_click(kTrayId, !enabled);
  return {};
}

}  // namespace vk::core
