// "window": the window operations the pages use on their own (or another)
// window, and the window's focus, blur, move and resize events to its page.
#include <cmath>

#include "shell/plugins/plugins.h"
#include "shell/plugins/support.h"

namespace vk::shell::plugins {

namespace {

namespace json = boost::json;
constexpr std::string_view kGroup = "window";

// The simulated machine's one screen, in points.
constexpr double kScreenW = 1440, kScreenH = 900;

// Sizes go to pages in whole physical pixels. At the model's scale factor of 2, 1440 by 900 points
// becomes 2880 by 1800.
json::object physical_size(const Window& w, double width, double height) {
  double s = w.scale_factor();
  return {{"width", std::round(width * s)}, {"height", std::round(height * s)}};
}

json::object physical_point(const Window& w, double x, double y) {
  double s = w.scale_factor();
  return {{"x", std::round(x * s)}, {"y", std::round(y * s)}};
}

// `value` of set_size / set_min_size: {width, height} in points.
std::optional<Size> size_value(const json::value* v) {
  if (!v || !v->is_object()) return std::nullopt;
  const auto& o = v->get_object();
  auto w = num_arg(o, "width");
  auto h = num_arg(o, "height");
  // Rejects a missing, non-finite or negative side. Zero passes, and Window::apply_frame raises it
  // to the minimum size if there is one.
  if (!w || !h || !std::isfinite(*w) || !std::isfinite(*h) || *w < 0 || *h < 0) return std::nullopt;
  return Size{*w, *h};
}

// Unlike a size, a point may have negative coordinates, so a window can be placed partly left of
// or above the screen's origin.
std::optional<Point> point_value(const json::value* v) {
  if (!v || !v->is_object()) return std::nullopt;
  const auto& o = v->get_object();
  auto x = num_arg(o, "x");
  auto y = num_arg(o, "y");
  if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) return std::nullopt;
  return Point{*x, *y};
}

class WindowPlugin final : public Plugin {
 public:
  std::string_view name() const override { return kGroup; }

  // Runtime::start calls this after the windows are created and before the setup hook, so a window
  // shown by that hook already reports to its page. Only the windows listed at this moment get a
  // handler.
  void windows_created(App& app) override {
    for (auto* w : app.windows()) {
      std::string label = w->label();
      // The handler is stored in the window it points to, so w stays valid while it runs. app is
      // held by reference and must outlive the windows.
      w->on_event([&app, w, label](WindowEvent& ev) {
        switch (ev.kind) {
          case WindowEventKind::Focused:
            app.emit_to(label, "shell://window-focus", nullptr);
            break;
          case WindowEventKind::Unfocused:
            app.emit_to(label, "shell://window-blur", nullptr);
            break;
          case WindowEventKind::Shown:
          case WindowEventKind::Hidden: {
            boost::json::object o;
            // Minimising also raises Hidden, so a page can be told visible is false here while
            // is_visible still answers true for its window in the Dock.
            o["visible"] = ev.kind == WindowEventKind::Shown;
            app.emit_to(label, "shell://window-visibility", o);
            break;
          }
          case WindowEventKind::Moved:
            // The window stores its new frame before it raises Moved or Resized, so reading
            // frame() here gives the new values.
            app.emit_to(label, "shell://window-moved", physical_point(*w, w->frame().x, w->frame().y));
            break;
          case WindowEventKind::Resized:
            app.emit_to(label, "shell://window-resized", physical_size(*w, w->frame().w, w->frame().h));
            break;
          default:
            break;
        }
      });
    }
  }

