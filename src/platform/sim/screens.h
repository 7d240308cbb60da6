// The simulated display side of macOS: three screens (the primary, one to its
// left and one above it), a desktop picture recorded in the system's
// wallpaper store, the on-screen window list, the mouse, and the Screen
// Recording permission, which starts not granted. Its state is mirrored into
// `.sim/screens.json` for the simulated screen-capture tool.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/screens.h"
#include "platform/sim/display_state.h"

namespace vk::sim {

class SimFiles;

struct WallpaperChoice {
  std::string name;      // "Lake at Dawn"
  std::string mac_path;  // "/Users/me/Pictures/Wallpapers/Lake at Dawn.png"
};

// The pictures the simulated machine comes with; the first of the system's
// is the system default, the first of the user's is the initial choice.
const std::vector<WallpaperChoice>& wallpaper_choices();
inline constexpr const char* kSystemDefaultPicture = "/System/Library/Desktop Pictures/Default Sunrise.png";

class SimScreens final : public platform::Screens {
 public:
  SimScreens(std::filesystem::path root, SimFiles& files);

  // Creates the pictures and the wallpaper store when missing and loads (or
  // writes) the state file.
  Status seed();

  // platform::Screens
  Result<std::vector<platform::ScreenInfo>> screens() override;
  std::optional<platform::ScreenInfo> main_screen() override;
  std::pair<double, double> mouse_location() override;
  std::vector<platform::WindowInfo> on_screen_windows() override;
  std::optional<std::string> desktop_image_url(const platform::ScreenInfo& screen) override;
  void on_wallpaper_changed(std::function<void()> fn) override;
  bool screen_capture_preflight() override;
  bool screen_capture_request() override;
  Status open_settings_pane(std::string_view url) override;

  // Controls of the simulated desktop (main thread).
  // Makes `mac_path` the desktop picture: rewrites the wallpaper store as the
  // system does and then tells the subscribers.
  Status set_wallpaper(const std::string& mac_path);
  void set_screen_recording(bool granted);
  // The user answered the prompt ("Deny" or "Open System Settings"): later
  // requests, in this run or the next, show no prompt.
  void answer_screen_recording_prompt();
  void set_mouse(double x, double y);          // AppKit space
  void set_main_screen(std::size_t index);
  // The program's own windows, front to back (top-left space).
  void set_app_windows(std::vector<SimWindow> windows);
  // Dialogs the desktop page shows: "screen-recording-request" and
  // "settings-pane" (detail: the pane's URL).
  void on_dialog(std::function<void(const std::string& kind, const std::string& detail)> fn);
  // Makes screens() fail, as a failed enumeration would (tests).
  void fail_enumeration(bool on);

  DisplayState state() const;

 private:
  void rebuild_windows_locked();
  void write_state_locked();

  std::filesystem::path root_;
  SimFiles& files_;
  mutable std::mutex mu_;
  DisplayState state_;
  std::vector<SimWindow> app_windows_;
  bool fail_enumeration_ = false;
  std::vector<std::function<void()>> wallpaper_subscribers_;
  std::function<void(const std::string&, const std::string&)> dialog_;
};

// Wallpaper-store bytes (binary property list) as the system writes them:
// the user's choice under "AllSpacesAndDisplays" and "Displays" (when
// `choice_url` is set) and the system default under "SystemDefault"; each
// choice's configuration is a binary property list inside a data value.
std::vector<std::uint8_t> wallpaper_store_bytes(const std::optional<std::string>& choice_url,
                                                const std::string& default_url);

// "file://" + the path, percent-encoded as the system writes file URLs.
std::string file_url(std::string_view path);

}  // namespace vk::sim
