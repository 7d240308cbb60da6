/*
 * Runs a whole program for plugin tests on a simulated desktop, with its files in a temporary
 * directory. The constructor builds the world, registers the plugins and starts the runtime; call
 * then sends a command and turns the event loop until the answer comes, and events filters what
 * the pages were sent.
 */
#include "plugin_app.h"

#include "platform/sim/desktop.h"

namespace vk::test {

namespace plugins = shell::plugins;

PluginApp::PluginApp(Options opts) : root_(make_temp_dir("vk-plugins")), config_(builder::build_config()) {
  // Must come before the runtime is built from config_.
  if (opts.configure) opts.configure(config_);
  world_ = std::make_unique<sim::World>(sim::WorldOptions{.root = root_, .simtool = VK_SIMTOOL_PATH});
  if (auto r = world_->seed(); !r) std::abort();
  platform::Platform p = world_->platform();
  p.tools = &tools_;
  rt_ = std::make_unique<shell::Runtime>(config_, p);
  rt_->plugin(plugins::make_opener_plugin());
  rt_->plugin(plugins::make_autostart_plugin({}));
  rt_->plugin(plugins::make_updater_plugin(opts.updater));
  rt_->plugin(plugins::make_process_plugin({.restart = opts.restart}));
  rt_->plugin(plugins::make_store_plugin(opts.store));
  rt_->plugin(plugins::make_global_shortcut_plugin());
  sim::attach_desktop(*rt_, *world_);
  // Both sinks are added before start, so that events sent while starting are recorded too.
  app().add_page_sink(this);
  rt_->add_page_event_sink(this);
  if (auto r = rt_->start(nullptr); !r) std::abort();
}

PluginApp::~PluginApp() {
  // The runtime goes first, while the world and the directory it was built on still exist.
  rt_.reset();
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

Result<boost::json::value> PluginApp::call(std::string_view cmd, boost::json::object args, std::string_view window,
                                           std::chrono::milliseconds wait) {
  // Shared with the responder, which may still answer after this call has timed out and its locals
  // are gone.
  auto answer = std::make_shared<std::optional<Result<boost::json::value>>>();
  rt_->dispatch(window, cmd, args, shell::Responder([answer](Result<boost::json::value> r) { *answer = std::move(r); }));
  auto until = std::chrono::steady_clock::now() + wait;
  // An answer given during dispatch skips the loop; a stopped loop ends the wait early.
  while (!*answer && std::chrono::steady_clock::now() < until && !rt_->loop().stopped()) {
    rt_->loop().run_for(std::chrono::milliseconds(5));
  }
  if (!*answer) return err("no answer");
  return std::move(**answer);
}

std::vector<SentEvent> PluginApp::events(std::string_view name) {
  std::vector<SentEvent> out;
  for (const auto& e : events_) {
    if (e.name == name) out.push_back(e);
  }
  return out;
}

}  // namespace vk::test
