#include "core/run.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "builder/config.h"
#include "builder/ui_dir.h"
#include "core/startup.h"
#include "platform/sim/desktop.h"
#include "platform/sim/world.h"
#include "shell/plugins/plugins.h"
#include "shell/runtime.h"

namespace vk::core {

namespace {

struct ConfigJob {
  std::optional<shell::Config> config;
  bool failed = false;
};

void* build_config_thread(void* arg) {
  auto* job = static_cast<ConfigJob*>(arg);
  try {
    job->config = builder::build_config();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "creating the generated configuration panicked: %s\n", e.what());
    job->failed = true;
  }
  return nullptr;
}

// The configuration is built on a thread of its own with an 8 MiB stack,
// joined at once.
shell::Config build_config_on_big_stack() {
  ConfigJob job;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8u << 20);
  pthread_t thread;
  if (pthread_create(&thread, &attr, build_config_thread, &job) != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack\n");
    std::exit(1);
  }
  pthread_attr_destroy(&attr);
  pthread_setname_np(thread, "vk-config");
  pthread_join(thread, nullptr);
  if (job.failed || !job.config) std::exit(101);
  return std::move(*job.config);
}

// The shell's plug-ins, in this order.
void add_plugins(shell::Runtime& rt, bool& restart, const std::filesystem::path& update_feed) {
  namespace plugins = shell::plugins;
  rt.plugin(plugins::make_opener_plugin());
  // Launch at login as a per-user launch agent, without extra arguments.
  rt.plugin(plugins::make_autostart_plugin({}));
  // Endpoint and public key come from the built-in configuration, or from
  // the simulated machine's local feed when one is given.
  {
    plugins::UpdaterOptions updater;
    if (!update_feed.empty()) updater.local_feed = update_feed;
    rt.plugin(plugins::make_updater_plugin(std::move(updater)));
  }
  rt.plugin(plugins::make_process_plugin({.restart = [&restart](shell::App& app) {
    restart = true;
    app.exit(0);
  }}));
  rt.plugin(plugins::make_store_plugin({}));
  // No shortcut is registered natively; the pages register their own.
  rt.plugin(plugins::make_global_shortcut_plugin());
}

}  // namespace

int run(const RunOptions& opts) {
  shell::Config config = build_config_on_big_stack();
  if (!opts.ui_dir.empty()) {
    auto assets = builder::load_ui_dir(opts.ui_dir);
    if (!assets) {
      std::fprintf(stderr, "failed to build the application: %s\n", assets.error().c_str());
      return 1;
    }
    config.assets = *assets;
  }

  sim::World world({.root = opts.home, .simtool = opts.simtool});
  if (auto seeded = world.seed(); !seeded) {
    std::fprintf(stderr, "failed to build the application: %s\n", seeded.error().c_str());
    return 1;
  }

  bool restart = false;
  int code = 0;
  {
    shell::Runtime rt(config, world.platform());
    add_plugins(rt, restart, opts.update_feed);
    wire_runtime(rt);
    sim::attach_desktop(rt, world);

    auto port = rt.start_bridge({.port = opts.port});
    if (!port) {
      std::fprintf(stderr, "failed to build the application: %s\n", port.error().c_str());
      return 1;
    }
    // A terminating signal quits like the menu's "quit": pending saves are written first.
    rt.loop().on_terminate([&rt] { rt.app().exit(0); });
    rt.loop().post([&rt, p = *port] {
      std::printf("Vellumkite desktop: http://127.0.0.1:%u/?token=%s\n", p, rt.desktop_token().c_str());
      std::fflush(stdout);
    });
    code = rt.run(handle_run_event);
  }
  // The shell is gone (its sockets closed, the store flushed); a restart
  // re-executes the program with its own arguments.
  if (restart) {
    auto r = shell::plugins::reexec(opts.argv);
    std::fprintf(stderr, "%s\n", r.error().c_str());
    return 1;
  }
  return code;
}

}  // namespace vk::core
