/*
 * Keeps a simulated desktop in one DisplayState guarded by mu_, and mirrors it to a JSON file and
 * a wallpaper property list on disk. The constructor fills in defaults in memory; seed() then
 * creates missing files and loads a saved state over those defaults. The setters change the state
 * under the lock and, where it is part of the mirror, write it out before releasing it. Callbacks
 * are copied under the lock and called after it is released, so they may call back into the
 * object.
 */
#include "platform/sim/screens.h"

#include "common/url.h"

#include <plist/plist.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "platform/sim/png.h"
#include "platform/sim/world.h"

namespace fs = std::filesystem;

namespace vk::sim {

namespace {

// Relative to the simulated home directory; seed() creates this file and set_wallpaper() replaces
// it.
constexpr const char* kStore = "Library/Application Support/com.apple.wallpaper/Store/Index.plist";

// The colours are the start, middle and end of the diagonal gradient.
struct PictureSeed {
  WallpaperChoice choice;
  Rgb a, b, c;
};

// seed() creates a file for each entry, so the paths in kInitialChoice and kSystemDefaultPicture
// must stay in this table or the store would name pictures that were never generated.
const std::vector<PictureSeed>& picture_seeds() {
  static const std::vector<PictureSeed> seeds = {
      {{"Default Sunrise", kSystemDefaultPicture}, {0x2c, 0x5e, 0x8f}, {0x6a, 0x4c, 0x93}, {0xd9, 0x7a, 0x5b}},
      {{"Dark Tide", "/System/Library/Desktop Pictures/Dark Tide.png"},
       {0x0b, 0x13, 0x2b}, {0x1c, 0x25, 0x41}, {0x3a, 0x50, 0x6b}},
      {{"Lake at Dawn", "/Users/me/Pictures/Wallpapers/Lake at Dawn.png"},
       {0x1d, 0x4e, 0x5f}, {0x7f, 0xb6, 0xc2}, {0xf2, 0xc1, 0x8d}},
      {{"Île Verte", "/Users/me/Pictures/Wallpapers/Île Verte.png"},
       {0x13, 0x3a, 0x1b}, {0x4c, 0x8c, 0x4a}, {0xc8, 0xe6, 0x9c}},
  };
  return seeds;
}

// The generated pictures, made once per process (every simulated machine
// gets the same ones).
std::vector<std::uint8_t> picture_bytes(const PictureSeed& s) {
  // Held while encoding too, so two threads asking for the same picture do not both generate it.
  static std::mutex mu;
  static std::map<std::string, std::vector<std::uint8_t>> made;
  std::lock_guard lock(mu);
  auto it = made.find(s.choice.mac_path);
  if (it != made.end()) return it->second;
  auto png = encode_png(gradient_image(640, 400, s.a, s.b, s.c));
  // A failure is not cached: the next call tries again, and the caller sees an empty vector.
  if (!png) return {};
  return made[s.choice.mac_path] = std::move(*png);
}

const char* kInitialChoice = "/Users/me/Pictures/Wallpapers/Lake at Dawn.png";

// Frames and visible areas are x, y, width, height with y growing upwards: the third screen starts
// at y = 900, on top of the 900-high first one. The first visible area leaves 78 at the bottom for
// the Dock and 900 - 78 - 798 = 24 at the top for the menu bar; the other two lose only the 24.
DisplayState default_state() {
  DisplayState s;
  s.screens = {
      {"Built-in Retina Display", {0, 0, 1440, 900}, {0, 78, 1440, 798}},
      {"Studio Display", {-1920, 0, 1920, 1080}, {-1920, 0, 1920, 1056}},
      {"Sidecar Display", {208, 900, 1024, 768}, {208, 900, 1024, 744}},
  };
  s.wallpaper = kInitialChoice;
  return s;
}

// Writes a sibling temporary file and renames it over the target, so a reader that opens the path
// during the write still gets the previous content. The error of create_directories is not checked
// here, because opening the temporary file then fails and is reported.
Status write_bytes(const fs::path& p, std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  fs::path tmp = p;
  tmp += ".tmp";
  {
    // The inner block closes the stream, which flushes it, before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return err("cannot write " + p.string());
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return err("cannot write " + p.string());
  }
  fs::rename(tmp, p, ec);
  if (ec) return err("cannot write " + p.string() + ": " + ec.message());
  return {};
}

// The library allocates the buffer, which is freed here after copying; the node itself still
// belongs to the caller.
std::vector<std::uint8_t> to_binary(plist_t p) {
  char* data = nullptr;
  uint32_t len = 0;
  plist_to_bin(p, &data, &len);
  std::vector<std::uint8_t> out(data, data + len);
  std::free(data);
  return out;
}

// One "Desktop" entry with its choice, as the store keeps it.
plist_t desktop_entry(const std::string& url) {
  plist_t config = plist_new_dict();
  plist_dict_set_item(config, "placement", plist_new_uint(1));
  plist_dict_set_item(config, "type", plist_new_string("imageFile"));
  plist_t u = plist_new_dict();
  plist_dict_set_item(u, "relative", plist_new_string(url.c_str()));
  plist_dict_set_item(config, "url", u);
  plist_t values = plist_new_dict();
  plist_dict_set_item(values, "x", plist_new_real(0.5));
  plist_dict_set_item(config, "values", values);
  // The configuration is embedded as serialised bytes, not as child nodes, so its tree never gets
  // a parent and must be freed here. The nodes below are handed to their containers, which then
  // own them; the returned holder has no parent until the caller attaches it.
  auto blob = to_binary(config);
  plist_free(config);

  plist_t choice = plist_new_dict();
  plist_dict_set_item(choice, "Configuration",
                      plist_new_data(reinterpret_cast<const char*>(blob.data()), blob.size()));
  plist_dict_set_item(choice, "Files", plist_new_array());
  plist_dict_set_item(choice, "Provider", plist_new_string("com.apple.wallpaper.choice.image"));
  plist_t choices = plist_new_array();
  plist_array_append_item(choices, choice);
  plist_t content = plist_new_dict();
  plist_dict_set_item(content, "Choices", choices);
  plist_dict_set_item(content, "Shuffle", plist_new_string("$null"));

  // Property list dates count seconds from the start of 2001, system_clock from 1970; the constant
  // is the distance between them. A Unix time of 978307260 becomes 60.
  auto since_2001 = std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count() - 978307200;
  plist_t desktop = plist_new_dict();
  plist_dict_set_item(desktop, "Content", content);
  plist_dict_set_item(desktop, "LastSet", plist_new_date(static_cast<int32_t>(since_2001), 0));
  plist_dict_set_item(desktop, "LastUse", plist_new_date(static_cast<int32_t>(since_2001), 0));
  plist_t holder = plist_new_dict();
  plist_dict_set_item(holder, "Desktop", desktop);
  plist_dict_set_item(holder, "Type", plist_new_string("individual"));
  return holder;
}

// Eight bytes fit exactly: "#", six hex digits and the terminator, as in "#f4f4f6".
std::string hex_color(Rgb c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

}  // namespace

// Derived from the seeds, so the offered choices and the generated files cannot drift apart.
const std::vector<WallpaperChoice>& wallpaper_choices() {
  static const std::vector<WallpaperChoice> list = [] {
    std::vector<WallpaperChoice> out;
    for (const auto& s : picture_seeds()) out.push_back(s.choice);
    return out;
  }();
  return list;
}

std::string file_url(std::string_view path) { return "file://" + percent_encode_path(path); }

std::vector<std::uint8_t> wallpaper_store_bytes(const std::optional<std::string>& choice_url,
                                                const std::string& default_url) {
  plist_t root = plist_new_dict();
  if (choice_url) {
    plist_dict_set_item(root, "AllSpacesAndDisplays", desktop_entry(*choice_url));
    plist_t displays = plist_new_dict();
    // A second entry is built instead of reusing the first, because a node can have only one
    // parent and freeing the root would otherwise release it twice.
    plist_dict_set_item(displays, "Main", desktop_entry(*choice_url));
    plist_dict_set_item(root, "Displays", displays);
    plist_dict_set_item(root, "Spaces", plist_new_dict());
  }
  plist_dict_set_item(root, "SystemDefault", desktop_entry(default_url));
  auto out = to_binary(root);
  plist_free(root);
  return out;
}

// Touches no files. The window list is built without taking mu_, since no other thread can know
// the object yet.
SimScreens::SimScreens(fs::path root, SimFiles& files) : root_(std::move(root)), files_(files) {
  state_ = default_state();
  rebuild_windows_locked();
}

// Safe to repeat on an existing root: pictures and store are written only when missing. The first
// failed write returns early, before the saved state is loaded or mirrored.
Status SimScreens::seed() {
  for (const auto& s : picture_seeds()) {
    fs::path p = files_.host_path(s.choice.mac_path);
    std::error_code ec;
    if (fs::exists(p, ec)) continue;
    auto png = picture_bytes(s);
    if (png.empty()) return err("cannot encode " + s.choice.mac_path);
    VK_TRY(write_bytes(p, png));
  }
  fs::path store = files_.home_dir() / kStore;
  std::error_code ec;
  if (!fs::exists(store, ec)) {
    VK_TRY(write_bytes(store, wallpaper_store_bytes(file_url(kInitialChoice), file_url(kSystemDefaultPicture))));
  }
  std::lock_guard lock(mu_);
  std::ifstream in(root_ / ".sim" / kDisplayStateFile);
  if (in) {
    std::stringstream ss;
    ss << in.rdbuf();
    // An unreadable state, or one without screens, leaves the defaults in place. Fields are copied
    // one by one; the saved window list is left out because it is rebuilt below.
    if (auto loaded = display_state_from_json(ss.str()); loaded && !loaded->screens.empty()) {
      state_.screens = loaded->screens;
      // A saved index beyond the screen list falls back to the first screen.
      state_.main_screen = loaded->main_screen < loaded->screens.size() ? loaded->main_screen : 0;
      state_.wallpaper = loaded->wallpaper.empty() ? kInitialChoice : loaded->wallpaper;
      state_.granted = loaded->granted;
      state_.answered = loaded->answered;
      state_.mouse_x = loaded->mouse_x;
      state_.mouse_y = loaded->mouse_y;
    }
  }
  // Must precede the write, so that the mirrored window list matches the loaded screens.
  rebuild_windows_locked();
  write_state_locked();
  return {};
}

Result<std::vector<platform::ScreenInfo>> SimScreens::screens() {
  std::lock_guard lock(mu_);
  if (fail_enumeration_) return err("screen enumeration failed");
  std::vector<platform::ScreenInfo> out;
  for (const auto& s : state_.screens) out.push_back({s.id, s.frame, s.visible});
  return out;
}

std::optional<platform::ScreenInfo> SimScreens::main_screen() {
  std::lock_guard lock(mu_);
  if (state_.screens.empty()) return std::nullopt;
  // The empty check above has to come first: size() - 1 would wrap around for an empty list.
  const auto& s = state_.screens[std::min(state_.main_screen, state_.screens.size() - 1)];
  return platform::ScreenInfo{s.id, s.frame, s.visible};
}

std::pair<double, double> SimScreens::mouse_location() {
  std::lock_guard lock(mu_);
  return {state_.mouse_x, state_.mouse_y};
}

std::vector<platform::WindowInfo> SimScreens::on_screen_windows() {
  std::lock_guard lock(mu_);
  std::vector<platform::WindowInfo> out;
  for (const auto& w : state_.windows) out.push_back({w.owner, w.name, w.number, w.x, w.y, w.w, w.h});
  return out;
}

// The screen argument is ignored, as all screens share one picture.
std::optional<std::string> SimScreens::desktop_image_url(const platform::ScreenInfo&) {
  std::lock_guard lock(mu_);
  if (state_.wallpaper.empty()) return std::nullopt;
  return file_url(state_.wallpaper);
}

// Subscribers cannot be removed, so whatever fn captures must outlive the last set_wallpaper()
// call.
void SimScreens::on_wallpaper_changed(std::function<void()> fn) {
  std::lock_guard lock(mu_);
  wallpaper_subscribers_.push_back(std::move(fn));
}

bool SimScreens::screen_capture_preflight() {
  std::lock_guard lock(mu_);
  return state_.granted;
}

// Does not wait for the user: it returns false as soon as the dialog handler returns, even if that
// handler grants access. Showing the dialog does not count as an answer, so requests keep
// prompting until answer_screen_recording_prompt() is called.
bool SimScreens::screen_capture_request() {
  std::function<void(const std::string&, const std::string&)> dialog;
  {
    std::lock_guard lock(mu_);
    // A grant is checked first, so it wins over an earlier answer.
    if (state_.granted) return true;
    if (state_.answered) return false;
    dialog = dialog_;
  }
  // Called without the lock: a handler that records the answer locks mu_ itself, and the mutex is
  // not recursive.
  if (dialog) dialog("screen-recording-request", "");
  return false;
}

Status SimScreens::open_settings_pane(std::string_view url) {
  std::function<void(const std::string&, const std::string&)> dialog;
  {
    std::lock_guard lock(mu_);
    dialog = dialog_;
  }
  if (dialog) dialog("settings-pane", std::string(url));
  return {};
}

// The store is written first. If that fails, neither the state nor the subscribers see a change;
// if it succeeds, subscribers find the new picture both in the store and through
// desktop_image_url().
Status SimScreens::set_wallpaper(const std::string& mac_path) {
  std::error_code ec;
  if (!fs::exists(files_.host_path(mac_path), ec)) return err("no such picture: " + mac_path);
  // A choice of the system default leaves only the default in the store, as
  // on a machine whose wallpaper was never changed.
  std::optional<std::string> choice;
  if (mac_path != kSystemDefaultPicture) choice = file_url(mac_path);
  VK_TRY(write_bytes(files_.home_dir() / kStore, wallpaper_store_bytes(choice, file_url(kSystemDefaultPicture))));
  std::vector<std::function<void()>> subs;
  {
    std::lock_guard lock(mu_);
    state_.wallpaper = mac_path;
    write_state_locked();
    subs = wallpaper_subscribers_;
  }
  // Runs on a copy outside the lock, so a subscriber may query the object or add another
  // subscriber, which is first called at the next change.
  for (auto& fn : subs) fn();
  return {};
}

// Leaves the answered flag alone: after access is withdrawn, an already answered prompt does not
// come back.
void SimScreens::set_screen_recording(bool granted) {
  std::lock_guard lock(mu_);
  state_.granted = granted;
  write_state_locked();
}

void SimScreens::answer_screen_recording_prompt() {
  std::lock_guard lock(mu_);
  state_.answered = true;
  write_state_locked();
}

void SimScreens::set_mouse(double x, double y) {
  std::lock_guard lock(mu_);
  state_.mouse_x = x;
  state_.mouse_y = y;
  write_state_locked();
}

// An index out of range is ignored and the previous main screen stays.
void SimScreens::set_main_screen(std::size_t index) {
  std::lock_guard lock(mu_);
  if (index < state_.screens.size()) state_.main_screen = index;
  write_state_locked();
}

void SimScreens::set_app_windows(std::vector<SimWindow> windows) {
  std::lock_guard lock(mu_);
  app_windows_ = std::move(windows);
  rebuild_windows_locked();
  write_state_locked();
}

// Replaces the previous handler; an empty function turns dialogs off.
void SimScreens::on_dialog(std::function<void(const std::string&, const std::string&)> fn) {
  std::lock_guard lock(mu_);
  dialog_ = std::move(fn);
}

void SimScreens::fail_enumeration(bool on) {
  std::lock_guard lock(mu_);
  fail_enumeration_ = on;
}

DisplayState SimScreens::state() const {
  std::lock_guard lock(mu_);
  return state_;
}

// The window list, front to back: the program's windows, two windows of
// other applications, the menu bar, the Dock, a backstop the system keeps
// behind everything and one wallpaper window per screen.
void SimScreens::rebuild_windows_locked() {
  // The caller holds mu_, except in the constructor. The list is built from scratch, so the order
  // of the push_back calls is the stacking order; without screens it holds only the program's
  // windows.
  std::vector<SimWindow> list = app_windows_;
  const auto& sc = state_.screens;
  if (!sc.empty()) {
    // The first screen counts as primary whatever main_screen says, so choosing another main
    // screen does not move the menu bar or Dock.
    auto primary = state_.top_left(sc[0].frame);
    list.push_back({301, "Finder", "Documents", primary.x + 160, primary.y + 120, 620, 420, "window",
                    hex_color({0xf4, 0xf4, 0xf6}), false});
    if (sc.size() > 1) {
      auto left = state_.top_left(sc[1].frame);
      list.push_back({302, "Notes", "Groceries", left.x + 300, left.y + 200, 520, 600, "window",
                      hex_color({0xff, 0xf6, 0xd5}), false});
    }
    list.push_back({40, "Window Server", "Menubar", primary.x, primary.y, primary.w, 24, "menubar",
                    hex_color({0xe9, 0xe9, 0xee}), false});
    // Centred and 480 wide: on a 1440-wide screen it starts 1440 / 2 - 240 = 480 from the left.
    // Its height of 70 leaves a gap of 6 below.
    list.push_back({41, "Dock", "Dock", primary.x + primary.w / 2 - 240, primary.y + primary.h - 76, 480, 70,
                    "dock", hex_color({0xc9, 0xcd, 0xd6}), false});
    list.push_back({90, "Dock", "Wallpaper Backstop", primary.x, primary.y, primary.w, primary.h, "backstop",
                    hex_color({0, 0, 0}), false});
    // Window numbers follow the screen order: three screens get 100, 101 and 102.
    for (std::size_t i = 0; i < sc.size(); ++i) {
      auto f = state_.top_left(sc[i].frame);
      list.push_back({static_cast<std::uint32_t>(100 + i), "Dock", "Wallpaper-" + sc[i].id, f.x, f.y, f.w, f.h,
                      "wallpaper", "", false});
    }
  }
  state_.windows = std::move(list);
}

// The caller holds mu_. A failed write is dropped on purpose: the state in memory stays
// authoritative, and the next change writes the whole state again.
void SimScreens::write_state_locked() {
  std::string text = to_json(state_);
  (void)write_bytes(root_ / ".sim" / kDisplayStateFile,
                    std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace vk::sim
