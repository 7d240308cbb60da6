// The shell's model of one native window. Everything the program does to a
// window goes through here; the platform side (on this machine the simulated
// desktop page) draws the model and reports the user's actions back as events.
//
// Threading: main thread only.
#pragma once

#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace vk::shell {

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;  // logical points, top-left origin
  bool operator==(const Rect&) const = default;
};

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double w = 0, h = 0;
  bool operator==(const Size&) const = default;
};

// The standard buttons of a titled window, left to right.
enum class WindowButton { Close = 0, Minimize = 1, Zoom = 2 };
inline constexpr int kWindowButtonCount = 3;

// A window as the built-in configuration describes it.
struct WindowConfig {
  std::string label;
  std::string url;  // a page of the embedded front end, or an outside URL
  std::string title;
  Size size;
  std::optional<Size> min_size;
  bool centered = false;
  bool visible = false;
  bool focused = true;
  bool focusable = true;
  bool decorations = true;
  bool title_bar_overlay = false;
  bool hidden_title = false;
  std::optional<Point> traffic_lights;
  bool transparent = false;
  bool shadow = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool accept_first_mouse = false;
  std::optional<bool> background_throttling;  // nullopt: the shell's default
};

enum class WindowEventKind {
  CloseRequested,
  Resized,
  Moved,
  ScaleFactorChanged,
  ThemeChanged,
  Focused,
  Unfocused,
  Shown,   // the window became visible (shown, or brought back from the Dock while shown)
  Hidden,  // the window stopped being visible (hidden or minimised)
  Destroyed,
  DragDrop,
};

struct WindowEvent {
  WindowEventKind kind;
  bool close_prevented = false;  // a CloseRequested handler sets this
};

class Window {
 public:
  using EventHandler = std::function<void(WindowEvent&)>;
  using ChangeHook = std::function<void()>;

  Window(WindowConfig config, std::string token);

  const std::string& label() const { return config_.label; }
  const WindowConfig& config() const { return config_; }
  // The page token that binds a bridge connection to this window.
  const std::string& token() const { return token_; }

  Rect frame() const { return frame_; }
  void set_frame(Rect r);
  // As set_frame, drawn as an animated change.
  void set_frame_animated(Rect r);
  bool frame_animated() const { return frame_animated_; }
  void set_position(double x, double y);
  void set_size(double w, double h);
  std::optional<Size> min_size() const { return min_size_; }
  void set_min_size(std::optional<Size> s);
  bool resizable() const { return resizable_; }
  void set_resizable(bool on);

  bool visible() const { return visible_; }
  void show();
  void hide();
  // A minimised window sits in the Dock: it stays shown but is off the
  // screen, loses key focus and cannot take it until it is restored.
  bool minimized() const { return minimized_; }
  // Whether the user may send the window to the Dock (its minimise button works).
  bool minimizable() const { return config_.minimizable; }
  void minimize();
  void unminimize();
  bool focused() const { return focused_; }
  // Gives the window key focus; the previously focused window loses it.
  // Nothing happens while the window is minimised.
  void set_focus();
  void set_focused_state(bool focused);  // the platform reports focus changes
  void close();                          // a close request, as from the close button

  bool always_on_top() const { return always_on_top_; }
  void set_always_on_top(bool on);
  double alpha() const { return alpha_; }
  void set_alpha(double a);
  double corner_radius() const { return corner_radius_; }
  bool corner_continuous() const { return corner_continuous_; }
  void set_corner_radius(double r, bool continuous);
  // "dark", "light" or nullopt (follow the system).
  const std::optional<std::string>& appearance() const { return appearance_; }
  void set_appearance(std::optional<std::string> a);
  bool zoom_enabled() const { return zoom_enabled_; }
  void set_zoom_enabled(bool on);
  // --- The standard window buttons ---------------------------------------
  // A button's frame is in the coordinates of its container, the title-bar
  // view across the top of the window: points, origin at the container's
  // bottom-left corner, y growing upwards. Windows without decorations have
  // no buttons. The window lays the buttons out again (back to its own spot
  // for them) on every resize, appearance change and focus gain; a button
  // pinned by constraints is laid out where they say instead.
  //
  // The button's frame; nullopt when the window has no such button.
  std::optional<Rect> button_frame(WindowButton b) const;
  // The size of the button's container; nullopt when the window has no such
  // button or the button is in no container.
  std::optional<Size> button_container(WindowButton b) const;
  // Moves the button (its frame's origin, container coordinates) until the
  // next layout. Nothing when the window has no such button.
  void set_button_origin(WindowButton b, Point origin);
  // Pins the button's left edge at `left` and its top edge at `top` points
  // from the container's top-left corner, now and at every later layout.
  void pin_button(WindowButton b, double left, double top);
  bool button_pinned(WindowButton b) const;
  // The simulator's side: a button taken off the window, or out of its
  // container.
  void remove_button(WindowButton b);
  void detach_button(WindowButton b);
  // Where the close button's top-left corner is, from the top-left corner of
  // the title area; nullopt without a close button in a container.
  std::optional<Point> traffic_lights() const;
  double scale_factor() const { return scale_factor_; }

  // Visual-effect view behind the content: material number (AppKit's
  // NSVisualEffectMaterial), or the native glass view.
  std::optional<int> vibrancy() const { return vibrancy_; }
  Status set_vibrancy(int material, std::optional<double> radius);
  bool glass_view() const { return glass_view_; }
  void set_glass_view(bool on);

  void on_event(EventHandler h) { handlers_.push_back(std::move(h)); }
  // Delivers an event to the handlers; answers whether a close was prevented.
  bool dispatch(WindowEventKind kind);

  // Called after every change of the model (the desktop page redraws).
  void set_change_hook(ChangeHook hook) { change_hook_ = std::move(hook); }
  // Called with focus changes so the owner can keep one key window.
  void set_focus_hook(std::function<void(Window&)> hook) { focus_hook_ = std::move(hook); }

  boost::json::value snapshot() const;

 private:
  struct Button {
    bool present = true;
    bool in_container = true;
    Rect frame;
    std::optional<Point> pin;  // left, top from the container's top-left
  };
  void changed();
  void apply_frame(Rect r, bool animated);
  double button_container_height() const;
  // Puts every button back at the window's own spot, or where its pin says.
  void layout_buttons();

  WindowConfig config_;
  std::string token_;
  Rect frame_;
  bool frame_animated_ = false;
  std::optional<Size> min_size_;
  bool resizable_;
  bool visible_ = false;
  bool minimized_ = false;
  bool focused_ = false;
  bool always_on_top_;
  double alpha_ = 1.0;
  double corner_radius_ = 0;
  bool corner_continuous_ = false;
  std::optional<std::string> appearance_;
  bool zoom_enabled_;
  Button buttons_[kWindowButtonCount];
  double scale_factor_ = 2.0;
  std::optional<int> vibrancy_;
  bool glass_view_ = false;
  std::vector<EventHandler> handlers_;
  ChangeHook change_hook_;
  std::function<void(Window&)> focus_hook_;
};

}  // namespace vk::shell
