/*
 * Builds the whole line first, then writes it in one call under a lock, so threads' lines do not
 * mix.
 */
#include "common/log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace vk {
void log_line(std::string_view tag, std::string_view text) {
  static std::mutex mu;
  std::string line;
  line.reserve(tag.size() + text.size() + 4);
  line.append("[").append(tag).append("] ").append(text).append("\n");
  std::lock_guard lock(mu);
  std::fwrite(line.data(), 1, line.size(), stderr);
}
}  // namespace vk
