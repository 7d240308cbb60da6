#include "builder/chrome.h"

#include <algorithm>
#include <array>

namespace vk::builder {

Status reveal_builder(shell::App& app) {
  app.set_activation_policy(shell::ActivationPolicy::Regular);
  auto* main = app.window("main");
  if (!main) return {};
  // A minimised builder must come out of the Dock before it can take focus.
  main->show();
  main->unminimize();
  main->set_focus();
  return {};
}

namespace {

using shell::WindowButton;
constexpr std::array<WindowButton, 3> kButtons{WindowButton::Close, WindowButton::Minimize, WindowButton::Zoom};

// The three buttons' frames, their spacing and their container; nothing when
// a button is missing or the close button sits in no container.
struct ButtonRow {
  std::array<shell::Rect, 3> frames;
  double spacing = 0;
  shell::Size container;
};

std::optional<ButtonRow> button_row(const shell::Window& window) {
  ButtonRow row;
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    auto f = window.button_frame(kButtons[i]);
    if (!f) return std::nullopt;
    row.frames[i] = *f;
  }
  const auto& close = row.frames[0];
  double gap = row.frames[1].x - close.x;
  // The buttons keep the distance the system gave them; when the minimise
  // button is not to the right of the close button, they sit 6 points apart.
  row.spacing = gap > 0 ? gap : close.w + 6;
  auto container = window.button_container(WindowButton::Close);
  if (!container) return std::nullopt;
  row.container = *container;
  return row;
}

}  // namespace

// Pins the buttons at (x, y) from the top-left corner of the title area, so
// that every later layout of the window keeps them there.
void constrain_traffic_lights(shell::Window& window, double x, double y) {
  auto row = button_row(window);
  if (!row) return;
  for (std::size_t i = 0; i < kButtons.size(); ++i) window.pin_button(kButtons[i], x + i * row->spacing, y);
}

// Moves the buttons to (x, y) from the top-left corner of the title area
// once; the window's next layout may put them back.
void position_traffic_lights(shell::Window& window, double x, double y) {
  auto row = button_row(window);
  if (!row) return;
  // The container counts y from its bottom edge.
  double flipped = std::max(0.0, row->container.h - y - row->frames[0].h);
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    window.set_button_origin(kButtons[i], {x + i * row->spacing, flipped});
  }
}

}  // namespace vk::builder
