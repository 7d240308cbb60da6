// Capture of the screen behind the popup ("windows" glass mode) and the
// Screen Recording permission.
//
// Contract for the popup controller (all calls on the main thread):
// - backdrop_capture_on(app): whether the glass mode is "windows".
// - screen_capture_access(app): whether Screen Recording is granted; when it
//   is not, the first call of the run asks the system once (later calls stay
//   silent). The controller calls this before capture_popup_backdrop_async
//   when it opens a popup.
// - capture_popup_backdrop_async(app): returns at once. Does nothing while
//   the mode is off; without access it asks once (as above) and captures
//   nothing. Otherwise it records the capture's origin and queues a capture
//   of the whole screen under the mouse. One worker thread runs the captures
//   in order; requests that arrive while one runs replace each other (only
//   the newest waits). A finished picture is stored in the temporary folder,
//   made loadable by the pages (app.allow_file) and sent to every page as
//   `vellumkite://popup-backdrop` with the payload "file://" + its path.
//   A picture is never delivered after a newer one, and an older picture is
//   dropped when a newer capture of another region has started since.
// - backdrop_origin(app): the top-left corner (top-left-origin global points)
//   of the region of the latest capture started; (0, 0) for a capture without
//   a region and after the mode was switched off. The popup's frame event is
//   reported relative to it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/screens.h"
#include "shell/app.h"

namespace vk::backdrop {

inline constexpr const char* kScreenRecordingPane =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";
inline constexpr const char* kPopupBackdropEvent = "vellumkite://popup-backdrop";

struct BackdropOrigin {
  double x = 0, y = 0;
  bool operator==(const BackdropOrigin&) const = default;
};

// Commands.
Status set_backdrop_capture(shell::App& app, bool enabled);
Result<bool> request_screen_recording(shell::App& app);
Result<bool> permission_screen_recording(shell::App& app);
Status open_settings_screen_recording(shell::App& app);

// For the popup controller (see above).
bool backdrop_capture_on(shell::App& app);
BackdropOrigin backdrop_origin(shell::App& app);
bool screen_capture_access(shell::App& app);
void capture_popup_backdrop_async(shell::App& app);

// Steps of a capture, usable from any thread.
// "x,y,w,h", each rounded to a whole number ("-1920,-180,1920,1080").
std::string region_text(double x, double y, double w, double h);
Result<std::vector<std::uint8_t>> screencapture_region(const platform::Platform& p, double x, double y,
                                                      double w, double h);
Result<std::vector<std::uint8_t>> screencapture_fullscreen(const platform::Platform& p);
// Stores the picture as vellumkite-backdrop-<hash>.png in the temporary
// folder, removes earlier ones, answers the path.
Result<std::filesystem::path> finalize_backdrop(const platform::Platform& p,
                                                std::span<const std::uint8_t> bytes);

// Waits until the capture worker is idle (tests and shutdown); true when it
// became idle within `timeout_ms`.
bool wait_backdrop_idle(shell::App& app, int timeout_ms);

}  // namespace vk::backdrop
