/*
 * Charges each held frame to both the socket's own count and the shared budget. add() takes the
 * cost, and every removal returns it through release(), which keeps the two tallies in step. The
 * budget must outlive this object, whose destructor still gives back.
 */
#include "shell/pending_parts.h"

#include <algorithm>

namespace vk::shell {

PendingParts::PendingParts(PendingBudget& budget, const BridgeLimits& limits)
    : budget_(budget),
      max_bytes_(limits.socket_pending_bytes),
      max_frames_(limits.socket_pending_frames),
      ttl_(limits.pending_ttl) {}

PendingParts::~PendingParts() { clear(); }

void PendingParts::release(std::size_t cost) {
  bytes_ -= cost;
  budget_.give_back(cost);
}

void PendingParts::compact() {
  if (parts_.empty()) std::vector<Held>().swap(parts_);
}

bool PendingParts::add(BinaryPart part, Clock::time_point now) {
  auto same = std::find_if(parts_.begin(), parts_.end(), [&](const Held& h) {
    return h.part.request_id == part.request_id && h.part.key == part.key;
  });
  // The earlier part goes before the caps are checked, so if the new one is refused, neither
  // remains.
  if (same != parts_.end()) {
    release(same->cost);
    parts_.erase(same);
  }
  std::size_t c = cost(part);
  if (parts_.size() >= max_frames_ || c > max_bytes_ - bytes_ || !budget_.fits(c)) {
    compact();
    return false;
  }
  bytes_ += c;
  budget_.take(c);
  parts_.push_back(Held{std::move(part), c, now});
  return true;
}

void PendingParts::claim(std::uint32_t id, Attachments& out) {
  std::erase_if(parts_, [&](Held& h) {
    if (h.part.request_id != id) return false;
    out[std::move(h.part.key)] = std::move(h.part.bytes);
    // Uses the cost stored on arrival, as the key and bytes have just been moved out.
    release(h.cost);
    return true;
  });
  compact();
}

std::size_t PendingParts::expire(Clock::time_point now) {
  // Arrival order lets the search end at the first fresh part. With a 5000 ms limit, a part aged
  // exactly 5000 ms is dropped, matching next_expiry().
  auto stale = std::find_if(parts_.begin(), parts_.end(), [&](const Held& h) { return now - h.arrived < ttl_; });
  auto n = static_cast<std::size_t>(stale - parts_.begin());
  for (auto it = parts_.begin(); it != stale; ++it) release(it->cost);
  parts_.erase(parts_.begin(), stale);
  compact();
  return n;
}

std::optional<PendingParts::Clock::time_point> PendingParts::next_expiry() const {
  if (parts_.empty()) return std::nullopt;
  return parts_.front().arrived + ttl_;
}

void PendingParts::clear() {
  for (const auto& h : parts_) release(h.cost);
  std::vector<Held>().swap(parts_);
}

}  // namespace vk::shell
