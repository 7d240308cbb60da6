// The page bridge: a loopback-only HTTP + WebSocket server that serves the
// embedded pages and carries commands and events (see docs/bridge-protocol.md).
// It runs on the main loop; every handler runs on the main thread.
#pragma once

#include <memory>

#include "shell/runtime.h"

namespace vk::shell {

class Bridge final : public PageSink, public PageEventSink {
 public:
  Bridge(Runtime& rt, BridgeOptions opts);
  ~Bridge() override;

  // Binds 127.0.0.1 and starts accepting; answers the port.
  Result<unsigned short> listen();

  // Target: a window label, "desktop" for the simulated desktop page, or
  // empty for every window page.
  void send_event(std::string_view target, std::string_view name,
                  const boost::json::value& payload) override;
  // An event from one page to others, with the sender's label as "source".
  void send_page_event(std::string_view target, std::string_view name,
                       const boost::json::value& payload, std::string_view source) override;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace vk::shell
