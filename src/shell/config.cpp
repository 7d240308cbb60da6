/*
 * Looks up embedded assets by exact path, and grants a command only when both window and key are
 * listed.
 */
#include "shell/config.h"

namespace vk::shell {

const Asset* Config::find_asset(std::string_view path) const {
  for (const auto& a : assets) {
    if (a.path == path) return &a;
  }
  return nullptr;
}

bool Config::is_granted(std::string_view window, std::string_view key) const {
  return granted_windows.contains(window) && granted_commands.contains(key);
}

}  // namespace vk::shell
