// What the shell is built from: identity, windows, page grants, plug-in
// settings and the embedded front-end files.
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/window.h"

namespace vk::shell {

struct UpdaterSettings {
  std::string endpoint;    // HTTPS address of the release manifest
  std::string public_key;  // Base64 of a minisign public-key file
};

// One embedded file: its bytes as stored (Brotli) and what it decompresses to.
struct Asset {
  std::string_view path;  // "/index.html", "/assets/index-abc.js"
  std::string_view content_type;
  std::span<const std::uint8_t> brotli;
  std::size_t raw_size = 0;
};

struct Config {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string program_name;
  std::vector<WindowConfig> windows;
  // Windows whose pages may call the granted shell and plug-in commands.
  std::set<std::string, std::less<>> granted_windows;
  // Keys of the granted shell and plug-in commands ("plugin:window|set_size").
  std::set<std::string, std::less<>> granted_commands;
  UpdaterSettings updater;
  std::span<const Asset> assets;

  const Asset* find_asset(std::string_view path) const;
  bool is_granted(std::string_view window, std::string_view key) const;
};

}  // namespace vk::shell
