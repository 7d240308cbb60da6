/*
 * The current time comes from the replacement clock if one is set, else from the system, and is
 * turned into milliseconds after the lock is released.
 */
#include "common/clock.h"

#include <mutex>

namespace vk {
namespace {
std::mutex g_clock_mu;
WallClock g_clock;
}  // namespace

std::uint64_t ms_since_epoch(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  auto since = t.time_since_epoch();
  if (since.count() < 0) return 0;
  auto secs = duration_cast<seconds>(since);
  // Only the part below a second: 1.5 s gives 1000 + 500.
  auto nanos = duration_cast<nanoseconds>(since - secs);
  return static_cast<std::uint64_t>(secs.count()) * 1000u +
         static_cast<std::uint64_t>(nanos.count()) / 1'000'000u;
}

std::uint64_t now_ms() {
  std::chrono::system_clock::time_point t;
  {
    std::lock_guard lock(g_clock_mu);
    // The replacement runs under the lock, so it must not call now_ms or set_wall_clock itself.
    t = g_clock ? g_clock() : std::chrono::system_clock::now();
  }
  return ms_since_epoch(t);
}

void set_wall_clock(WallClock clock) {
  std::lock_guard lock(g_clock_mu);
  g_clock = std::move(clock);
}

}  // namespace vk
