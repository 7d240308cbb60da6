// The running application as the program's own code sees it: the event loop,
// the windows, managed state, events to the pages, the platform and exit.
// A handle (`App&`) is valid for the whole run; other threads may only call
// loop().post() and emit() on it.
#pragma once

#include <boost/json/value.hpp>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/platform.h"
#include "shell/config.h"
#include "shell/event_loop.h"
#include "shell/window.h"

namespace vk::shell {

enum class ActivationPolicy { Regular, Accessory };

// Something that carries events to pages (the page bridge).
class PageSink {
 public:
  virtual ~PageSink() = default;
  // `target`: a window label, or empty for every page.
  virtual void send_event(std::string_view target, std::string_view name,
                          const boost::json::value& payload) = 0;
};

class App {
 public:
  App(const Config& config, platform::Platform platform, EventLoop& loop);
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  const Config& config() const { return config_; }
  platform::Platform& platform() { return platform_; }
  EventLoop& loop() { return loop_; }

  // Creates the configured windows (hidden). Called once by the shell.
  void create_windows(const std::function<std::string()>& make_token);
  Window* window(std::string_view label);
  Window* window_by_token(std::string_view token);
  std::vector<Window*> windows();

  // Managed state, one value per type.
  template <class T>
  void manage(std::shared_ptr<T> value) {
    std::lock_guard lock(state_mu_);
    state_[std::type_index(typeid(T))] = std::move(value);
  }
  template <class T>
  std::shared_ptr<T> state() {
    std::lock_guard lock(state_mu_);
    auto it = state_.find(std::type_index(typeid(T)));
    if (it == state_.end()) return nullptr;
    return std::static_pointer_cast<T>(it->second);
  }

  // Sends an event to every page (target empty) or to one window's page.
  // Safe from any thread: it is carried out on the main thread.
  void emit(std::string_view name, boost::json::value payload = nullptr);
  void emit_to(std::string_view label, std::string_view name, boost::json::value payload = nullptr);
  void add_page_sink(PageSink* sink);

  ActivationPolicy activation_policy() const { return policy_; }
  void set_activation_policy(ActivationPolicy p);

  std::optional<std::filesystem::path> data_dir() const;

  // Files the native side handed to the pages (wallpaper and captures); only
  // these are served by the local-file route. Safe from any thread.
  void allow_file(const std::filesystem::path& path);
  bool file_allowed(const std::filesystem::path& path) const;

  // Ends the event loop with `code`; exit hooks run first (the store flushes).
  void exit(int code);
  void on_exit(std::function<void()> hook) { exit_hooks_.push_back(std::move(hook)); }
  void run_exit_hooks();

  // Observers of model changes the desktop page mirrors (windows, policy).
  void on_model_change(std::function<void()> hook) { model_hooks_.push_back(std::move(hook)); }
  void notify_model_change();

 private:
  const Config& config_;
  platform::Platform platform_;
  EventLoop& loop_;
  std::vector<std::unique_ptr<Window>> windows_;
  std::mutex state_mu_;
  std::map<std::type_index, std::shared_ptr<void>> state_;
  std::vector<PageSink*> sinks_;
  mutable std::mutex files_mu_;
  std::set<std::string> allowed_files_;
  ActivationPolicy policy_ = ActivationPolicy::Regular;
  std::vector<std::function<void()>> exit_hooks_;
  std::vector<std::function<void()>> model_hooks_;
  bool exit_hooks_ran_ = false;
};

}  // namespace vk::shell
