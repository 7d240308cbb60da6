// A simulated machine on a fresh temporary root with a running shell around
// the built-in configuration, for integration tests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "builder/config.h"
#include "platform/sim/world.h"
#include "shell/runtime.h"

namespace vk::test {

class SimApp {
 public:
  struct Options {
    bool with_data_dir = true;
    bool create_windows = true;
    std::string root_prefix = "vk-test";  // the temporary root's name starts with this
  };
  SimApp() : SimApp(Options{}) {}
  explicit SimApp(Options opts);
  ~SimApp();

  sim::World& world() { return *world_; }
  shell::Runtime& runtime() { return *rt_; }
  shell::App& app() { return rt_->app(); }
  const std::filesystem::path& root() const { return root_; }

  // Calls a command as the page of `window` would and answers its result.
  Result<boost::json::value> call(std::string_view cmd, boost::json::object args = {},
                                  std::string_view window = "main");
  // Calls a command with a request's whole text, parsed as the bridge parses
  // what a page sends (byte lists set aside included).
  Result<boost::json::value> call_sent(std::string_view text, std::string_view window = "main");

 private:
  std::filesystem::path root_;
  shell::Config config_;
  std::unique_ptr<sim::World> world_;
  std::unique_ptr<shell::Runtime> rt_;
};

// A fresh empty temporary folder, removed by the caller.
std::filesystem::path make_temp_dir(std::string_view prefix);

}  // namespace vk::test
