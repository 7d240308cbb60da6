#include "platform/sim/desktop_appkit.h"

#include <boost/json.hpp>
#include <cmath>

#include "apps/image.h"

namespace json = boost::json;

namespace vk::sim {

namespace {

// The desktop page works in CSS pixels (points); the platform reports
// physical pixels at the simulated screen's scale.
constexpr double kScale = 2.0;

double num(const json::object& a, std::string_view key, double fallback = 0) {
  auto it = a.find(key);
  if (it == a.end()) return fallback;
  const auto& v = it->value();
  double d = v.is_double() ? v.get_double() : v.is_int64() ? static_cast<double>(v.get_int64()) : fallback;
  return std::isfinite(d) ? d : fallback;
}

std::string str(const json::object& a, std::string_view key) {
  auto it = a.find(key);
  return it != a.end() && it->value().is_string() ? std::string(it->value().get_string()) : std::string();
}

platform::MouseButton button_of(const std::string& s) {
  if (s == "right") return platform::MouseButton::Right;
  if (s == "middle") return platform::MouseButton::Middle;
  return platform::MouseButton::Left;
}

platform::StatusEventKind kind_of(const std::string& s) {
  if (s == "double") return platform::StatusEventKind::DoubleClick;
  if (s == "enter") return platform::StatusEventKind::Enter;
  if (s == "move") return platform::StatusEventKind::Move;
  if (s == "leave") return platform::StatusEventKind::Leave;
  return platform::StatusEventKind::Click;
}

}  // namespace

void attach_appkit_desktop(shell::App& app, World& world) {
  world.appkit().set_change_hook([&app] { app.notify_model_change(); });
}

bool handle_appkit_command(shell::App& app, World& world, std::string_view cmd, const json::object& a,
                           const shell::Responder& r) {
  auto& kit = world.appkit();
  auto answer = [&](Status s) {
    if (s) {
      r.resolve(nullptr);
    } else {
      r.reject(s.error());
    }
  };
  if (cmd == "sim:tray-rect") {
    kit.set_status_item_rect(str(a, "id"), {num(a, "x") * kScale, num(a, "y") * kScale,
                                            num(a, "w") * kScale, num(a, "h") * kScale});
    r.resolve(nullptr);
    return true;
  }
  if (cmd == "sim:tray-click") {
    platform::StatusItemEvent ev;
    ev.kind = kind_of(str(a, "kind"));
    ev.button = button_of(str(a, "button"));
    ev.state = str(a, "state") == "down" ? platform::ButtonState::Down : platform::ButtonState::Up;
    ev.x = num(a, "x") * kScale;
    ev.y = num(a, "y") * kScale;
    answer(kit.deliver_click(str(a, "id"), ev));
    return true;
  }
  if (cmd == "sim:tray-menu") {
    answer(kit.deliver_menu(str(a, "id"), str(a, "entry")));
    return true;
  }
  if (cmd == "sim:share-dismiss") {
    kit.dismiss_sharing_picker();
    r.resolve(nullptr);
    return true;
  }
  if (cmd == "sim:dock-icon") {
    auto icon = kit.application_icon();
    if (icon.empty()) {
      r.resolve(nullptr);
    } else {
      r.resolve(json::value("data:image/png;base64," + apps::base64_encode(icon)));
    }
    return true;
  }
  if (cmd == "sim:get-accent") {
    auto out = world.tools().run("defaults", {"read", "-g", "AppleAccentColor"});
    if (out && out->status == 0) {
      r.resolve(json::value(out->out));
    } else {
      r.resolve(nullptr);
    }
    return true;
  }
  if (cmd == "sim:set-accent") {
    // A number sets the global AppleAccentColor; null removes it (the
    // system's default accent).
    auto it = a.find("value");
    std::vector<std::string> args;
    if (it == a.end() || it->value().is_null()) {
      args = {"delete", "-g", "AppleAccentColor"};
    } else if (it->value().is_int64()) {
      args = {"write", "-g", "AppleAccentColor", "-int", std::to_string(it->value().get_int64())};
    } else {
      r.reject("accent must be an integer or null");
      return true;
    }
    auto out = world.tools().run("defaults", args);
    if (!out) {
      r.reject(out.error());
    } else {
      r.resolve(nullptr);  // deleting a missing value is fine too
    }
    return true;
  }
  if (cmd == "sim:window-blur") {
    // A click outside the window: it resigns key status (as on macOS, before
    // whatever was clicked acts).
    auto* w = app.window(str(a, "label"));
    if (!w) {
      r.reject("window not found");
    } else {
      w->set_focused_state(false);
      r.resolve(nullptr);
    }
    return true;
  }
  if (cmd == "sim:window-minimize") {
    // The window's minimise button, or the system's Minimize command: the
    // window goes to the Dock until the program restores it.
    auto* w = app.window(str(a, "label"));
    if (!w) {
      r.reject("window not found");
    } else if (!w->button_frame(shell::WindowButton::Minimize)) {
      r.reject("window has no minimise button");
    } else if (!w->minimizable()) {
      // The button of a window that cannot be minimised is disabled.
      r.reject("window cannot be minimised");
    } else {
      w->minimize();
      r.resolve(nullptr);
    }
    return true;
  }
  return false;
}

}  // namespace vk::sim
