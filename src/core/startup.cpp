#include "core/startup.h"

#include <atomic>
#include <mutex>

#include "backdrop/wallpaper.h"
#include "builder/chrome.h"
#include "core/registry.h"
#include "core/tray.h"
#include "dock/click_track.h"
#include "dock/tiles.h"
#include "popup/controller.h"
#include "popup/geometry.h"

namespace vk::core {

namespace {
std::atomic<bool> g_real_glass{false};
std::mutex g_launch_mu;
std::optional<MonoClock::time_point> g_last_launch;

// AppKit's NSVisualEffectMaterial numbers.
constexpr int kMaterialPopover = 6;
constexpr int kMaterialSidebar = 7;
}  // namespace

bool popup_real_glass() { return g_real_glass.load(); }

void record_app_launch(MonoClock::time_point at) {
  std::lock_guard lock(g_launch_mu);
  g_last_launch = at;
}

std::optional<MonoClock::time_point> last_app_launch() {
  std::lock_guard lock(g_launch_mu);
  return g_last_launch;
}

void reset_app_launch() {
  std::lock_guard lock(g_launch_mu);
  g_last_launch.reset();
}

bool reopen_suppressed(std::optional<MonoClock::time_point> last_launch, MonoClock::time_point now) {
  if (!last_launch) return false;
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - *last_launch);
  return elapsed.count() < 1500;
}

Status setup_app(shell::App& app) {
  // 1. The builder window must exist.
  if (!app.window("main")) return err("window \"main\" not found");

  // 2. Popup state.
  popup::register_popup_state(app);

  // 3. Own Dock icon.
  if (auto data = app.data_dir()) {
    builder::apply_dock_icon(app, *data / "dock-icon.png");
  } else {
    builder::apply_dock_icon(app, std::nullopt);
  }

  // 4. Mouse-press recorder.
  dock::click_track::spawn(app);

  // 5. Status-bar item; its failure ends start-up.
  VK_TRY(install_tray(app));

  // 6. Tile-click watcher.
  if (auto data = app.data_dir()) {
    auto started = popup::spawn_click_watcher(app, *data / "PinnedDock" / ".click");
    if (!started) return err("failed to spawn thread");
  }

  // 7. Builder window buttons and its event handler.
  if (auto* main = app.window("main")) {
    builder::constrain_traffic_lights(*main, 20.0, 20.0);
    main->on_event([&app, main](shell::WindowEvent& ev) { handle_main_window_event(app, *main, ev); });
  }

  // 8. Popup window events.
  if (auto* popup_win = app.window("popup")) {
    popup_win->on_event([&app](shell::WindowEvent& ev) { popup::handle_popup_window_event(app, ev); });
  }

  // 9. Sidebar vibrancy behind the builder.
  if (auto* main = app.window("main")) {
    auto r = main->set_vibrancy(kMaterialSidebar, std::nullopt);
    if (!r) {
      return err("Unsupported platform! 'apply_vibrancy' is only supported on macOS 10.14 or later");
    }
  }

  // 10. Wallpaper-change observer.
  backdrop::install_wallpaper_observer(app);

  // 11. Rounded builder corners, no zoom, buttons in place.
  if (auto* main = app.window("main")) {
    main->set_corner_radius(28.5, true);
    main->set_zoom_enabled(false);
    builder::position_traffic_lights(*main, 20.0, 20.0);
  }

  // 12. Repeated tiles out of the Dock. Bundles a pin never finished go;
  // listed ones are put back in place; of two bundles of one folder the
  // listed one stays.
  bool dock_changed = dock::dedupe_dock_tiles(app);
  (void)dock::clean_tile_folder(app, &dock_changed);
  if (dock_changed) (void)app.platform().tools->run("killall", {"Dock"});

  // 13. The popup's glass or vibrancy, and its corners.
  if (auto* popup_win = app.window("popup")) {
    bool glass = false;
    auto flag = app.platform().files->env("VELLUMKITE_REAL_GLASS");
    if (flag && *flag == "1") glass = popup::install_popup_glass(app, *popup_win);
    g_real_glass.store(glass);
    if (!glass) (void)popup_win->set_vibrancy(kMaterialPopover, std::nullopt);
    popup::set_popup_corner_radius(*popup_win, 22.0);
  }
  return {};
}

void handle_run_event(shell::App& app, shell::RunEvent ev) {
  if (ev != shell::RunEvent::Reopen) return;
  if (reopen_suppressed(last_app_launch(), MonoClock::now())) return;
  (void)builder::reveal_builder(app);
}

void handle_main_window_event(shell::App& app, shell::Window& main, shell::WindowEvent& ev) {
  using K = shell::WindowEventKind;
  switch (ev.kind) {
    case K::CloseRequested:
      ev.close_prevented = true;
      main.hide();
      app.set_activation_policy(shell::ActivationPolicy::Accessory);
      break;
    case K::Resized:
    case K::ScaleFactorChanged:
    case K::ThemeChanged:
    case K::Focused:
      builder::position_traffic_lights(main, 20.0, 20.0);
      break;
    default:
      break;
  }
}

void wire_runtime(shell::Runtime& rt) {
  rt.setup(setup_app).invoke_handler(invoke_handler);
}

}  // namespace vk::core
