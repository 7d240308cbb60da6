// Binary frames that arrived before their request: held per socket under a
// cap on frames and bytes, inside a budget shared by every socket, and
// dropped when their request does not follow within a short time.
// Main thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "shell/bridge_limits.h"
#include "shell/message.h"

namespace vk::shell {

// What all sockets hold together.
class PendingBudget {
 public:
  PendingBudget(std::size_t max_bytes, std::size_t max_frames) : max_bytes_(max_bytes), max_frames_(max_frames) {}
  PendingBudget(const PendingBudget&) = delete;
  PendingBudget& operator=(const PendingBudget&) = delete;

  bool fits(std::size_t cost) const { return frames_ < max_frames_ && cost <= max_bytes_ - bytes_; }
  void take(std::size_t cost) {
    bytes_ += cost;
    ++frames_;
  }
  void give_back(std::size_t cost) {
    bytes_ -= cost;
    --frames_;
  }
  std::size_t bytes() const { return bytes_; }
  std::size_t frames() const { return frames_; }

 private:
  std::size_t max_bytes_;
  std::size_t max_frames_;
  std::size_t bytes_ = 0;
  std::size_t frames_ = 0;
};

// The frames of one socket.
class PendingParts {
 public:
  using Clock = std::chrono::steady_clock;

  PendingParts(PendingBudget& budget, const BridgeLimits& limits);
  ~PendingParts();
  PendingParts(const PendingParts&) = delete;
  PendingParts& operator=(const PendingParts&) = delete;

  // What a frame counts against the caps.
  static std::size_t cost(const BinaryPart& part) {
    return part.key.size() + part.bytes.size() + kPendingFrameOverhead;
  }

  // Keeps `part` until its request claims it. A part for a request and key
  // already held replaces the earlier one. False when it is over a cap of
  // the socket or of the budget: the part is dropped.
  bool add(BinaryPart part, Clock::time_point now);
  // Moves every part of request `id` into `out` (by key).
  void claim(std::uint32_t id, Attachments& out);
  // Drops the parts older than the time limit; answers how many.
  std::size_t expire(Clock::time_point now);
  // When the oldest part runs out; nullopt when none is held.
  std::optional<Clock::time_point> next_expiry() const;
  void clear();

  std::size_t bytes() const { return bytes_; }
  std::size_t frames() const { return parts_.size(); }

 private:
  struct Held {
    BinaryPart part;
    std::size_t cost;
    Clock::time_point arrived;
  };
  void release(std::size_t cost);
  // Frees the container's storage once it is empty.
  void compact();

  PendingBudget& budget_;
  std::size_t max_bytes_;
  std::size_t max_frames_;
  std::chrono::milliseconds ttl_;
  std::vector<Held> parts_;  // in order of arrival
  std::size_t bytes_ = 0;
};

}  // namespace vk::shell
