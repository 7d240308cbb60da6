// The simulated pointer and Accessibility: the desktop page reports mouse
// presses and the Dock tiles' frames ("sim:" commands); the main display is
// the page's 1440 x 900 screen.
#pragma once

#include <filesystem>
#include <mutex>

#include "platform/input.h"

namespace vk::sim {

inline constexpr double kScreenWidth = 1440, kScreenHeight = 900;

class SimInput final : public platform::Input {
 public:
  explicit SimInput(std::filesystem::path root) : root_(std::move(root)) {}

  // A press that was released before anyone sampled the button still reads
  // as down once: the page's clicks arrive as two messages that can fall
  // within one sampling period.
  bool left_button_down() override;
  std::optional<platform::PointF> pointer_location() override;
  platform::RectF main_display_bounds() override;
  bool accessibility_trusted(bool prompt) override;
  // The items the page reported, when `pid` is the simulated Dock's.
  std::vector<platform::AxDockItem> dock_list_items(int pid) override;

  // The simulation's side.
  void set_pointer(double x, double y);
  void set_button(bool down);
  void set_trusted(bool trusted);
  int prompts() const;
  void set_dock_items(std::vector<platform::AxDockItem> items);

 private:
  std::filesystem::path root_;
  mutable std::mutex mu_;
  bool down_ = false;
  bool unseen_press_ = false;
  platform::PointF at_{kScreenWidth / 2, kScreenHeight / 2};
  bool trusted_ = false;
  int prompts_ = 0;
  std::vector<platform::AxDockItem> items_;
};

}  // namespace vk::sim
