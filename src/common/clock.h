// Wall-clock milliseconds, with a clock that tests can replace.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace vk {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

// Milliseconds since the Unix epoch of `t`; 0 for any time before the epoch.
std::uint64_t ms_since_epoch(std::chrono::system_clock::time_point t);

// Milliseconds since the Unix epoch from the current wall clock.
std::uint64_t now_ms();

// Replaces the wall clock used by now_ms (nullptr restores the system clock).
void set_wall_clock(WallClock clock);

}  // namespace vk
