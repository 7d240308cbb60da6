/*
 * Holds the pointer, button, trust and Dock items that the simulation sets and the program samples
 * through the Input interface. One mutex guards all of these, so setters and readers may run on
 * different threads.
 */
#include "platform/sim/input.h"

#include "platform/sim/sim_state.h"

namespace vk::sim {

bool SimInput::left_button_down() {
  std::lock_guard lock(mu_);
  bool down = down_ || unseen_press_;
  unseen_press_ = false;
  return down;
}

std::optional<platform::PointF> SimInput::pointer_location() {
  std::lock_guard lock(mu_);
  return at_;
}

platform::RectF SimInput::main_display_bounds() { return {0, 0, kScreenWidth, kScreenHeight}; }

bool SimInput::accessibility_trusted(bool prompt) {
  std::lock_guard lock(mu_);
  if (prompt && !trusted_) ++prompts_;
  return trusted_;
}

std::vector<platform::AxDockItem> SimInput::dock_list_items(int pid) {
  int dock_pid = -1;
  // The process list is read before the lock is taken, which keeps the other calls from waiting on
  // it. With no Dock running, the pid stays at -1.
  for (const auto& p : state::read_processes(root_)) {
    if (p.name == "Dock") dock_pid = p.pid;
  }
  std::lock_guard lock(mu_);
  if (pid != dock_pid) return {};
  return items_;
}

void SimInput::set_pointer(double x, double y) {
  std::lock_guard lock(mu_);
  at_ = {x, y};
}

void SimInput::set_button(bool down) {
  std::lock_guard lock(mu_);
  // Only a change from up to down counts as a press, so repeated "down" reports do not add
  // another.
  if (down && !down_) unseen_press_ = true;
  down_ = down;
}

void SimInput::set_trusted(bool trusted) {
  std::lock_guard lock(mu_);
  trusted_ = trusted;
}

int SimInput::prompts() const {
  std::lock_guard lock(mu_);
  return prompts_;
}

void SimInput::set_dock_items(std::vector<platform::AxDockItem> items) {
  std::lock_guard lock(mu_);
  items_ = std::move(items);
}

}  // namespace vk::sim
