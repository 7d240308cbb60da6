/*
 * Takes pictures of the screen on a worker thread and hands them to the pages as file URLs.
 * capture_popup_backdrop_async checks the mode and the permission, finds the screen under the
 * mouse, records its corner as the origin and queues a request in BackdropState. The worker runs
 * the capture tool, stores the picture and posts it back to the event loop, where deliver decides
 * from the request numbers whether it is still wanted. The free functions reach the shared state
 * through state_of. One mutex guards the queue and another the origin, while numbering and
 * delivery belong to the main thread.
 */
#include "backdrop/backdrop.h"

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

#include "backdrop/capture_files.h"
#include "backdrop/screen_geometry.h"
#include "common/log.h"

namespace fs = std::filesystem;

namespace vk::backdrop {

namespace {

struct Region {
  double x = 0, y = 0, w = 0, h = 0;
};

// One queued capture. Without a region the tool runs with no -R argument and the origin is (0, 0).
struct Request {
  std::uint64_t seq = 0;
  std::optional<Region> region;
};

// The state of the backdrop path, one per application. The capture worker
// touches only `worker_*` members and the event loop; every step that needs
// the application runs back on the main thread.
class BackdropState {
 public:
  BackdropState(shell::App& app) : app_(app), loop_(app.loop()), platform_(app.platform()) {}
  ~BackdropState() {
    {
      // Set under the mutex so the worker cannot miss it between testing its condition and going
      // to sleep. The join then waits for a capture already running; a request still waiting is
      // discarded, since run() tests stop_ first.
      std::lock_guard lock(mu_);
      stop_ = true;
    }
    cv_.notify_all();
    if (worker_.joinable()) worker_.join();
  }

  bool on = false;                        // main thread
  std::atomic<bool> requested{false};     // Screen Recording asked this run
  std::mutex origin_mu;
  BackdropOrigin origin;                  // guarded by origin_mu

  // Main thread: queues a capture; a request still waiting is replaced.
  void request(std::optional<Region> region) {
    // Numbers start at 1, so the first picture passes the test against delivered_seq_, which
    // starts at 0.
    Request r{++last_seq_, region};
    latest_region_ = region;
    {
      std::lock_guard lock(mu_);
      pending_ = r;
    }
    // The thread starts with the first request. pending_ is already filled, so a new worker finds
    // its work even if the notification comes before it waits.
    if (!worker_.joinable()) {
      try {
        worker_ = std::thread([this] { run(); });
      } catch (const std::system_error& e) {
        // Without a worker the capture is simply not taken; the next request
        // tries again.
        std::lock_guard lock(mu_);
        pending_.reset();
        log_line("popup-backdrop", std::string("capture failed: cannot start the capture thread: ") + e.what());
        return;
      }
    }
    cv_.notify_all();
  }

  // Idle means nothing is waiting and nothing is running. The picture has then been posted to the
  // event loop, but may not have been delivered yet.
  bool wait_idle(int timeout_ms) {
    std::unique_lock lock(mu_);
    return idle_cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                             [this] { return !pending_ && !busy_; });
  }

 private:
  void run() {
    for (;;) {
      Request r;
      {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [this] { return stop_ || pending_.has_value(); });
        if (stop_) return;
        r = *pending_;
        pending_.reset();
        // Set in the same locked step that empties pending_, so wait_idle never sees a gap between
        // the two.
        busy_ = true;
      }
      // Runs without the mutex, so request() can replace the waiting entry while the tool is
      // working.
      auto result = capture(r);
      if (!result) {
        log_line("popup-backdrop", "capture failed: " + result.error());
      } else {
        // Delivery runs on the main thread, where the order of requests is known.
        loop_.post([this, seq = r.seq, region = r.region, path = std::move(*result)] {
          deliver(seq, region, path);
        });
      }
      {
        // Cleared only after the post, so whoever wakes from wait_idle knows that the delivery is
        // already in the loop's queue.
        std::lock_guard lock(mu_);
        busy_ = false;
      }
      idle_cv_.notify_all();
    }
  }

  Result<fs::path> capture(const Request& r) {
    auto bytes = r.region ? screencapture_region(platform_, r.region->x, r.region->y, r.region->w, r.region->h)
                          : screencapture_fullscreen(platform_);
    if (!bytes) return std::move(bytes).take_error();
    return finalize_backdrop(platform_, *bytes);
  }

  static bool same_region(const std::optional<Region>& a, const std::optional<Region>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h;
  }

  // Main thread. A picture older than one already delivered never replaces
  // it; an older picture of another region than the newest request is stale
  // (its origin is no longer the one the popup is placed against).
  void deliver(std::uint64_t seq, const std::optional<Region>& region, const fs::path& path) {
    // Example: while request 1 runs, request 2 arrives. If both cover the same region, picture 1
    // is shown first and picture 2 follows; if request 2 covers another region, picture 1 is
    // dropped and only picture 2 can be sent.
    if (seq <= delivered_seq_) return;
    if (seq != last_seq_ && !same_region(region, latest_region_)) return;
    delivered_seq_ = seq;
    // Registered before the event goes out, so a page that loads the URL at once finds the file
    // allowed.
    app_.allow_file(path);
    app_.emit(kPopupBackdropEvent, boost::json::value(plain_file_url(path)));
  }

