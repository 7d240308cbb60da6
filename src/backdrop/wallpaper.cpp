/*
 * Locates the desktop wallpaper, captures it and reports its changes. find_desktop_wallpaper
 * searches the wallpaper store file first and falls back to asking the platform;
 * get_desktop_wallpaper turns that answer into a URL the pages can load, and
 * is_system_default_wallpaper only tests its text. capture_desktop_wallpaper takes another path:
 * it picks the wallpaper's window from the window list and has the capture tool photograph that
 * window alone.
 */
#include "backdrop/wallpaper.h"

#include "common/url.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "backdrop/capture_files.h"
#include "backdrop/wallpaper_store.h"
#include "backdrop/window_pick.h"
#include "common/log.h"
#include "platform/screens.h"

namespace fs = std::filesystem;

namespace vk::backdrop {

namespace {

// Prints a ready-made "[tag] text" line.
void print(const std::string& line) {
  // "[wallpaper-scan] text" is logged under the tag wallpaper-scan; a line without such a tag goes
  // under wallpaper whole.
  auto close = line.find("] ");
  if (line.starts_with("[") && close != std::string::npos) {
    log_line(std::string_view(line).substr(1, close - 1), std::string_view(line).substr(close + 2));
  } else {
    log_line("wallpaper", line);
  }
}

// nullopt means the file could not be opened. An empty file gives an empty vector, which the store
// parser turns down.
std::optional<std::vector<std::uint8_t>> read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string url_encode_path(std::string_view path) { return percent_encode_path(path); }

// The URL as the pages must load it: on macOS the macOS path is the file's
// path and the URL stays as it is; where the platform keeps macOS's files
// elsewhere (the simulated machine), the path is moved there. Either way the
// file is registered for the local-file route.
std::string page_url(shell::App& app, const std::string& url) {
  if (!url.starts_with("file://")) return url;
  std::string mac = percent_decode(std::string_view(url).substr(7));
  auto* files = app.platform().files;
  fs::path host = files ? files->host_path(mac) : fs::path(mac);
  app.allow_file(host);
  if (host.string() == mac) return url;
  return "file://" + url_encode_path(host.string());
}

}  // namespace

// The store can be read from any thread; only the fallback needs the main thread. An unreadable
// store, or one without a usable picture, is not an error and leads to the fallback.
Result<std::string> find_desktop_wallpaper(shell::App& app) {
  auto& p = app.platform();
  if (p.files) {
    if (auto bytes = read_bytes(p.files->home_dir() / kWallpaperStore)) {
      auto* files = p.files;
      auto hit = find_wallpaper_in_store(*bytes, [files](const std::string& mac) {
        std::error_code ec;
        (void)fs::status(files->host_path(mac), ec);
        // A missing file sets ec, and so does one whose status cannot be read; both count as
        // absent.
        return !ec;
      });
      if (hit) return *hit;
    }
  }
  if (!app.loop().on_main_thread()) return err("must run on main thread");
  if (!p.screens) return err("no main screen");
  auto main = p.screens->main_screen();
  if (!main) return err("no main screen");
  auto url = p.screens->desktop_image_url(*main);
  if (!url) return err("no wallpaper url");
  return *url;
}

Result<std::string> get_desktop_wallpaper(shell::App& app) {
  auto url = VK_TRY(find_desktop_wallpaper(app));
  return page_url(app, url);
}

Result<std::string> capture_desktop_wallpaper(shell::App& app) {
  auto& p = app.platform();
  std::vector<platform::WindowInfo> windows;
  // Without screens the list stays empty and the picker decides on that.
  if (p.screens) windows = p.screens->on_screen_windows();
  auto pick = pick_wallpaper_window(windows);
  for (const auto& line : pick.log) print(line);
  if (!pick.number) {
    log_line("wallpaper", "no wallpaper window found; refusing full-screen fallback");
    return err("wallpaper window not found");
  }
  log_line("wallpaper-scan", "chosen wallpaper window id=" + std::to_string(*pick.number));

  static const CaptureTexts kTexts{"screencapture -l exited with ", "read window capture failed: ",
                                   "window capture produced an empty file"};
  fs::path tmp = p.files->temp_dir();
  // The window number is joined to its option as one argument, "-l42" for window 42.
  auto bytes = run_capture_tool(*p.tools, {"-l" + std::to_string(*pick.number), "-x", "-o", "-t", "png"},
                                tmp, kTexts);
  if (!bytes) {
    log_line("wallpaper", "window capture failed (" + bytes.error() + "); refusing full-screen fallback");
    return err("wallpaper window capture failed: " + bytes.error());
  }
  // Replaces the previous wallpaper capture: the name test makes store_capture remove other
  // wallpaper pictures and leave backdrop ones alone.
  auto path = VK_TRY(store_capture(tmp, kWallpaperPrefix, *bytes, is_wallpaper_capture_name,
                                   "write capture failed: "));
  app.allow_file(path);
  return plain_file_url(path);
}

bool is_system_default_url(std::string_view url) {
  std::string lower = lower_case(url);
  if (lower.find("/wallpapers/") == std::string::npos && lower.find("/desktop pictures/") == std::string::npos)
    return false;
  // Always found, since both folder texts tested above contain a slash.
  auto slash = lower.rfind('/');
  std::string_view last = std::string_view(lower).substr(slash + 1);
  return last.size() >= 7 && last.starts_with("default") && last.find("dark") == std::string_view::npos;
}

Result<bool> is_system_default_wallpaper(shell::App& app) {
  auto url = find_desktop_wallpaper(app);
  // A wallpaper that cannot be found answers false, so callers get no error from this command.
  if (!url) return false;
  return is_system_default_url(*url);
}

void install_wallpaper_observer(shell::App& app) {
  auto* screens = app.platform().screens;
  if (!screens) return;
  // The callback keeps a reference to the application, which must therefore outlive the
  // registration.
  screens->on_wallpaper_changed([&app] { app.emit(kWallpaperChangedEvent, nullptr); });
}

}  // namespace vk::backdrop
