#include "popup/controller.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "common/clock.h"
#include "common/log.h"
#include "backdrop/backdrop.h"
#include "core/startup.h"
#include "dock/ax.h"
#include "dock/click_track.h"
#include "platform/folder_watch.h"
#include "popup/geometry.h"
#include "popup/rules.h"
#include "popup/state.h"

namespace vk::popup {

namespace {

std::atomic<bool> g_ax_prompted{false};  // AX_PROMPTED

std::mutex g_hover_mu;
std::vector<HoverItem> g_hover;  // HOVER_ITEMS

std::optional<std::string> read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::string s((std::istreambuf_iterator<char>(in)), {});
  if (in.bad()) return std::nullopt;
  return s;
}

std::string no_decimals(double v) {
  std::ostringstream o;
  o.setf(std::ios::fixed);
  o.precision(0);
  o << v;
  return o.str();
}

// The watcher thread; stopped and joined when the application goes away.
class ClickWatcher {
 public:
  ClickWatcher(shell::App& app, std::filesystem::path file) : app_(app), file_(std::move(file)) {}
  ~ClickWatcher() {
    {
      std::lock_guard lock(mu_);
      stop_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  Status start() {
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error& e) {
      return err(e.what());
    }
    return {};
  }

 private:
  // Sleeps; false when stopped meanwhile.
  bool sleep(std::chrono::milliseconds d) {
    std::unique_lock lock(mu_);
    return !cv_.wait_for(lock, d, [this] { return stop_; });
  }
  void post_open(std::string id) {
    auto& app = app_;
    app.loop().post([&app, id = std::move(id)] { show_popup_for_id(app, id); });
  }
  void run() {
    // The launcher's write wakes the watch at once; the file is looked at
    // every 16 ms all the same, for writes the system does not report.
    platform::FolderWatch watch(file_.parent_path());
    std::string last = read_text(file_).value_or("");
    auto click = parse_click_file(last);
    if (replay_due(now_ms(), click)) {
      if (!sleep(std::chrono::seconds(1))) return;
      post_open(click.id);
    }
    while (!stopped()) {
      (void)watch.wait(std::chrono::milliseconds(16));
      if (stopped()) return;
      if (auto id = watch_step(last, read_text(file_))) post_open(std::move(*id));
    }
  }
  bool stopped() {
    std::lock_guard lock(mu_);
    return stop_;
  }

  shell::App& app_;
  std::filesystem::path file_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace

// --- state -----------------------------------------------------------------

std::optional<CachedSize> PopupClick::cached_size(const std::string& id) const {
  std::lock_guard lock(cache_mu_);
  auto it = size_cache_.find(id);
  if (it == size_cache_.end()) return std::nullopt;
  return it->second;
}
void PopupClick::cache_size(const std::string& id, CachedSize s) {
  std::lock_guard lock(cache_mu_);
  size_cache_[id] = s;
}
std::optional<double> PopupClick::dock_anchor_x() const {
  std::lock_guard lock(anchor_mu_);
  return dock_anchor_x_;
}
void PopupClick::set_dock_anchor_x(std::optional<double> x) {
  std::lock_guard lock(anchor_mu_);
  dock_anchor_x_ = x;
}
std::optional<double> PopupClick::tray_click_x() const {
  std::lock_guard lock(tray_mu_);
  return tray_click_x_;
}
void PopupClick::set_tray_click_x(double x) {
  std::lock_guard lock(tray_mu_);
  tray_click_x_ = x;
}
std::string PopupClick::current_id() const {
  std::lock_guard lock(id_mu_);
  return current_id_;
}
void PopupClick::set_current_id(std::string id) {
  std::lock_guard lock(id_mu_);
  current_id_ = std::move(id);
}

std::shared_ptr<PopupClick> popup_state(shell::App& app) {
  if (auto s = app.state<PopupClick>()) return s;
  register_popup_state(app);
  return app.state<PopupClick>();
}

void register_popup_state(shell::App& app) { app.manage(std::make_shared<PopupClick>()); }

void set_hover_items(std::vector<HoverItem> items) {
  std::lock_guard lock(g_hover_mu);
  g_hover = std::move(items);
}
std::vector<HoverItem> hover_items() {
  std::lock_guard lock(g_hover_mu);
  return g_hover;
}
std::optional<std::string> hover_label(const std::string& id) {
  std::lock_guard lock(g_hover_mu);
  for (const auto& h : g_hover) {
    if (h.id == id) return h.label;
  }
  return std::nullopt;
}

// --- watcher ---------------------------------------------------------------

Status spawn_click_watcher(shell::App& app, std::filesystem::path click_file) {
  auto w = std::make_shared<ClickWatcher>(app, std::move(click_file));
  VK_TRY(w->start());
  app.manage(std::move(w));
  return {};
}

// --- one click ---------------------------------------------------------------

std::optional<int> parse_pid(std::string_view out) {
  auto nl = out.find('\n');
  std::string_view line = nl == std::string_view::npos ? out : out.substr(0, nl);
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; };
  while (!line.empty() && ws(line.front())) line.remove_prefix(1);
  while (!line.empty() && ws(line.back())) line.remove_suffix(1);
  if (line.empty()) return std::nullopt;
  bool neg = false;
  std::size_t i = 0;
  if (line[0] == '+' || line[0] == '-') {
    neg = line[0] == '-';
    i = 1;
  }
  if (i == line.size()) return std::nullopt;
  long long v = 0;
  for (; i < line.size(); ++i) {
    char c = line[i];
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    if (v > 2147483648LL) return std::nullopt;
  }
  if (neg) v = -v;
  if (v > 2147483647LL || v < -2147483648LL) return std::nullopt;
  return static_cast<int>(v);
}

namespace {
std::optional<double> ax_anchor(shell::App& app, platform::Input& input, const std::string& id) {
  auto label = hover_label(id);
  if (!label || !app.platform().tools) return std::nullopt;
  auto out = app.platform().tools->run("pgrep", {"-x", "Dock"});
  if (!out) return std::nullopt;
  auto pid = parse_pid(out->out);
  if (!pid) return std::nullopt;
  auto frames = dock::ax::dock_tile_frames(input, *pid, {*label});
  if (frames.empty()) return std::nullopt;
  return frames.front().x + frames.front().w * 0.5;
}
}  // namespace

std::optional<double> find_anchor(shell::App& app, const std::string& id) {
  if (auto* input = app.platform().input) {
    if (auto x = dock::click_track::dock_band_press_x(*input, 3000)) return x;
    if (dock::ax::trusted(*input, false)) {
      if (auto x = ax_anchor(app, *input, id)) return x;
    } else if (!g_ax_prompted.exchange(true)) {
      (void)dock::ax::trusted(*input, true);
    }
  }
  if (auto m = mouse_location(app)) return m->first;
  log_line("dock-click", "anchor=none (center fallback)");
  return std::nullopt;
}

void show_popup_for_id(shell::App& app, const std::string& id) {
  auto st = popup_state(app);
  const std::uint64_t t1 = now_ms();
  auto* win = app.window("popup");
  ClickInput in;
  in.now = t1;
  in.last_fire = st->last_fire_ms.load();
  in.last_hide = st->last_hide_ms.load();
  in.same = st->current_id() == id;
  in.visible = win && win->visible();
  in.detached = st->detached;
  auto d = decide_click(in);
  log_line("dock-click", "fire id=" + id + " gap_since_last=" + std::to_string(d.gap) + "ms");

  if (d.action == ClickAction::Debounce) {
    log_line("dock-click", "debounce same-gesture close re-fire (gap " + std::to_string(d.gap) +
                               "ms) id=" + id);
    return;
  }
  st->last_fire_ms = t1;
  if (d.action == ClickAction::ToggleOff) {
    if (win && win->visible()) {
      win->hide();
      st->last_hide_ms = now_ms();
      backdrop::capture_popup_backdrop_async(app);
    }
    log_line("dock-click", "toggle-off id=" + id);
    return;
  }

  log_line("dock-click", "open folder popup for id=" + id);
  st->last_open_ms = t1;
  auto anchor = find_anchor(app, id);
  if (anchor) log_line("dock-click", "anchor=" + no_decimals(*anchor));
  st->set_dock_anchor_x(anchor);
  app.emit("vellumkite://dock-clicked", boost::json::value(id));

  win = app.window("popup");
  if (!win) return;
  // A folder presented before takes its last size and place at once, and the
  // page learns the place from its frame: the same folder again is shown
  // straight away; another one waits nearly transparent, and the page's own
  // present then usually finds the window as it wants it instead of moving
  // and resizing it once more after its first drawing.
  auto known = st->cached_size(id);
  const bool again = in.same && known;
  if (!again) set_popup_alpha(*win, 0.01);
  if (known) {
    win->set_size(known->w, known->h);
    set_popup_corner_radius(*win, known->radius);
  }
  auto placed = position_popup_over_cursor(
      app, *win, known ? std::optional<shell::Size>(shell::Size{known->w, known->h}) : std::nullopt, anchor);
  if (known && placed) emit_popup_frame(app, *placed, false);
  if (again) {
    set_popup_alpha(*win, 1.0);
  } else if (backdrop::backdrop_capture_on(app) && backdrop::screen_capture_access(app)) {
    // Without access this asks the system once per run and captures nothing.
    st->backdrop_pending = true;
    backdrop::capture_popup_backdrop_async(app);
  }
  win->show();
  win->set_focus();
  st->set_current_id(id);
}

void handle_popup_window_event(shell::App& app, shell::WindowEvent& ev) {
  if (ev.kind != shell::WindowEventKind::Unfocused) return;
  auto* win = app.window("popup");
  if (!win || !win->visible()) return;
  auto st = popup_state(app);
  if (st->detached || st->keep_on_top) return;
  win->hide();
  st->last_hide_ms = now_ms();
  backdrop::capture_popup_backdrop_async(app);
}

// --- commands ---------------------------------------------------------------

Status open_folder_popup(shell::App& app, const std::string& id) {
  app.loop().post([&app, id] { show_popup_for_id(app, id); });
  return {};
}

Status show_folder_popup(shell::App& app) {
  if (!app.window("popup")) return err("popup window not found");
  app.loop().run_on_main([&app] {
    auto* win = app.window("popup");
    if (!win) return;
    set_popup_alpha(*win, 0.01);
    center_popup_window(app, *win);
    // No folder of the Dock is on screen after this opening.
    popup_state(app)->set_current_id({});
    win->show();
    win->set_focus();
  });
  return {};
}

Status hide_folder_popup(shell::App& app, const std::optional<std::string>& id) {
  auto* win = app.window("popup");
  if (!win) return err("popup window not found");
  // A page that hides the folder it shows (a close on mouse leave, say) may
  // ask after the Dock already opened another one whose data is still on its
  // way to that page: that opening stays.
  auto current = popup_state(app)->current_id();
  if (id && !id->empty() && !current.empty() && *id != current) {
    log_line("dock-click", "hide for id=" + *id + " ignored: id=" + current + " opened since");
    return {};
  }
  win->hide();
  backdrop::capture_popup_backdrop_async(app);
  return {};
}

Status set_hover_open(shell::App& app, bool enabled, std::vector<HoverItem> items) {
  set_hover_items(std::move(items));
  if (enabled) log_line("hover", "DISABLED (safe mode)");
  return {};
}

namespace {

constexpr std::string_view kPathIdPrefix = "path:";

// The bundle named by an application id of the form "path:" + an absolute
// path: an existing folder whose name ends in ".app". Anything else (a
// relative path, "..", a file, a missing bundle) answers nothing.
std::optional<std::string> app_bundle_path(shell::App& app, std::string_view id) {
  if (!id.starts_with(kPathIdPrefix)) return std::nullopt;
  std::string path(id.substr(kPathIdPrefix.size()));
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty() || path.front() != '/' || !path.ends_with(".app") || path.size() <= 5) return std::nullopt;
  for (std::size_t at = 0; (at = path.find("/..", at)) != std::string::npos; ++at) {
    if (at + 3 == path.size() || path[at + 3] == '/') return std::nullopt;
  }
  auto* files = app.platform().files;
  if (!files) return std::nullopt;
  std::error_code ec;
  if (!std::filesystem::is_directory(files->host_path(path), ec)) return std::nullopt;
  return path;
}

}  // namespace

Status launch_app(shell::App& app, const std::string& bundle_id) {
  core::record_app_launch();
  // An application without a bundle identifier is listed by its path; it is
  // opened by that path, after "--" so that no part of it reads as an option.
  if (bundle_id.starts_with(kPathIdPrefix)) {
    auto path = app_bundle_path(app, bundle_id);
    if (!path) return err("open " + bundle_id.substr(kPathIdPrefix.size()) + " failed");
    if (!app.platform().tools) return err("open: No such file or directory");
    auto out = app.platform().tools->run("open", {"--", *path});
    if (!out) return std::move(out).take_error();
    if (out->status != 0) return err("open " + *path + " failed");
    return {};
  }
  // An identifier never starts with "-": such text would reach `open` as an
  // option of its own.
  if (bundle_id.empty() || bundle_id.front() == '-') return err("open -b " + bundle_id + " failed");
  if (!app.platform().tools) return err("open: No such file or directory");
  auto out = app.platform().tools->run("open", {"-b", bundle_id});
  if (!out) return std::move(out).take_error();
  if (out->status != 0) return err("open -b " + bundle_id + " failed");
  return {};
}

}  // namespace vk::popup
