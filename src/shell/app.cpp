/*
 * Owns the windows and connects them with event delivery, model observers and shutdown.
 * create_windows fills the list that lookups and focus handling walk. Events go through the loop
 * to the sinks, while model changes call their hooks directly on the calling thread. Exit runs its
 * hooks before stopping the loop.
 */
#include "shell/app.h"

#include <cmath>

namespace vk::shell {

App::App(const Config& config, platform::Platform platform, EventLoop& loop)
    : config_(config), platform_(platform), loop_(loop) {}

void App::create_windows(const std::function<std::string()>& make_token) {
  for (const auto& wc : config_.windows) {
    auto w = std::make_unique<Window>(wc, make_token());
    // The hooks keep a raw `this`, which holds because App owns the windows and cannot be copied.
    w->set_change_hook([this] { notify_model_change(); });
    // Keeps at most one window marked focused by clearing the others. It walks windows_ when
    // called, so windows added later are covered.
    w->set_focus_hook([this](Window& focused) {
      for (auto& other : windows_) {
        if (other.get() != &focused) other->set_focused_state(false);
      }
    });
    windows_.push_back(std::move(w));
  }
  // Initial placement: centred windows on the primary screen's middle; the
  // desktop (or the real window server) knows the screen, so a plain default
  // of a 1440 x 900 screen stands until the desktop reports its own.
  for (auto& w : windows_) {
    if (w->config().centered) {
      auto f = w->frame();
      // Whole points only: a 400 x 301 window lands at 520, 300, the 299.5 being rounded up.
      w->set_position(std::round((1440 - f.w) / 2), std::round((900 - f.h) / 2));
    }
  }
}

// The pointer stays owned by App; callers must not delete it. An unknown label gives null.
Window* App::window(std::string_view label) {
  for (auto& w : windows_) {
    if (w->label() == label) return w.get();
  }
  return nullptr;
}

Window* App::window_by_token(std::string_view token) {
  // Refused up front, so a missing token can never match a window whose own token is empty.
  if (token.empty()) return nullptr;
  for (auto& w : windows_) {
    if (w->token() == token) return w.get();
  }
  return nullptr;
}

std::vector<Window*> App::windows() {
  std::vector<Window*> out;
  for (auto& w : windows_) out.push_back(w.get());
  return out;
}

void App::emit(std::string_view name, boost::json::value payload) {
  emit_to("", name, std::move(payload));
}

void App::emit_to(std::string_view label, std::string_view name, boost::json::value payload) {
  // Name and label are copied into strings because the caller's views may end before the closure
  // runs.
  loop_.run_on_main([this, label = std::string(label), name = std::string(name),
                     payload = std::move(payload)] {
    for (auto* s : sinks_) s->send_event(label, name, payload);
  });
}

void App::add_page_sink(PageSink* sink) { sinks_.push_back(sink); }

void App::set_activation_policy(ActivationPolicy p) {
  if (policy_ == p) return;
  policy_ = p;
  notify_model_change();
}

std::optional<std::filesystem::path> App::data_dir() const {
  return platform_.files ? platform_.files->app_data_dir() : std::nullopt;
}

void App::allow_file(const std::filesystem::path& path) {
  std::lock_guard lock(files_mu_);
  // Must match the normalisation in file_allowed. It is purely textual: "/a/b/../c" and "/a/c"
  // become one entry without touching the disk.
  allowed_files_.insert(path.lexically_normal().string());
}

bool App::file_allowed(const std::filesystem::path& path) const {
  std::lock_guard lock(files_mu_);
  return allowed_files_.contains(path.lexically_normal().string());
}

void App::run_exit_hooks() {
  if (exit_hooks_ran_) return;
  // Set before the loop, so a hook that calls exit() does not start the hooks again.
  exit_hooks_ran_ = true;
  for (auto& h : exit_hooks_) h();
}

void App::exit(int code) {
  run_exit_hooks();
  loop_.stop(code);
}

void App::notify_model_change() {
  // A hook must not register another one here, since growing the vector would invalidate this
  // loop's iterators.
  for (auto& h : model_hooks_) h();
}

}  // namespace vk::shell
