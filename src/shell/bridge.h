// The page bridge: a loopback-only HTTP + WebSocket server that serves the
// embedded pages and carries commands and events (see docs/bridge-protocol.md).
// It runs on the main loop; every handler runs on the main thread.
#pragma once

#include <memory>

#include "shell/runtime.h"

namespace vk::shell {

// The close code and reason with which a page asking to hold the library is
// turned away while another page holds it (docs/bridge-protocol.md).
inline constexpr int kLibraryHeldCloseCode = 4001;
inline constexpr const char* kLibraryHeldReason = "another page holds the library";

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

  // What the bridge holds and has refused so far, from its own accounting.
  struct Stats {
    std::size_t pending_frames = 0;  // binary frames waiting for their request, all sockets
    std::size_t pending_bytes = 0;   // what they count against the caps
    std::size_t dropped_frames = 0;  // refused over a cap
    std::size_t expired_frames = 0;  // dropped when their request did not come in time
    std::size_t http_connections = 0;             // open, not upgraded
    std::size_t unauthenticated_connections = 0;  // of those, without a token or cookie yet
    std::size_t ws_sessions = 0;
    std::size_t request_timeouts = 0;     // connections closed for an incomplete request
    std::size_t evicted_connections = 0;  // closed to make room
    std::size_t accept_errors = 0;
    std::size_t accept_backoffs = 0;  // waits before the next accept
    std::size_t refused_holders = 0;  // pages turned away: another page holds the library
  };
  // Main thread.
  Stats stats() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace vk::shell
