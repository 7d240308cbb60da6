// The program's one door into the operating system. Subsystem code never
// touches the OS directly: it asks a Platform for each operation. On macOS the
// operations map onto AppKit, CoreGraphics, Accessibility and the command-line
// tools; on other systems the simulated macOS in platform/sim answers them.
//
// Threading: every interface here may be called from any thread unless its
// comment says otherwise. Implementations guard their own state.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace vk::platform {

// Where things live: the home folder, the per-application data folder and the
// user's temporary folder, plus the process environment.
class Files {
 public:
  virtual ~Files() = default;
  virtual std::filesystem::path home_dir() const = 0;
  // ~/Library/Application Support/<bundle id>; nullopt when it cannot be
  // resolved (the caller then skips whatever needed it).
  virtual std::optional<std::filesystem::path> app_data_dir() const = 0;
  virtual std::filesystem::path temp_dir() const = 0;
  // Maps an absolute macOS path ("/Applications/Mail.app") to where it lives
  // on this machine. Identity on macOS.
  virtual std::filesystem::path host_path(std::string_view mac_path) const = 0;
  // The inverse of host_path: the macOS spelling of a host path.
  virtual std::string mac_path(const std::filesystem::path& host) const = 0;
  // Environment variable; nullopt when unset or not valid UTF-8.
  virtual std::optional<std::string> env(std::string_view name) const = 0;
};

struct ToolOutput {
  int status = 0;  // exit status; -1 when killed by a signal
  std::string out;
  std::string err;
};

// Command-line tools of macOS ("defaults", "/usr/bin/killall", ...), always run
// as a child process with an argument list, never through a shell.
class Tools {
 public:
  virtual ~Tools() = default;
  // Runs the tool and waits for it. An error means it could not be started.
  virtual Result<ToolOutput> run(std::string_view tool,
                                 const std::vector<std::string>& args) = 0;
  // Starts the tool without waiting for it.
  virtual Status start(std::string_view tool, const std::vector<std::string>& args) = 0;
};

class AppKit;  // platform/appkit.h

// Everything the program needs from the OS. Subsystems that need further
// operations add an interface of their own here.
class Screens;  // platform/screens.h
class Input;  // platform/input.h

struct Platform {
  Files* files = nullptr;
  Tools* tools = nullptr;
  AppKit* appkit = nullptr;
  Screens* screens = nullptr;
  Input* input = nullptr;
};

}  // namespace vk::platform
