// The application shell: plug-ins, the setup hook, the command handler, the
// page bridge and the run loop around one App.
#pragma once

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "shell/app.h"
#include "shell/bridge_limits.h"
#include "shell/message.h"

namespace vk::shell {

// Answers one page call exactly once; later answers are dropped.
class Responder {
 public:
  using Fn = std::function<void(Result<boost::json::value>)>;
  Responder() = default;
  explicit Responder(Fn fn) : state_(std::make_shared<State>(State{std::move(fn)})) {}
  void resolve(boost::json::value v) const { answer(std::move(v)); }
  void reject(std::string text) const { answer(Error{std::move(text)}); }
  void answer(Result<boost::json::value> r) const {
    if (!state_ || state_->done) return;
    state_->done = true;
    if (state_->fn) state_->fn(std::move(r));
  }
  bool answered() const { return state_ && state_->done; }

 private:
  struct State {
    Fn fn;
    bool done = false;
  };
  std::shared_ptr<State> state_;
};

// One call of the program's own commands, as the shell hands it over.
struct InvokeMessage {
  std::string_view name;
  const boost::json::object& args;
  Responder resolver;
  std::string_view window;  // label of the calling window (the access record)
  Attachments* attachments = nullptr;  // byte arrays that came beside the JSON
};

// One call of a shell or plug-in command ("plugin:<plugin>|<command>").
struct PluginCall {
  std::string_view window;   // label of the calling window
  std::string_view command;  // the part after "|"
  const boost::json::object& args;
  Responder resolver;
};

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string_view name() const = 0;  // "store", "window", ...
  virtual void init(App&) {}
  // Called once the configured windows exist (before the setup hook).
  virtual void windows_created(App&) {}
  // Answers the call through its resolver (now or later).
  virtual void handle(App& app, const PluginCall& call) = 0;
};

enum class RunEvent { Ready, Reopen, ExitRequested, Exit };

using SetupHook = std::function<Status(App&)>;
using InvokeHandler = std::function<bool(App&, InvokeMessage&)>;
using RunEventHandler = std::function<void(App&, RunEvent)>;
// Desktop-page commands of the simulated platform ("sim:...").
using DesktopHandler = std::function<void(App&, std::string_view cmd, const boost::json::object& args,
                                          Responder resolver)>;

class Bridge;

// Carries events that one page sends to others, stamped with the sender's
// window label ("source").
class PageEventSink {
 public:
  virtual ~PageEventSink() = default;
  // `target`: a window label, or empty for every window page.
  virtual void send_page_event(std::string_view target, std::string_view name,
                               const boost::json::value& payload, std::string_view source) = 0;
};

struct BridgeOptions {
  unsigned short port = 0;  // 0: any free port
  std::size_t max_message_bytes = 32u << 20;
  BridgeLimits limits;
};

class Runtime {
 public:
  Runtime(const Config& config, platform::Platform platform);
  ~Runtime();

  Runtime& plugin(std::unique_ptr<Plugin> p);
  Runtime& setup(SetupHook hook);
  Runtime& invoke_handler(InvokeHandler h);
  Runtime& desktop_handler(DesktopHandler h);

  App& app() { return *app_; }
  EventLoop& loop() { return loop_; }

  // Starts the page bridge on 127.0.0.1; answers the bound port.
  Result<unsigned short> start_bridge(BridgeOptions opts);
  // The token of the simulated desktop page.
  const std::string& desktop_token() const { return desktop_token_; }

  // Creates the windows, runs the setup hook and hands Ready to `on_event`.
  // A setup error is answered (the caller ends the process with it).
  Status start(RunEventHandler on_event);
  // start() and then the loop until exit; answers the exit code.
  int run(RunEventHandler on_event);

  // Page-to-page events: `source` is the sending window's label. Main thread.
  void add_page_event_sink(PageEventSink* sink) { page_event_sinks_.push_back(sink); }
  void emit_page_event(std::string_view source, std::string_view target, std::string_view name,
                       const boost::json::value& payload);

  // Delivers a run event (the platform reports re-opens this way).
  void deliver(RunEvent ev);

  // Routes one page call. `window` is the label bound to the caller's token.
  void dispatch(std::string_view window, std::string_view cmd, const boost::json::object& args,
                Responder resolver, Attachments* attachments = nullptr);

  static std::string random_token();

 private:
  const Config& config_;
  EventLoop loop_;
  std::unique_ptr<App> app_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  SetupHook setup_;
  InvokeHandler invoke_;
  DesktopHandler desktop_;
  RunEventHandler on_event_;
  std::unique_ptr<Bridge> bridge_;
  std::vector<PageEventSink*> page_event_sinks_;
  std::string desktop_token_;
};

}  // namespace vk::shell
