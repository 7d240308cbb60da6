// The simulated macOS: a root folder that holds the home folder, the
// application folders, the temporary folder and the simulator's own state
// (`.sim/`), plus stand-ins for the command-line tools (the `vk-simtool`
// program, run as a child process). Each area of the simulation (Dock,
// screens, wallpaper, ...) adds its own interface implementation beside this.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/sim/appkit.h"
#include "platform/sim/screens.h"
#include "platform/sim/input.h"

namespace vk::sim {

inline constexpr const char* kHome = "/Users/me";
inline constexpr const char* kBundleId = "com.vellumkite.app";
inline constexpr const char* kTempDir = "/private/var/folders/vk/T";

struct WorldOptions {
  std::filesystem::path root;
  std::filesystem::path simtool;  // the vk-simtool executable
  bool with_data_dir = true;      // false simulates an unresolvable data folder
};

class SimFiles final : public platform::Files {
 public:
  explicit SimFiles(const WorldOptions& opts);
  std::filesystem::path home_dir() const override;
  std::optional<std::filesystem::path> app_data_dir() const override;
  std::filesystem::path temp_dir() const override;
  std::filesystem::path host_path(std::string_view mac_path) const override;
  std::string mac_path(const std::filesystem::path& host) const override;
  std::optional<std::string> env(std::string_view name) const override;

  // Tests set simulated environment variables here; unset ones read the host's.
  void set_env(std::string name, std::optional<std::string> value);

 private:
  std::filesystem::path root_;
  bool with_data_dir_;
  mutable std::mutex mu_;
  std::map<std::string, std::optional<std::string>, std::less<>> env_;
};

class SimTools final : public platform::Tools {
 public:
  explicit SimTools(const WorldOptions& opts);
  Result<platform::ToolOutput> run(std::string_view tool,
                                   const std::vector<std::string>& args) override;
  Status start(std::string_view tool, const std::vector<std::string>& args) override;

  // Makes the next runs of `tool` (its base name) fail with `status` and
  // `err` on standard error, until cleared. Also seen by scripts that call
  // the tool through the simulated PATH. "TOOL ARG" ("defaults import")
  // fails only the runs whose first argument is ARG.
  void inject_failure(std::string_view tool, int status, std::string_view err);
  void clear_failure(std::string_view tool);

  // The environment every stand-in runs with (root and PATH of stand-ins).
  std::map<std::string, std::string> tool_env() const;

 private:
  std::vector<std::string> argv_for(std::string_view tool, const std::vector<std::string>& args) const;
  std::filesystem::path root_;
  std::filesystem::path simtool_;
};

// Base names of the tools the stand-in program answers.
bool is_simulated_tool(std::string_view name);

// The whole simulated machine.
class World {
 public:
  explicit World(WorldOptions opts);

  // Creates the folder layout and the default world when missing.
  Status seed();

  const std::filesystem::path& root() const { return opts_.root; }
  SimFiles& files() { return files_; }
  SimTools& tools() { return tools_; }
  SimAppKit& appkit() { return appkit_; }
  SimScreens& screens() { return screens_; }
  SimInput& input() { return *input_; }
  platform::Platform platform();

  // Folder of the simulator's own state inside the root.
  std::filesystem::path state_dir() const { return opts_.root / ".sim"; }
  // Folder of stand-in executables, for scripts run "as macOS would".
  std::filesystem::path bin_dir() const { return state_dir() / "bin"; }

 private:
  WorldOptions opts_;
  SimFiles files_;
  SimTools tools_;
  SimScreens screens_;
  // Outlives every App on this world's platform (the mouse-press recorder
  // samples it until its App stops it).
  std::unique_ptr<SimInput> input_;
  SimAppKit appkit_;
};

}  // namespace vk::sim
