// The process from its entry to the running event loop: start order, the
// setup sequence and the two callbacks that live for the whole run.
#pragma once

#include <chrono>
#include <optional>

#include "common/result.h"
#include "shell/runtime.h"

namespace vk::core {

// The popup gets the native glass view (set once during setup).
bool popup_real_glass();

// Time of the last `launch_app`, on a monotonic clock.
using MonoClock = std::chrono::steady_clock;
void record_app_launch(MonoClock::time_point at = MonoClock::now());
std::optional<MonoClock::time_point> last_app_launch();
void reset_app_launch();  // tests

// Whether a re-open at `now` comes too soon after the last launch.
bool reopen_suppressed(std::optional<MonoClock::time_point> last_launch, MonoClock::time_point now);

Status setup_app(shell::App& app);
void handle_run_event(shell::App& app, shell::RunEvent ev);
void handle_main_window_event(shell::App& app, shell::Window& main, shell::WindowEvent& ev);

// Adds the plug-ins, the setup hook and the command handler to a shell.
void wire_runtime(shell::Runtime& rt);

}  // namespace vk::core
