/*
 * Starts the shell, runs its loop and routes each page call to whoever answers it. Plug-ins and
 * hooks are registered first; start() then initialises the plug-ins, creates the windows, runs the
 * setup hook and delivers Ready, while run() does the same from inside the loop. A call goes
 * through dispatch() to the desktop handler, a plug-in or the program's own handler, and its
 * Responder carries the answer back. Exceptions from start-up and from handlers are turned into
 * errors at these two entry points.
 */
#include "shell/runtime.h"

#include <sodium.h>

#include <boost/json.hpp>
#include <exception>

#include "common/log.h"
#include "shell/bridge.h"
#include "shell/plugins/plugins.h"

namespace vk::shell {

namespace {

// Called inside a catch block.
void command_failed(std::string_view cmd, const Responder& resolver) {
  std::string text = "Command " + std::string(cmd) + " failed";
  try {
    // Rethrows the exception being handled to find its type. One not derived from std::exception
    // adds no detail to the text.
    throw;
  } catch (const std::exception& e) {
    text.append(": ").append(e.what());
  } catch (...) {
  }
  log_line("dispatch", resolver.answered() ? text + " (it had answered already)" : text);
  resolver.reject(std::move(text));
}

}  // namespace

// Members are built in declaration order, so loop_ exists before app_ takes it. config is kept by
// reference and must outlive the Runtime.
Runtime::Runtime(const Config& config, platform::Platform platform)
    : config_(config),
      app_(std::make_unique<App>(config, platform, loop_)),
      desktop_token_(random_token()) {
  // The shell's own page-side operations.
  plugin(plugins::make_event_plugin(*this));
  plugin(plugins::make_window_plugin());
  plugin(plugins::make_menu_plugin());
  plugin(plugins::make_app_plugin());
  plugin(plugins::make_resources_plugin());
}

// Defined here because the header only forward-declares Bridge, and unique_ptr needs the full type
// to delete it.
Runtime::~Runtime() = default;

std::string Runtime::random_token() {
  static const bool ready = sodium_init() >= 0;
  (void)ready;
  // 24 random bytes give 48 hex digits, high half first: 0xAF becomes "af".
  unsigned char bytes[24];
  randombytes_buf(bytes, sizeof bytes);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out.push_back(hex[b >> 4]);
    out.push_back(hex[b & 15]);
  }
  return out;
}

Runtime& Runtime::plugin(std::unique_ptr<Plugin> p) {
  plugins_.push_back(std::move(p));
  return *this;
}
Runtime& Runtime::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}
Runtime& Runtime::invoke_handler(InvokeHandler h) {
  invoke_ = std::move(h);
  return *this;
}
Runtime& Runtime::desktop_handler(DesktopHandler h) {
  desktop_ = std::move(h);
  return *this;
}

Result<unsigned short> Runtime::start_bridge(BridgeOptions opts) {
  bridge_ = std::make_unique<Bridge>(*this, opts);
  auto port = VK_TRY(bridge_->listen());
  // The bridge becomes a sink only once it is listening, so a failed listen registers nothing.
  app_->add_page_sink(bridge_.get());
  add_page_event_sink(bridge_.get());
  return port;
}

Status Runtime::start(RunEventHandler on_event) try {
  // Stored first because deliver(Ready) below goes through it.
  on_event_ = std::move(on_event);
  for (auto& p : plugins_) p->init(*app_);
  app_->create_windows([] { return random_token(); });
  for (auto& p : plugins_) p->windows_created(*app_);
  if (setup_) {
    auto r = setup_(*app_);
    if (!r) return r;
  }
  deliver(RunEvent::Ready);
  return {};
} catch (const std::exception& e) {
  // The loop would log it and go on without the setup done: a failed start.
  return err(std::string("setup threw: ") + e.what());
} catch (...) {
  return err("setup threw");
}

int Runtime::run(RunEventHandler on_event) {
  Status started = Status{};
  // Posted so that start() runs inside the loop. Capturing locals by reference works because run()
  // stays in loop_.run() meanwhile.
  loop_.post([&] {
    started = start(std::move(on_event));
    if (!started) loop_.stop(1);
  });
  int code = loop_.run();
  // After a failed start neither the Exit event nor the exit hooks run.
  if (!started) {
    std::fprintf(stderr, "Failed to setup app: %s\n", started.error().c_str());
    return 1;
  }
  deliver(RunEvent::Exit);
  app_->run_exit_hooks();
  return code;
}

void Runtime::emit_page_event(std::string_view source, std::string_view target, std::string_view name,
                              const boost::json::value& payload) {
  for (auto* s : page_event_sinks_) s->send_page_event(target, name, payload, source);
}

void Runtime::deliver(RunEvent ev) {
  if (on_event_) on_event_(*app_, ev);
}

void Runtime::dispatch(std::string_view window, std::string_view cmd,
                       const boost::json::object& args, Responder resolver,
                       Attachments* attachments) try {
  if (window == "desktop") {
    if (desktop_ && cmd.starts_with("sim:")) {
      desktop_(*app_, cmd, args, resolver);
    } else {
      resolver.reject("Command " + std::string(cmd) + " not found");
    }
    return;
  }
  if (cmd.starts_with("plugin:")) {
    // Checked before the lookup, so a command without a grant is "not allowed" even if no plug-in
    // has that name.
    if (!config_.is_granted(window, cmd)) {
      resolver.reject(std::string(cmd) + " not allowed");
      return;
    }
    // "plugin:window|show" splits into the name "window" and the command "show". Without a bar,
    // npos + 1 wraps to 0 and the whole rest serves as both.
    auto rest = cmd.substr(7);
    auto bar = rest.find('|');
    auto name = rest.substr(0, bar);
    for (auto& p : plugins_) {
      if (p->name() == name) {
        // The call holds views and a reference to args that belong to the caller. A plug-in that
        // answers later keeps a copy of the resolver, which shares its state.
        p->handle(*app_, PluginCall{window, rest.substr(bar + 1), args, resolver});
        if (!resolver.answered()) return;  // answered later
        return;
      }
    }
    resolver.reject(std::string(cmd) + " is unsupported");
    return;
  }
  if (invoke_) {
    InvokeMessage msg{cmd, args, resolver, window, attachments};
    if (invoke_(*app_, msg)) return;
  }
  resolver.reject("Command " + std::string(cmd) + " not found");
} catch (...) {
  // Nothing a handler throws leaves here: the call is answered with an error,
  // or only logged when it had been answered already.
  command_failed(cmd, resolver);
}

}  // namespace vk::shell