  shell::App& app_;
  shell::EventLoop& loop_;
  platform::Platform platform_;
  // Main thread.
  std::uint64_t last_seq_ = 0;
  std::uint64_t delivered_seq_ = 0;
  std::optional<Region> latest_region_;
  // Shared with the worker.
  std::mutex mu_;
  std::condition_variable cv_;
  std::condition_variable idle_cv_;
  std::optional<Request> pending_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread worker_;
};

// The lock spans lookup and creation, so two threads asking first cannot each make a state.
BackdropState& state_of(shell::App& app) {
  static std::mutex create_mu;
  std::lock_guard lock(create_mu);
  auto s = app.state<BackdropState>();
  if (!s) {
    s = std::make_shared<BackdropState>(app);
    app.manage(s);
  }
  return *s;
}

void set_origin(BackdropState& s, BackdropOrigin o) {
  std::lock_guard lock(s.origin_mu);
  s.origin = o;
}

std::string round_text(double v) {
  double r = std::round(v);
  // -0.4 rounds to -0.0, which equals 0 and would print as "-0"; the assignment drops the sign.
  if (r == 0) r = 0;  // no "-0"
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.0f", r);
  return buf;
}

const CaptureTexts kRegionTexts{"screencapture -R exited with ", "read capture failed: ",
                                "capture produced an empty file"};
const CaptureTexts kFullTexts{"screencapture exited with ", "read capture failed: ",
                              "capture produced an empty file"};

}  // namespace

std::string region_text(double x, double y, double w, double h) {
  return round_text(x) + "," + round_text(y) + "," + round_text(w) + "," + round_text(h);
}

Result<std::vector<std::uint8_t>> screencapture_region(const platform::Platform& p, double x, double y,
                                                      double w, double h) {
  return run_capture_tool(*p.tools, {"-x", "-t", "png", "-R", region_text(x, y, w, h)},
                          p.files->temp_dir(), kRegionTexts);
}

Result<std::vector<std::uint8_t>> screencapture_fullscreen(const platform::Platform& p) {
  return run_capture_tool(*p.tools, {"-x", "-t", "png"}, p.files->temp_dir(), kFullTexts);
}

// The name follows from the bytes, so an unchanged screen gives the same path and a changed one a
// new URL.
Result<fs::path> finalize_backdrop(const platform::Platform& p, std::span<const std::uint8_t> bytes) {
  return store_capture(p.files->temp_dir(), kBackdropPrefix, bytes, is_backdrop_capture_name,
                       "write backdrop failed: ");
}

Status set_backdrop_capture(shell::App& app, bool enabled) {
  log_line("popup-backdrop", std::string("mode ") + (enabled ? "windows" : "wallpaper"));
  auto& s = state_of(app);
  s.on = enabled;
  // Only switching off resets the origin; switching on leaves it until the next capture sets it.
  if (!enabled) set_origin(s, {});
  return {};
}

Result<bool> permission_screen_recording(shell::App& app) {
  auto* screens = app.platform().screens;
  return screens ? screens->screen_capture_preflight() : false;
}

Result<bool> request_screen_recording(shell::App& app) {
  auto* screens = app.platform().screens;
  if (!screens) return false;
  if (screens->screen_capture_preflight()) return true;
  return screens->screen_capture_request();
}

Status open_settings_screen_recording(shell::App& app) {
  if (auto* screens = app.platform().screens) (void)screens->open_settings_pane(kScreenRecordingPane);
  return {};
}

bool backdrop_capture_on(shell::App& app) { return state_of(app).on; }

BackdropOrigin backdrop_origin(shell::App& app) {
  auto& s = state_of(app);
  std::lock_guard lock(s.origin_mu);
  return s.origin;
}

// Answers false even on the call that asks the system; a grant shows up in the preflight of a
// later call.
bool screen_capture_access(shell::App& app) {
  auto* screens = app.platform().screens;
  if (!screens) return false;
  if (screens->screen_capture_preflight()) return true;
  auto& s = state_of(app);
  // exchange returns the old value, so only one caller per run sees false and asks, even with
  // several threads.
  if (!s.requested.exchange(true)) {
    log_line("popup-backdrop", "no Screen Recording access — requesting once");
    (void)screens->screen_capture_request();
  }
  return false;
}

void capture_popup_backdrop_async(shell::App& app) {
  auto& s = state_of(app);
  if (!s.on) return;
  if (!screen_capture_access(app)) return;
  std::optional<Region> region;
  auto* screens = app.platform().screens;
  // Off the main thread the mouse and the screens are not read, and the capture goes ahead without
  // a region.
  if (screens && app.loop().on_main_thread()) {
    auto [mx, my] = screens->mouse_location();
    if (auto g = screen_geometry_at(*screens, mx, my)) {
      // The full frame is used, not the visible one. With a primary height of 900, a frame of
      // (-1920, 0, 1920, 1080) gets y = 900 - (0 + 1080) = -180, so the tool receives
      // "-1920,-180,1920,1080".
      auto tl = g->to_top_left(g->frame);
      region = Region{tl.x, tl.y, tl.w, tl.h};
    }
  }
  set_origin(s, region ? BackdropOrigin{region->x, region->y} : BackdropOrigin{});
  s.request(region);
}

bool wait_backdrop_idle(shell::App& app, int timeout_ms) { return state_of(app).wait_idle(timeout_ms); }

}  // namespace vk::backdrop