  void handle(App& app, const PluginCall& call) override {
    const auto& a = call.args;
    auto cmd = call.command;
    auto& r = call.resolver;
    // Without a label argument the call acts on the window it came from.
    std::string label = str_arg(a, "label").value_or(std::string(call.window));
    Window* w = app.window(label);
    if (!w) return r.reject("window " + label + " not found");

    // The comma runs the operation first and then returns the resolver's void result. Null means
    // the request was passed on, not that something changed: set_focus on a minimised window also
    // resolves.
    if (cmd == "show") return w->show(), r.resolve(nullptr);
    if (cmd == "hide") return w->hide(), r.resolve(nullptr);
    if (cmd == "set_focus") return w->set_focus(), r.resolve(nullptr);
    if (cmd == "unminimize") return w->unminimize(), r.resolve(nullptr);
    // The window follows the mouse until the button is released; here the
    // simulated desktop, which sees the mouse, carries the drag out.
    if (cmd == "start_dragging") {
      app.emit_to("desktop", "sim://window-drag", json::object{{"label", label}});
      return r.resolve(nullptr);
    }
    if (cmd == "center") {
      auto f = w->frame();
      // An 800 by 600 window lands at 320, 150. One larger than the screen gets a negative origin,
      // which keeps it centred.
      w->set_position(std::round((kScreenW - f.w) / 2), std::round((kScreenH - f.h) / 2));
      return r.resolve(nullptr);
    }
    if (cmd == "set_resizable") {
      auto* v = arg(a, "value");
      if (!v || !v->is_bool()) return r.reject(bad_arg(kGroup, cmd, "value", "expected a boolean"));
      w->set_resizable(v->get_bool());
      return r.resolve(nullptr);
    }
    if (cmd == "set_size") {
      // Sizes come in as points but inner_size answers in pixels, so a page must divide by
      // scale_factor before passing a size back.
      auto s = size_value(arg(a, "value"));
      if (!s) return r.reject(bad_arg(kGroup, cmd, "value", "expected {width, height}"));
      w->set_size(s->w, s->h);
      return r.resolve(nullptr);
    }
    if (cmd == "set_min_size") {
      auto* v = arg(a, "value");
      // No value clears the minimum. Clearing leaves the current frame alone, while setting one
      // may enlarge it at once.
      if (!v) {
        w->set_min_size(std::nullopt);
        return r.resolve(nullptr);
      }
      auto s = size_value(v);
      if (!s) return r.reject(bad_arg(kGroup, cmd, "value", "expected {width, height} or null"));
      w->set_min_size(*s);
      return r.resolve(nullptr);
    }
    if (cmd == "set_position") {
      auto p = point_value(arg(a, "value"));
      if (!p) return r.reject(bad_arg(kGroup, cmd, "value", "expected {x, y}"));
      w->set_position(p->x, p->y);
      return r.resolve(nullptr);
    }
    if (cmd == "scale_factor") return r.resolve(w->scale_factor());
    // The model keeps a single frame, so the inner and outer variants give the same answer.
    if (cmd == "inner_size" || cmd == "outer_size") {
      return r.resolve(physical_size(*w, w->frame().w, w->frame().h));
    }
    if (cmd == "outer_position" || cmd == "inner_position") {
      return r.resolve(physical_point(*w, w->frame().x, w->frame().y));
    }
    if (cmd == "current_monitor" || cmd == "primary_monitor") {
      json::object m;
      m["name"] = "Built-in Display";
      // Both monitor commands describe the one simulated screen, using the target window's scale
      // factor.
      m["size"] = physical_size(*w, kScreenW, kScreenH);
      m["position"] = json::object{{"x", 0}, {"y", 0}};
      m["scaleFactor"] = w->scale_factor();
      return r.resolve(std::move(m));
    }
    if (cmd == "is_visible") return r.resolve(w->visible());
    if (cmd == "is_focused") return r.resolve(w->focused());
    if (cmd == "is_resizable") return r.resolve(w->resizable());
    if (cmd == "title") return r.resolve(json::value(w->config().title));
    // Every branch above returns, so only unknown commands get here.
    r.reject(unsupported(kGroup, cmd));
  }
};

}  // namespace

std::unique_ptr<Plugin> make_window_plugin() { return std::make_unique<WindowPlugin>(); }

}  // namespace vk::shell::plugins
