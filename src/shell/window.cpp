#include "shell/window.h"

#include <algorithm>
#include <boost/json.hpp>
#include <cmath>

namespace vk::shell {

Window::Window(WindowConfig config, std::string token)
    : config_(std::move(config)),
      token_(std::move(token)),
      min_size_(config_.min_size),
      resizable_(config_.resizable),
      always_on_top_(config_.always_on_top),
      zoom_enabled_(config_.maximizable),
      traffic_lights_(config_.traffic_lights) {
  frame_ = Rect{0, 0, config_.size.w, config_.size.h};
}

void Window::changed() {
  if (change_hook_) change_hook_();
}

static double finite_or(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

void Window::set_frame(Rect r) { apply_frame(r, false); }
void Window::set_frame_animated(Rect r) { apply_frame(r, true); }

void Window::apply_frame(Rect r, bool animated) {
  Rect next{finite_or(r.x, frame_.x), finite_or(r.y, frame_.y), finite_or(r.w, frame_.w),
            finite_or(r.h, frame_.h)};
  next.w = std::max(next.w, 0.0);
  next.h = std::max(next.h, 0.0);
  if (min_size_) {
    next.w = std::max(next.w, min_size_->w);
    next.h = std::max(next.h, min_size_->h);
  }
  bool resized = next.w != frame_.w || next.h != frame_.h;
  bool moved = next.x != frame_.x || next.y != frame_.y;
  if (!resized && !moved) return;
  frame_ = next;
  frame_animated_ = animated;
  changed();
  if (resized) dispatch(WindowEventKind::Resized);
  if (moved) dispatch(WindowEventKind::Moved);
}

void Window::set_position(double x, double y) { set_frame({x, y, frame_.w, frame_.h}); }
void Window::set_size(double w, double h) { set_frame({frame_.x, frame_.y, w, h}); }

void Window::set_min_size(std::optional<Size> s) {
  min_size_ = s;
  changed();
  if (s) set_size(frame_.w, frame_.h);
}

void Window::set_resizable(bool on) {
  if (resizable_ == on) return;
  resizable_ = on;
  changed();
}

void Window::show() {
  if (visible_) return;
  visible_ = true;
  changed();
}

void Window::hide() {
  if (!visible_) return;
  visible_ = false;
  bool had_focus = focused_;
  focused_ = false;
  changed();
  if (had_focus) dispatch(WindowEventKind::Unfocused);
}

void Window::set_focus() {
  if (!config_.focusable) return;
  if (focus_hook_) focus_hook_(*this);
  set_focused_state(true);
}

void Window::set_focused_state(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  changed();
  dispatch(focused ? WindowEventKind::Focused : WindowEventKind::Unfocused);
}

void Window::close() {
  if (dispatch(WindowEventKind::CloseRequested)) return;
  hide();
  dispatch(WindowEventKind::Destroyed);
}

void Window::set_always_on_top(bool on) {
  if (always_on_top_ == on) return;
  always_on_top_ = on;
  changed();
}

void Window::set_alpha(double a) {
  a = std::clamp(finite_or(a, 1.0), 0.0, 1.0);
  if (alpha_ == a) return;
  alpha_ = a;
  changed();
}

void Window::set_corner_radius(double r, bool continuous) {
  corner_radius_ = std::max(0.0, finite_or(r, 0.0));
  corner_continuous_ = continuous;
  changed();
}

void Window::set_appearance(std::optional<std::string> a) {
  if (appearance_ == a) return;
  appearance_ = std::move(a);
  changed();
  dispatch(WindowEventKind::ThemeChanged);
}

void Window::set_zoom_enabled(bool on) {
  zoom_enabled_ = on;
  changed();
}

void Window::set_traffic_lights(Point p) {
  if (traffic_lights_ && *traffic_lights_ == p) return;
  traffic_lights_ = p;
  changed();
}

Status Window::set_vibrancy(int material, std::optional<double> radius) {
  vibrancy_ = material;
  if (radius) corner_radius_ = *radius;
  changed();
  return {};
}

void Window::set_glass_view(bool on) {
  glass_view_ = on;
  changed();
}

bool Window::dispatch(WindowEventKind kind) {
  WindowEvent ev{kind};
  // Handlers may add handlers; iterate over a copy of the count.
  for (std::size_t i = 0; i < handlers_.size(); ++i) handlers_[i](ev);
  return ev.close_prevented;
}

boost::json::value Window::snapshot() const {
  boost::json::object o;
  o["label"] = config_.label;
  o["title"] = config_.title;
  o["url"] = config_.url;
  o["x"] = frame_.x;
  o["y"] = frame_.y;
  o["w"] = frame_.w;
  o["h"] = frame_.h;
  o["animated"] = frame_animated_;
  o["visible"] = visible_;
  o["focused"] = focused_;
  o["alwaysOnTop"] = always_on_top_;
  o["alpha"] = alpha_;
  o["cornerRadius"] = corner_radius_;
  o["decorations"] = config_.decorations;
  o["transparent"] = config_.transparent;
  o["shadow"] = config_.shadow;
  o["resizable"] = resizable_;
  o["closable"] = config_.closable;
  o["zoomEnabled"] = zoom_enabled_;
  o["appearance"] = appearance_ ? boost::json::value(*appearance_) : boost::json::value(nullptr);
  if (traffic_lights_) {
    o["trafficLights"] = boost::json::array{traffic_lights_->x, traffic_lights_->y};
  } else {
    o["trafficLights"] = nullptr;
  }
  o["vibrancy"] = vibrancy_ ? boost::json::value(*vibrancy_) : boost::json::value(nullptr);
  o["glass"] = glass_view_;
  return o;
}

}  // namespace vk::shell
