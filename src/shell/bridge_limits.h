// Limits of the page bridge against floods: unclaimed binary frames and
// connections that never finish their request. The defaults suit the pages;
// tests shorten the times.
#pragma once

#include <chrono>
#include <cstddef>

namespace vk::shell {

struct BridgeLimits {
  // Binary frames waiting for their request. Each frame counts its key, its
  // bytes and kPendingFrameOverhead for its header and bookkeeping.
  std::size_t socket_pending_bytes = 64u << 20;  // one socket
  std::size_t socket_pending_frames = 64;
  std::size_t total_pending_bytes = 128u << 20;  // all sockets together
  std::size_t total_pending_frames = 1024;
  // A frame whose request has not come within this time is dropped.
  std::chrono::milliseconds pending_ttl{5000};

  // An HTTP connection must deliver a complete request (or WebSocket upgrade)
  // within this time of being accepted or of its previous answer.
  std::chrono::milliseconds request_timeout{5000};
  // Connections that have not yet shown a token or the session cookie; past
  // this many the oldest of them is closed. Authenticated connections and
  // WebSocket sessions are never closed for room.
  std::size_t max_unauthenticated = 64;
  // A failed accept (no file descriptors left, ...) waits before the next
  // attempt, doubling from min to max while the failures last.
  std::chrono::milliseconds accept_backoff_min{50};
  std::chrono::milliseconds accept_backoff_max{1000};
};

// Counted per pending frame beside its key and bytes: the wire header
// (request id and key length) and the containers that hold it.
inline constexpr std::size_t kPendingFrameOverhead = 128;

}  // namespace vk::shell
