/*
 * Sizes and places the popup window and tells the page where it stands. The placing functions
 * settle a size, find a screen, let a `place_*` helper compute the frame and move the window to
 * it. Screen and mouse lookups answer only on the main thread; without a screen the functions use
 * a plain fallback position and return nothing, so no frame event follows. A newly opened popup
 * starts nearly transparent, present_popup gives it its size and place, and reveal_popup makes it
 * opaque. The current folder, Dock anchor and tray click come from the shared popup state.
 */
#include "popup/geometry.h"

#include <boost/json.hpp>
#include <cmath>

#include "common/clock.h"
#include "common/log.h"
#include "backdrop/backdrop.h"
#include "core/startup.h"
#include "platform/appkit.h"
#include "popup/state.h"

namespace json = boost::json;

namespace vk::popup {

namespace {

constexpr const char* kTrayId = "vellumkite-tray";

// Prefers the given size, then the window's own, and takes 380 by 440 when the window has no
// usable size yet.
shell::Size size_or_current(shell::Window& w, std::optional<shell::Size> size) {
  if (size) return *size;
  auto f = w.frame();
  if (f.w > 0 && f.h > 0) return {f.w, f.h};
  return {380, 440};
}

}  // namespace

std::optional<std::pair<double, double>> mouse_location(shell::App& app) {
  auto* screens = app.platform().screens;
  if (!screens || !app.loop().on_main_thread()) return std::nullopt;
  return screens->mouse_location();
}

std::optional<backdrop::ScreenGeometry> screen_geometry_at(shell::App& app, double x, double y) {
  if (!app.loop().on_main_thread()) return std::nullopt;
  return backdrop::screen_geometry_at(app.platform(), x, y);
}

void center_popup_window(shell::App& app, shell::Window& w) {
  auto f = w.frame();
  // These figures stand in when no screen can be read. A 380 by 440 window then lands at (530,
  // 230).
  double sw = 1440, sh = 900;
  if (app.loop().on_main_thread()) {
    if (auto g = screen_geometry_at(app, 0, 0)) {
      sw = g->frame.w;
      sh = g->frame.h;
    }
  }
  w.set_position(std::round((sw - f.w) / 2), std::round((sh - f.h) / 2));
}

namespace {

// The screen under (x, mouse y), when on the main thread.
std::optional<ScreenBox> screen_under(shell::App& app, std::optional<double> x) {
  if (!app.loop().on_main_thread()) return std::nullopt;
  auto mouse = mouse_location(app);
  // An anchor gives only an x, so the height always comes from the mouse; with screens stacked
  // above each other, the mouse decides which one is used.
  double mx = mouse ? mouse->first : 0, my = mouse ? mouse->second : 0;
  auto g = screen_geometry_at(app, x.value_or(mx), my);
  if (!g) return std::nullopt;
  return screen_box(*g);
}

// The screen at a point in window space (from the top of the primary screen).
std::optional<backdrop::ScreenGeometry> screen_at_window_point(shell::App& app, double x, double y) {
  auto primary = screen_geometry_at(app, 0, 0);
  if (!primary) return std::nullopt;
  // Window space counts y down from the top of the primary screen, the screen lookup counts it up
  // from the bottom. On a primary screen 900 high, y 100 becomes 800.
  return screen_geometry_at(app, x, primary->primary_height - y);
}

std::optional<PlacedFrame> apply(shell::Window& w, const PlacedFrame& f) {
  w.set_position(f.x, f.y);
  return f;
}

}  // namespace

std::optional<PlacedFrame> position_popup_over_cursor(shell::App& app, shell::Window& w,
                                                      std::optional<shell::Size> size,
                                                      std::optional<double> anchor_x) {
  auto sz = size_or_current(w, size);
  std::optional<double> ax = anchor_x;
  if (!ax && app.loop().on_main_thread()) {
    if (auto m = mouse_location(app)) ax = m->first;
  }
  auto s = screen_under(app, ax);
  // A screen alone is not enough: without an anchor or a mouse position there is no x to place the
  // popup over, so it is centred.
  if (!s || !ax) {
    center_popup_window(app, w);
    return std::nullopt;
  }
  return apply(w, place_over_dock(*s, sz.w, sz.h, *ax));
}

std::optional<PlacedFrame> position_popup_tray(shell::App& app, shell::Window& w,
                                               std::optional<shell::Size> size,
                                               std::optional<double> click_x) {
  auto sz = size_or_current(w, size);
  auto s = screen_under(app, click_x);
  if (!s) {
    center_popup_window(app, w);
    return std::nullopt;
  }
  // The centre is chosen in order: the click, the middle of the status item, then 24 short of the
  // screen's right edge, which is 1416 on a screen from 0 to 1440.
  double cx = s->fx + s->fw - 24;
  if (click_x) {
    cx = *click_x;
  } else if (auto* kit = app.platform().appkit) {
    if (auto r = kit->status_item_rect(kTrayId)) {
      double scale = w.scale_factor() > 0 ? w.scale_factor() : 1.0;
      // The item's rectangle is divided by the window's scale: x 2000 and width 40 at scale 2 give
      // 1010. A scale of zero or less counts as 1.
      cx = (r->x + r->w * 0.5) / scale;
    }
  }
  return apply(w, place_under_tray(*s, sz.w, sz.h, cx));
}

std::optional<PlacedFrame> position_popup_centered(shell::App& app, shell::Window& w,
                                                   std::optional<shell::Size> size) {
  auto sz = size_or_current(w, size);
  auto s = screen_under(app, std::nullopt);
  if (!s) {
    center_popup_window(app, w);
    return std::nullopt;
  }
  return apply(w, place_centered(*s, sz.w, sz.h));
}

std::optional<PlacedFrame> position_popup_at(shell::App& app, shell::Window& w,
                                             std::optional<shell::Size> size, double x, double y) {
  auto sz = size_or_current(w, size);
  // Without a screen to fit the popup to, the requested point is used as it is.
  if (!app.loop().on_main_thread()) {
    w.set_position(x, y);
    return std::nullopt;
  }
  auto g = screen_at_window_point(app, x, y);
  if (!g) {
    w.set_position(x, y);
    return std::nullopt;
  }
  return apply(w, place_at(screen_box(*g), sz.w, sz.h, x, y));
}

// The position is made relative to `origin`: a frame at x 500 with an origin at 100 is sent as
// 400. The sizes are passed on unchanged.
json::value popup_frame_json(const PlacedFrame& f, std::pair<double, double> origin, bool glass,
                             bool backdrop) {
  json::object o;
  o["x"] = f.x - origin.first;
  o["y"] = f.y - origin.second;
  o["w"] = f.w;
  o["h"] = f.h;
  o["sw"] = f.fw;
  o["sh"] = f.fh;
  o["glass"] = glass;
  o["backdrop"] = backdrop;
  return o;
}

void emit_popup_frame(shell::App& app, const PlacedFrame& frame, bool backdrop) {
  auto origin = backdrop::backdrop_origin(app);
  app.emit("vellumkite://popup-frame",
           popup_frame_json(frame, {origin.x, origin.y}, core::popup_real_glass(), backdrop));
}

void set_popup_alpha(shell::Window& popup, double alpha) { popup.set_alpha(alpha); }

void set_popup_corner_radius(shell::Window& popup, double radius) {
  popup.set_corner_radius(radius, true);
}

bool install_popup_glass(shell::App& app, shell::Window& popup) {
  auto* kit = app.platform().appkit;
  // When the glass view is not available, the window is left untouched and the caller gets false.
  if (!kit || !kit->has_glass_effect_view()) return false;
  popup.set_glass_view(true);
  return true;
}

Status present_popup(shell::App& app, double width, double height, double radius,
                     std::optional<std::string> placement, std::optional<double> float_x,
                     std::optional<double> float_y) {
  // The state is read inside the task, so it is what holds when the task runs, not when the call
  // was made. A missing window ends the task quietly; the caller still gets success.
  app.loop().run_on_main([&app, width, height, radius, placement = std::move(placement), float_x,
                          float_y] {
    auto st = popup_state(app);
    std::string id = st->current_id();
    auto anchor = st->dock_anchor_x();
    auto [w, h] = present_size(width, height);
    // NaN, infinite and negative radii become 0.
    double r = std::isfinite(radius) ? std::max(radius, 0.0) : 0.0;
    // show_popup_for_id uses this size the next time the folder opens. An empty id, as
    // show_folder_popup sets, names no folder and is not stored.
    if (!id.empty()) st->cache_size(id, {w, h, r});
    auto* win = app.window("popup");
    if (!win) return;
    bool visible = win->visible();
    win->set_size(w, h);
    set_popup_corner_radius(*win, r);
    // A hidden popup takes the new size but is not moved, and the pending backdrop flag is left
    // for a later present.
    if (!visible) return;
    // Reads and clears in one step, so one pending capture is announced by a single present.
    bool backdrop = st->backdrop_pending.exchange(false);
    shell::Size sz{w, h};
    std::optional<PlacedFrame> frame;
    bool fx_ok = float_x && std::isfinite(*float_x);
    bool fy_ok = float_y && std::isfinite(*float_y);
    // Both coordinates must be finite, otherwise the placement decides. An unknown or absent
    // placement means over the Dock.
    if (fx_ok && fy_ok) {
      frame = position_popup_at(app, *win, sz, *float_x, *float_y);
    } else if (placement && *placement == "tray") {
      frame = position_popup_tray(app, *win, sz, st->tray_click_x());
    } else if (placement && *placement == "center") {
      frame = position_popup_centered(app, *win, sz);
    } else {
      frame = position_popup_over_cursor(app, *win, sz, anchor);
    }
    if (frame) emit_popup_frame(app, *frame, backdrop);
  });
  return {};
}

Status reveal_popup(shell::App& app) {
  app.loop().run_on_main([&app] {
    auto* win = app.window("popup");
    if (!win || !win->visible()) return;
    auto opened = popup_state(app)->last_open_ms.load();
    if (opened != 0) {
      auto now = now_ms();
      // The times are unsigned, so a clock that stepped back would wrap to a huge number; it is
      // logged as 0 instead.
      log_line("popup-timing", "click→reveal = " + std::to_string(now > opened ? now - opened : 0) + "ms");
    }
    set_popup_alpha(*win, 1.0);
  });
  return {};
}

Result<std::pair<double, double>> popup_safe_zone(shell::App& app, std::optional<std::string> placement,
                                                  std::optional<double> float_x, std::optional<double> float_y) {
  // The screen the popup will stand on, chosen as `present_popup` chooses it
  // for the same placement: the card is fitted to that screen, not to the one
  // under the mouse (a shortcut typed with the mouse on another screen sized
  // the card for that screen and placed it over the Dock, past the bottom).
  std::optional<ScreenBox> box;
  // Off the main thread, or when no screen is found, the box stays empty and safe_zone is called
  // without one.
  if (app.loop().on_main_thread()) {
    auto st = popup_state(app);
    bool at_point = float_x && std::isfinite(*float_x) && float_y && std::isfinite(*float_y);
    if (at_point) {
      if (auto g = screen_at_window_point(app, *float_x, *float_y)) box = screen_box(*g);
    } else if (placement && *placement == "tray") {
      box = screen_under(app, st->tray_click_x());
    } else if (placement && *placement == "center") {
      box = screen_under(app, std::nullopt);
    } else {
      box = screen_under(app, st->dock_anchor_x());
    }
  }
  return safe_zone(box);
}

// Changes only the window's level. `keep_on_top` stays as it was, so losing the focus can still
// hide the popup.
Status set_popup_on_top(shell::App& app, bool on) {
  app.loop().run_on_main([&app, on] {
    if (auto* w = app.window("popup")) w->set_always_on_top(on);
  });
  return {};
}

Status set_popup_keep_on_top(shell::App& app, bool on) {
  auto st = popup_state(app);
  st->keep_on_top = on;
  app.loop().run_on_main([&app, st, on] {
    // A detached popup stays on top even when `on` is false. `detached` is read when the task
    // runs, and the captured pointer keeps the state alive until then.
    if (auto* w = app.window("popup")) w->set_always_on_top(on || st->detached);
  });
  return {};
}

// Sets the flag alone and leaves the window's level as it is. handle_popup_window_event reads it
// and does not hide a detached popup that loses the focus.
Status set_popup_detached(shell::App& app, bool on) {
  popup_state(app)->detached = on;
  return {};
}

}  // namespace vk::popup
