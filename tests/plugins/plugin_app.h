// A shell on a fresh simulated machine with the plug-ins added as the
// program adds them, the windows created, and every event the pages would
// get recorded.
#pragma once

#include <boost/json.hpp>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "builder/config.h"
#include "platform/sim/world.h"
#include "shell/plugins/plugins.h"
#include "shell/runtime.h"
#include "sim_app.h"

namespace vk::test {

struct SentEvent {
  std::string target;  // a window label, "desktop", or empty for every page
  std::string name;
  boost::json::value payload;
  std::string source;  // set for page-to-page events
};

// Tools that record what they were asked to run and succeed.
class RecordingTools final : public platform::Tools {
 public:
  Result<platform::ToolOutput> run(std::string_view tool, const std::vector<std::string>& args) override {
    std::lock_guard lock(mu);
    calls.push_back({std::string(tool), args});
    return platform::ToolOutput{};
  }
  Status start(std::string_view tool, const std::vector<std::string>& args) override {
    std::lock_guard lock(mu);
    calls.push_back({std::string(tool), args});
    return {};
  }
  std::mutex mu;
  std::vector<std::pair<std::string, std::vector<std::string>>> calls;
};

class PluginApp : public shell::PageSink, public shell::PageEventSink {
 public:
  struct Options {
    std::function<void(shell::Config&)> configure;
    shell::plugins::UpdaterOptions updater;
    shell::plugins::StoreOptions store;
    std::function<void(shell::App&)> restart;
  };
  PluginApp() : PluginApp(Options{}) {}
  explicit PluginApp(Options opts);
  ~PluginApp() override;

  shell::Runtime& runtime() { return *rt_; }
  shell::App& app() { return rt_->app(); }
  sim::World& world() { return *world_; }
  RecordingTools& tools() { return tools_; }
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path data_dir() { return *app().data_dir(); }

  // Calls a command as the page of `window` would; runs the loop until it
  // is answered (at most `wait`).
  Result<boost::json::value> call(std::string_view cmd, boost::json::object args = {},
                                  std::string_view window = "main",
                                  std::chrono::milliseconds wait = std::chrono::seconds(20));
  void run_for(std::chrono::milliseconds d) { rt_->loop().run_for(d); }

  std::vector<SentEvent> events(std::string_view name);
  void clear_events() { events_.clear(); }

  void send_event(std::string_view target, std::string_view name, const boost::json::value& payload) override {
    events_.push_back({std::string(target), std::string(name), payload, ""});
  }
  void send_page_event(std::string_view target, std::string_view name, const boost::json::value& payload,
                       std::string_view source) override {
    events_.push_back({std::string(target), std::string(name), payload, std::string(source)});
  }

 private:
  std::filesystem::path root_;
  shell::Config config_;
  std::unique_ptr<sim::World> world_;
  RecordingTools tools_;
  std::unique_ptr<shell::Runtime> rt_;
  std::vector<SentEvent> events_;
};

}  // namespace vk::test
