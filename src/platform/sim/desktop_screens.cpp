/*
 * Keeps the simulated screens, the shell's windows and the desktop page in step. Window changes
 * are turned into plain records and handed to the screens once per loop turn; screen state goes to
 * the page as a snapshot, on request or as an event. The page counts y downwards from the top-left
 * corner while the screens count upwards as AppKit does, so coordinates are flipped whenever they
 * cross.
 */
#include "platform/sim/desktop_screens.h"

#include "common/url.h"

#include <boost/json.hpp>
#include <memory>

namespace json = boost::json;

namespace vk::sim {

namespace {

std::string query_encode(std::string_view s) { return percent_encode_path(s); }

// A picture of the simulated machine as the desktop page loads it.
std::string picture_url(shell::App& app, World& world, const std::string& mac_path) {
  // The URL carries the host path, not the macOS one, and that same host path is registered with
  // the app.
  auto host = world.files().host_path(mac_path);
  app.allow_file(host);
  return "/file?path=" + query_encode(host.string());
}

json::object rect_json(const platform::ScreenRect& r) { return {{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}}; }

// Lists the windows from front to back, leaving out hidden ones and those on "about:blank".
std::vector<SimWindow> app_windows(shell::App& app) {
  std::vector<shell::Window*> list;
  for (auto* w : app.windows()) {
    if (w->visible() && w->config().url != "about:blank") list.push_back(w);
  }
  // Windows kept on top come first, then the focused one; the stable sort leaves the rest in their
  // order. From A, B (focused) and C (on top) the result is C, B, A.
  std::stable_sort(list.begin(), list.end(), [](shell::Window* a, shell::Window* b) {
    if (a->always_on_top() != b->always_on_top()) return a->always_on_top();
    return a->focused() && !b->focused();
  });
  std::vector<SimWindow> out;
  auto all = app.windows();
  for (auto* w : list) {
    // The index is looked up in the unsorted list, so a window's number does not change when focus
    // reorders the result: A, B and C above keep 200, 201 and 202.
    auto index = std::find(all.begin(), all.end(), w) - all.begin();
    auto f = w->frame();
    std::string color = w->label() == "popup" ? "#dfe9ff" : (w->appearance() == "dark" ? "#2a2a2e" : "#ececf0");
    out.push_back({static_cast<std::uint32_t>(200 + index), app.config().product_name, w->config().title, f.x, f.y,
                   f.w, f.h, "window", color, true, w->alpha()});
  }
  return out;
}

}  // namespace

// Everything is read from a single state taken at the start, so the parts of the answer agree with
// each other.
json::value screens_snapshot(shell::App& app, World& world) {
  auto s = world.screens().state();
  json::object out;
  json::array screens;
  for (std::size_t i = 0; i < s.screens.size(); ++i) {
    const auto& sc = s.screens[i];
    json::object o = rect_json(s.top_left(sc.frame));
    o["id"] = sc.id;
    o["visible"] = rect_json(s.top_left(sc.visible));
    // The first screen in the list is the primary one; the main screen is tracked separately and
    // may be another.
    o["primary"] = i == 0;
    o["main"] = i == s.main_screen;
    screens.push_back(std::move(o));
  }
  out["screens"] = std::move(screens);
  json::array choices;
  for (const auto& c : wallpaper_choices()) {
    choices.push_back(json::object{{"name", c.name}, {"path", c.mac_path},
                                   {"url", picture_url(app, world, c.mac_path)},
                                   {"current", c.mac_path == s.wallpaper}});
  }
  out["choices"] = std::move(choices);
  out["wallpaper"] = s.wallpaper;
  // Null tells the page that no picture is set; an empty path would otherwise be turned into a
  // file URL.
  out["wallpaperUrl"] = s.wallpaper.empty() ? json::value(nullptr) : json::value(picture_url(app, world, s.wallpaper));
  out["granted"] = s.granted;
  out["answered"] = s.answered;
  // Flips y against the primary screen: with a height of 900, a mouse_y of 700 is reported as 200.
  out["mouse"] = json::object{{"x", s.mouse_x}, {"y", s.primary_height() - s.mouse_y}};
  return out;
}

void attach_screens(shell::Runtime& rt, World& world) {
  auto& app = rt.app();
  auto pending = std::make_shared<bool>(false);
  // The list is built in the posted task, not here, so it shows the windows as they are after all
  // changes of the turn.
  app.on_model_change([&app, &world, pending] {
    if (*pending) return;
    *pending = true;
    app.loop().post([&app, &world, pending] {
      *pending = false;
      world.screens().set_app_windows(app_windows(app));
    });
  });
  world.screens().on_wallpaper_changed(
      [&app, &world] { app.emit_to("desktop", "sim://screens", screens_snapshot(app, world)); });
  world.screens().on_dialog([&app](const std::string& kind, const std::string& detail) {
    app.emit_to("desktop", "sim://dialog", json::object{{"kind", kind}, {"detail", detail}});
  });
}

bool handle_screens_command(shell::App& app, World& world, std::string_view cmd, const json::object& a,
                            shell::Responder& r) {
  auto arg = [&a](std::string_view key) -> const json::value* {
    auto it = a.find(key);
    return it == a.end() ? nullptr : &it->value();
  };
  // JSON numbers arrive in three kinds: 5 is parsed as a signed integer, 5.5 as a double, and
  // unsigned holds only values too large for signed. Strings such as "5" are not converted.
  auto number = [](const json::value* v) -> std::optional<double> {
    if (!v) return std::nullopt;
    if (v->is_double()) return v->get_double();
    if (v->is_int64()) return static_cast<double>(v->get_int64());
    if (v->is_uint64()) return static_cast<double>(v->get_uint64());
    return std::nullopt;
  };
  if (cmd == "sim:screens") {
    r.resolve(screens_snapshot(app, world));
    return true;
  }
  if (cmd == "sim:set-wallpaper") {
    auto* p = arg("path");
    if (!p || !p->is_string()) {
      r.reject("path missing");
      return true;
    }
    std::string path(p->get_string());
    bool known = false;
    // Only listed pictures are accepted, because the snapshot passes the current wallpaper's file
    // to allow_file.
    for (const auto& c : wallpaper_choices()) known = known || c.mac_path == path;
    if (!known) {
      r.reject("no such picture: " + path);
      return true;
    }
    auto done = world.screens().set_wallpaper(path);
    // reject gives no value, so the comma supplies the true that marks the command as answered.
    if (!done) return r.reject(done.error()), true;
    r.resolve(nullptr);
    return true;
  }
  if (cmd == "sim:screen-recording-answered") {
    world.screens().answer_screen_recording_prompt();
    r.resolve(nullptr);
    return true;
  }
  if (cmd == "sim:screen-recording") {
    auto* g = arg("granted");
    if (!g || !g->is_bool()) return r.reject("granted missing"), true;
    world.screens().set_screen_recording(g->get_bool());
    // Sends the new grant to the page before the command itself is answered.
    app.emit_to("desktop", "sim://screens", screens_snapshot(app, world));
    r.resolve(nullptr);
    return true;
  }
  if (cmd == "sim:mouse") {
    // The one pointer of the simulated machine: the screens keep it in
    // AppKit space, the input side (button and location) in top-left space.
    auto x = number(arg("x")), y = number(arg("y"));
    if (!x || !y) return r.reject("x and y missing"), true;
    auto s = world.screens().state();
    // The reverse of the flip in the snapshot: y = 200 on a 900 high primary screen is stored as
    // 700. The input side takes the page's y as it is.
    world.screens().set_mouse(*x, s.primary_height() - *y);
    world.input().set_pointer(*x, *y);
    // The button changes after the pointer has moved, so a press counts at the new place. Without
    // a boolean "down" its state is left alone.
    if (auto* down = arg("down"); down && down->is_bool()) world.input().set_button(down->get_bool());
    r.resolve(nullptr);
    return true;
  }
  return false;
}

}  // namespace vk::sim
