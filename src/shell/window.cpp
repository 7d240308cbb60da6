/*
 * Holds the state of one window and tells the outside about each change in two ways: the change
 * hook, so the window can be redrawn, and events to the registered handlers. Setters store the new
 * state first, then call changed(), then dispatch, so hooks and handlers read finished values.
 * Position and size changes all pass through apply_frame(), which applies the limits. Button
 * frames count y upwards from the bottom of the title bar, while pins, insets and the snapshot
 * count down from the top, so several methods convert between the two.
 */
#include "shell/window.h"

#include <algorithm>
#include <boost/json.hpp>
#include <cmath>

namespace vk::shell {

// The initialisers read config_, not config, which has been moved from by then. This relies on
// config_ being declared first.
Window::Window(WindowConfig config, std::string token)
    : config_(std::move(config)),
      token_(std::move(token)),
      min_size_(config_.min_size),
      resizable_(config_.resizable),
      always_on_top_(config_.always_on_top),
      zoom_enabled_(config_.maximizable) {
  frame_ = Rect{0, 0, config_.size.w, config_.size.h};
  for (auto& b : buttons_) b.present = config_.decorations;
  layout_buttons();
}

// The buttons' own size and spacing, and the standard title bar they sit in
// when the configuration gives them no inset of its own.
namespace {
constexpr double kButtonW = 14, kButtonH = 16, kButtonSpacing = 20;
constexpr double kTitleBarH = 28, kStandardInsetX = 7;
}  // namespace

double Window::button_container_height() const {
  // A configured inset makes the title bar tall enough to hold the buttons
  // at that depth.
  if (config_.traffic_lights) return std::max(0.0, config_.traffic_lights->y) + kButtonH;
  return kTitleBarH;
}

// Without an inset the buttons start at x = 7, 27 and 47, with their tops 6 points down. The flip
// to upward y gives 28 - 6 - 16 = 6. An origin set by set_button_origin() is lost here, while a
// pin is applied again.
void Window::layout_buttons() {
  Point home = config_.traffic_lights.value_or(Point{kStandardInsetX, (kTitleBarH - kButtonH) / 2});
  double h = button_container_height();
  for (int i = 0; i < kWindowButtonCount; ++i) {
    auto& b = buttons_[i];
    Point top_left = b.pin ? *b.pin : Point{home.x + i * kButtonSpacing, home.y};
    double bw = b.frame.w > 0 ? b.frame.w : kButtonW;
    double bh = b.frame.h > 0 ? b.frame.h : kButtonH;
    b.frame = Rect{top_left.x, h - top_left.y - bh, bw, bh};
  }
}

std::optional<Rect> Window::button_frame(WindowButton b) const {
  const auto& btn = buttons_[static_cast<int>(b)];
  if (!btn.present) return std::nullopt;
  return btn.frame;
}

std::optional<Size> Window::button_container(WindowButton b) const {
  const auto& btn = buttons_[static_cast<int>(b)];
  if (!btn.present || !btn.in_container) return std::nullopt;
  return Size{frame_.w, button_container_height()};
}

void Window::set_button_origin(WindowButton b, Point origin) {
  auto& btn = buttons_[static_cast<int>(b)];
  if (!btn.present) return;
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) return;
  // An unchanged origin does not call the change hook.
  if (btn.frame.x == origin.x && btn.frame.y == origin.y) return;
  btn.frame.x = origin.x;
  btn.frame.y = origin.y;
  changed();
}

void Window::pin_button(WindowButton b, double left, double top) {
  auto& btn = buttons_[static_cast<int>(b)];
  if (!btn.present || !btn.in_container) return;
  if (!std::isfinite(left) || !std::isfinite(top)) return;
  // Kept so that layout_buttons() can repeat the placement. In a 28 point title bar, a 16 point
  // button pinned at top 10 gets y = 28 - 10 - 16 = 2.
  btn.pin = Point{left, top};
  // Constraints take effect at once.
  btn.frame.x = left;
  btn.frame.y = button_container_height() - top - btn.frame.h;
  changed();
}

