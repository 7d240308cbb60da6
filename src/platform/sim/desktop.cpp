/*
 * Carries the shell's state to the desktop page as events and the page's "sim:" commands back into
 * the shell. Model changes are gathered into one snapshot per loop turn, while a timer polls the
 * log of opened items for new lines. A command runs through a chain of handlers until one claims
 * it; what none claims is rejected. The callbacks hold plain references to the app, the runtime
 * and the world, so these must outlive the event loop's work.
 */
#include "platform/sim/desktop.h"

#include "platform/sim/desktop_screens.h"

#include <boost/json.hpp>
#include <cmath>
#include <memory>

#include "platform/sim/desktop_appkit.h"
#include "platform/sim/dock.h"
#include "platform/sim/sim_state.h"
#include "shell/plugins/plugins.h"
#include "shell/plugins/support.h"

namespace json = boost::json;

namespace vk::sim {

// Takes each window's own snapshot and adds what the page needs to load it, then the state of the
// application as a whole.
json::value desktop_snapshot(shell::App& app) {
  json::object out;
  json::array windows;
  for (auto* w : app.windows()) {
    json::object o = w->snapshot().as_object();
    const auto& url = w->config().url;
    // Only the exact URL "index.html" becomes a served address with the window's token, so a token
    // of abc gives "/index.html?token=abc". Any other URL goes through unchanged.
    o["src"] = url == "index.html" ? json::value("/index.html?token=" + w->token()) : json::value(url);
    windows.push_back(std::move(o));
  }
  out["windows"] = std::move(windows);
  out["policy"] = app.activation_policy() == shell::ActivationPolicy::Regular ? "regular" : "accessory";
  out["productName"] = app.config().product_name;
  // The cast yields null when the platform's AppKit is not the simulated one; the page then gets
  // no "appkit" key.
  if (auto* kit = dynamic_cast<SimAppKit*>(app.platform().appkit)) out["appkit"] = kit->snapshot();
  return out;
}

namespace {

// Null when the key is absent. The pointer refers into `a` and is valid only as long as that
// object is.
const json::value* arg(const json::object& a, std::string_view key) {
  auto it = a.find(key);
  return it == a.end() ? nullptr : &it->value();
}

// A missing key and a value of another type both give an empty string, so callers need just one
// test for empty.
std::string str_arg(const json::object& a, std::string_view key) {
  auto* v = arg(a, key);
  return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

}  // namespace

void attach_shell_desktop(shell::App& app) {
  auto hooks = shell::plugins::platform_hooks(app);
  hooks->show_menu = [&app](const json::value& popup) { app.emit_to("desktop", "sim://menu", popup); };
  hooks->opened = [&app](const std::string& url) {
    app.emit_to("desktop", "sim://opened", json::object{{"url", url}});
  };
}

// True means the command was answered, by a rejection as well as by a result, and no other handler
// may answer it again.
bool shell_desktop_command(shell::App& app, std::string_view cmd, const json::object& a,
                           const shell::Responder& r) {
  if (cmd == "sim:key") {
    // A key going down or up while the desktop page has the focus.
    auto key = str_arg(a, "key");
    auto state = str_arg(a, "state");
    // The state is checked strictly because the call below treats whatever is not "down" as a
    // release.
    if (key.empty() || (state != "down" && state != "up")) {
      r.reject("sim:key needs a key and a state \"down\" or \"up\"");
      return true;
    }
    std::vector<std::string> mods;
    // Modifiers are optional, and entries that are not strings are skipped without failing the
    // key.
    if (auto* m = arg(a, "modifiers"); m && m->is_array()) {
      for (const auto& v : m->get_array()) {
        if (v.is_string()) mods.emplace_back(v.get_string());
      }
    }
    r.resolve(shell::plugins::shortcut_key_event(app, key, mods, state == "down"));
    return true;
  }
  if (cmd == "sim:menu-click" || cmd == "sim:menu-dismissed") {
    // A menu that a page popped up: an item was chosen, or the menu went
    // away without a choice.
    const bool click = cmd == "sim:menu-click";
    auto* rid = arg(a, "rid");
    auto id = str_arg(a, "id");
    const std::string usage = click ? "sim:menu-click needs a rid and an item id" : "sim:menu-dismissed needs a rid";
    if (!rid || !rid->is_number() || (click && id.empty())) {
      r.reject(usage);
      return true;
    }
    auto n = rid->to_number<double>();
    // The range is tested before the cast, since converting a double outside the target's range is
    // undefined. 4294967295 passes; -1, 1.5 and 4294967296 do not.
    if (n < 0 || n > 4294967295.0 || n != std::floor(n)) {
      r.reject(usage);
      return true;
    }
    auto menu = static_cast<std::uint32_t>(n);
    auto done = click ? shell::plugins::menu_item_chosen(app, menu, id) : shell::plugins::menu_dismissed(app, menu);
    if (!done) {
      r.reject(done.error());
    } else {
      r.resolve(nullptr);
    }
    return true;
  }
  if (cmd == "sim:resources") {
    // How many native resources (menus, stores, updates) a window's page
    // holds in the shell's table.
    auto window = str_arg(a, "window");
    if (window.empty()) {
      r.reject("sim:resources needs a window");
      return true;
    }
    r.resolve(shell::plugins::resources(app)->held(window));
    return true;
  }
  return false;
}

namespace {

// Every `open` the simulated tools ran, as the desktop page shows them:
// "bundle ID", "app NAME" or "path P" (see the `open` tool).
json::array opened_lines(World& world, std::size_t from = 0) {
  json::array out;
  auto lines = state::read_log(world.root(), "opened.log");
  // A start at or past the end gives an empty array.
  for (std::size_t i = from; i < lines.size(); ++i) out.emplace_back(lines[i]);
  return out;
}

// Tells the desktop page about each new line of the `open` log, so that it
// can show what was launched.
void watch_launches(shell::App& app, World& world) {
  struct Watch {
    std::size_t seen = 0;
    std::function<void()> tick;
  };
  auto w = std::make_shared<Watch>();
  // Lines already in the log count as seen; the page can ask for them with "sim:launches".
  w->seen = state::read_log(world.root(), "opened.log").size();
  // The callback is stored inside the Watch, so capturing a shared pointer would make the object
  // own itself and never be freed.
  std::weak_ptr<Watch> weak = w;
  w->tick = [&app, &world, weak] {
    auto self = weak.lock();
    if (!self) return;
    auto lines = state::read_log(world.root(), "opened.log");
    if (lines.size() > self->seen) {
      json::array fresh;
      for (std::size_t i = self->seen; i < lines.size(); ++i) fresh.emplace_back(lines[i]);
      self->seen = lines.size();
      app.emit_to("desktop", "sim://launched", json::object{{"lines", std::move(fresh)}});
    } else if (lines.size() < self->seen) {
      // The log got shorter, as when it is cleared. Lowering the count lets lines added later be
      // reported: after a drop from 5 to 0, the next line is new again.
      self->seen = lines.size();
    }
    (void)app.loop().after(std::chrono::milliseconds(100), self->tick);
  };
  // Holds the only lasting owner of each Watch. Without it the object would die when this function
  // returns, and the first tick would find its weak pointer empty.
  static std::vector<std::shared_ptr<Watch>> keep;
  keep.push_back(w);
  (void)app.loop().after(std::chrono::milliseconds(100), w->tick);
}

}  // namespace

void attach_desktop(shell::Runtime& rt, World& world) {
  attach_shell_desktop(rt.app());
  auto& app = rt.app();
  attach_screens(rt, world);
  watch_dock(app, world);
  watch_launches(app, world);
  attach_appkit_desktop(app, world);
  // Coalesce model changes into one update per loop turn.
  auto pending = std::make_shared<bool>(false);
  // The flag is shared with the posted task: the first change of a turn posts it and further ones
  // return here, so three changes cause one update.
  app.on_model_change([&app, pending] {
    if (*pending) return;
    *pending = true;
    app.loop().post([&app, pending] {
      *pending = false;
      // The flag is already cleared at this point, so a change made while the snapshot is built or
      // sent posts a new update instead of being lost.
      app.emit_to("desktop", "sim://model", desktop_snapshot(app));
    });
  });

  // Each handler returns true once it has used the responder, and the chain must stop there so
  // that a command gets a single answer.
  rt.desktop_handler([&rt, &world](shell::App& app, std::string_view cmd, const json::object& a,
                                   shell::Responder r) {
    if (handle_screens_command(app, world, cmd, a, r)) return;
    if (handle_dock_command(app, world, cmd, a, r)) return;
    if (cmd == "sim:snapshot") return r.resolve(desktop_snapshot(app));
    if (cmd == "sim:launches") return r.resolve(json::object{{"lines", opened_lines(world)}});
    if (cmd == "sim:reopen") {
      rt.deliver(shell::RunEvent::Reopen);
      return r.resolve(nullptr);
    }
    if (cmd == "sim:desktop-click") {
      // A click on the desktop takes focus from every window.
      for (auto* w : app.windows()) w->set_focused_state(false);
      return r.resolve(nullptr);
    }
    if (cmd == "sim:window-close" || cmd == "sim:window-focus") {
      auto* w = app.window(str_arg(a, "label"));
      if (!w) return r.reject("window not found");
      if (cmd == "sim:window-close") {
        if (!w->config().closable) return r.reject("window not closable");
        w->close();
      } else {
        w->set_focus();
      }
      return r.resolve(nullptr);
    }
    if (cmd == "sim:window-move") {
      // A window dragged by the user: the desktop page follows the mouse.
      auto* w = app.window(str_arg(a, "label"));
      if (!w) return r.reject("window not found");
      auto x = shell::plugins::num_arg(a, "x");
      auto y = shell::plugins::num_arg(a, "y");
      // Both values are checked before the window is touched; rounding then puts it on whole
      // coordinates.
      if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) return r.reject("sim:window-move: x and y must be numbers");
      if (w->minimized()) return r.reject("window is minimised");
      w->set_position(std::round(*x), std::round(*y));
      return r.resolve(nullptr);
    }
    if (cmd == "sim:window-resize") {
      // A window resized by the user from one of its edges or corners.
      auto* w = app.window(str_arg(a, "label"));
      if (!w) return r.reject("window not found");
      if (!w->resizable()) return r.reject("window is not resizable");
      double v[4];
      const char* keys[] = {"x", "y", "w", "h"};
      // All four numbers are validated before set_frame, so a bad request leaves the frame as it
      // was. An x of 10.6 becomes 11.
      for (int i = 0; i < 4; ++i) {
        auto n = shell::plugins::num_arg(a, keys[i]);
        if (!n || !std::isfinite(*n)) return r.reject("sim:window-resize: x, y, w and h must be numbers");
        v[i] = std::round(*n);
      }
      w->set_frame({v[0], v[1], v[2], v[3]});
      return r.resolve(nullptr);
    }
    if (shell_desktop_command(app, cmd, a, r)) return;
    if (handle_appkit_command(app, world, cmd, a, r)) return;
    // Reached when every handler declined, so the page gets an error instead of waiting for a
    // reply.
    r.reject("Command " + std::string(cmd) + " not found");
  });
}

}  // namespace vk::sim
