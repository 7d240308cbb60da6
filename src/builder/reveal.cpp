#include "builder/chrome.h"

namespace vk::builder {

Status reveal_builder(shell::App& app) {
  app.set_activation_policy(shell::ActivationPolicy::Regular);
  auto* main = app.window("main");
  if (!main) return {};
  main->show();
  main->set_focus();
  return {};
}

// The buttons sit at (x, y) from the top-left corner of the title area.
void constrain_traffic_lights(shell::Window& window, double x, double y) {
  window.set_traffic_lights({x, y});
}

void position_traffic_lights(shell::Window& window, double x, double y) {
  window.set_traffic_lights({x, y});
}

}  // namespace vk::builder