bool Window::button_pinned(WindowButton b) const { return buttons_[static_cast<int>(b)].pin.has_value(); }

void Window::remove_button(WindowButton b) {
  // Replaces the whole record, pin included. Later layouts still compute a frame for it, but the
  // getters check present first.
  buttons_[static_cast<int>(b)] = Button{.present = false};
  changed();
}

void Window::detach_button(WindowButton b) {
  auto& btn = buttons_[static_cast<int>(b)];
  btn.in_container = false;
  btn.pin.reset();  // its constraints went with the container
  changed();
}

std::optional<Point> Window::traffic_lights() const {
  const auto& close = buttons_[static_cast<int>(WindowButton::Close)];
  if (!close.present || !close.in_container) return std::nullopt;
  // Undoes the flip in layout_buttons(), turning the button's lower edge back into a distance from
  // the top.
  return Point{close.frame.x, button_container_height() - close.frame.y - close.frame.h};
}

void Window::changed() {
  if (change_hook_) change_hook_();
}

static double finite_or(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

void Window::set_frame(Rect r) { apply_frame(r, false); }
void Window::set_frame_animated(Rect r) { apply_frame(r, true); }

void Window::apply_frame(Rect r, bool animated) {
  // A non-finite coordinate keeps its current value, so one bad number does not spoil the others.
  Rect next{finite_or(r.x, frame_.x), finite_or(r.y, frame_.y), finite_or(r.w, frame_.w),
            finite_or(r.h, frame_.h)};
  next.w = std::max(next.w, 0.0);
  next.h = std::max(next.h, 0.0);
  if (min_size_) {
    next.w = std::max(next.w, min_size_->w);
    next.h = std::max(next.h, min_size_->h);
  }
  // Compared after the limits are applied. A window already at its 400 by 300 minimum that is
  // asked for 100 by 100 changes nothing and raises no event.
  bool resized = next.w != frame_.w || next.h != frame_.h;
  bool moved = next.x != frame_.x || next.y != frame_.y;
  if (!resized && !moved) return;
  frame_ = next;
  // Tells how the last real change was made; a request that changes nothing leaves it alone.
  frame_animated_ = animated;
  // The container's width and the buttons' places must be current before the hook and handlers
  // look at them. A plain move leaves the buttons where they are.
  if (resized) layout_buttons();
  changed();
  if (resized) dispatch(WindowEventKind::Resized);
  if (moved) dispatch(WindowEventKind::Moved);
}

void Window::set_position(double x, double y) { set_frame({x, y, frame_.w, frame_.h}); }
void Window::set_size(double w, double h) { set_frame({frame_.x, frame_.y, w, h}); }

void Window::set_min_size(std::optional<Size> s) {
  min_size_ = s;
  changed();
  // Passes the current size through the limits again: 800 by 600 under a minimum of 900 by 500
  // becomes 900 by 600.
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
  // A minimised window is still off the screen, so Shown waits for unminimize().
  if (!minimized_) dispatch(WindowEventKind::Shown);
}

void Window::hide() {
  if (!visible_) return;
  visible_ = false;
  // Focus is cleared together with visibility, so the hook runs once and both events see the final
  // state. Unfocused comes before Hidden.
  bool had_focus = focused_;
  focused_ = false;
  changed();
  if (had_focus) dispatch(WindowEventKind::Unfocused);
  if (!minimized_) dispatch(WindowEventKind::Hidden);
}

void Window::minimize() {
  if (minimized_) return;
  minimized_ = true;
  bool had_focus = focused_;
  focused_ = false;
  changed();
  if (had_focus) dispatch(WindowEventKind::Unfocused);
  // visible_ stays true in the Dock, which lets unminimize() know whether to raise Shown.
  if (visible_) dispatch(WindowEventKind::Hidden);
}

void Window::unminimize() {
  if (!minimized_) return;
  minimized_ = false;
  changed();
  if (visible_) dispatch(WindowEventKind::Shown);
}

void Window::set_focus() {
  if (!config_.focusable || minimized_) return;
  // The hook runs first so the owner can take focus from another window before this one reports
  // Focused. It runs even if this window has focus already; set_focused_state() then ignores the
  // repeat.
  if (focus_hook_) focus_hook_(*this);
  set_focused_state(true);
}

void Window::set_focused_state(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  // Gaining focus puts moved buttons back in their own spots; losing it does not.
  if (focused) layout_buttons();
  changed();
  dispatch(focused ? WindowEventKind::Focused : WindowEventKind::Unfocused);
}

void Window::close() {
  // A handler can keep the window open by setting close_prevented. Otherwise hide() raises any
  // Unfocused and Hidden events before Destroyed. The object itself is not deleted here.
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
  // Non-finite values are replaced before the clamp, since std::clamp would let NaN through. They
  // become 1, fully opaque.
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
  layout_buttons();
  changed();
  dispatch(WindowEventKind::ThemeChanged);
}

void Window::set_zoom_enabled(bool on) {
  zoom_enabled_ = on;
  changed();
}

Status Window::set_vibrancy(int material, std::optional<double> radius) {
  vibrancy_ = material;
  // Without a radius the earlier corner radius stays.
  if (radius) corner_radius_ = *radius;
  changed();
  return {};
}

void Window::set_glass_view(bool on) {
  glass_view_ = on;
  changed();
}

bool Window::dispatch(WindowEventKind kind) {
  // All handlers share this one event, in the order they were added, so close() sees what they
  // left in close_prevented.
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
  o["minimized"] = minimized_;
  o["focused"] = focused_;
  o["alwaysOnTop"] = always_on_top_;
  o["alpha"] = alpha_;
  o["cornerRadius"] = corner_radius_;
  o["decorations"] = config_.decorations;
  o["transparent"] = config_.transparent;
  o["shadow"] = config_.shadow;
  // Taken from the live field, since set_resizable() does not touch config_. The same goes for the
  // minimum size, zoom and always-on-top.
  o["resizable"] = resizable_;
  o["minSize"] = min_size_ ? boost::json::value(boost::json::object{{"w", min_size_->w}, {"h", min_size_->h}})
                           : boost::json::value(nullptr);
  o["closable"] = config_.closable;
  o["zoomEnabled"] = zoom_enabled_;
  o["minimizable"] = config_.minimizable;
  o["appearance"] = appearance_ ? boost::json::value(*appearance_) : boost::json::value(nullptr);
  if (auto tl = traffic_lights()) {
    o["trafficLights"] = boost::json::array{tl->x, tl->y};
  } else {
    o["trafficLights"] = nullptr;
  }
  // The buttons as the desktop draws them: top-left corners from the
  // window's top-left corner (the container spans the top of the window).
  static constexpr const char* kNames[] = {"close", "minimize", "zoom"};
  boost::json::array buttons;
  for (int i = 0; i < kWindowButtonCount; ++i) {
    const auto& b = buttons_[i];
    // Missing or detached buttons are left out, so the array may be shorter than three. Readers
    // must go by kind, not by index.
    if (!b.present || !b.in_container) continue;
    buttons.push_back(boost::json::object{{"kind", kNames[i]},
                                          {"x", b.frame.x},
                                          {"y", button_container_height() - b.frame.y - b.frame.h},
                                          {"w", b.frame.w},
                                          {"h", b.frame.h}});
  }
  o["buttons"] = std::move(buttons);
  o["vibrancy"] = vibrancy_ ? boost::json::value(*vibrancy_) : boost::json::value(nullptr);
  o["glass"] = glass_view_;
  return o;
}

}  // namespace vk::shell
