#include "platform/sim/world.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/process.h"
#include "platform/sim/apps_seed.h"
#include "platform/sim/dock.h"
#include "platform/sim/sim_state.h"

namespace fs = std::filesystem;

namespace vk::sim {

namespace {
// The macOS tools the stand-in program knows, by base name.
constexpr std::string_view kTools[] = {"defaults", "killall", "sips",          "iconutil",
                                       "touch",    "lsregister", "pgrep",     "open",
                                       "screencapture", "sw_vers"};

// Cuts at the last slash only: "/usr/bin/sips" gives "sips", while "defaults import" stays whole.
std::string_view base_name(std::string_view tool) {
  auto slash = tool.rfind('/');
  return slash == std::string_view::npos ? tool : tool.substr(slash + 1);
}

Status write_text(const fs::path& p, std::string_view text) {
  std::error_code ec;
  // The error is dropped here because a missing folder makes the open below fail, and that is
  // reported.
  fs::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  if (!out) return err("cannot write " + p.string());
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return {};
}
}  // namespace

bool is_simulated_tool(std::string_view name) {
  for (auto t : kTools) {
    if (t == base_name(name)) return true;
  }
  return false;
}

SimFiles::SimFiles(const WorldOptions& opts) : root_(opts.root), with_data_dir_(opts.with_data_dir) {}

fs::path SimFiles::home_dir() const { return host_path(kHome); }

std::optional<fs::path> SimFiles::app_data_dir() const {
  if (!with_data_dir_) return std::nullopt;
  return host_path(std::string(kHome) + "/Library/Application Support/" + kBundleId);
}

fs::path SimFiles::temp_dir() const { return host_path(kTempDir); }

// Leading slashes must go first: appending an absolute path with `/` would replace the root. With
// root "/tmp/w", "/Users/me" becomes "/tmp/w/Users/me".
fs::path SimFiles::host_path(std::string_view mac_path) const {
  std::string_view p = mac_path;
  while (!p.empty() && p.front() == '/') p.remove_prefix(1);
  return root_ / fs::path(std::string(p));
}

// The reverse of host_path, by text alone: links are not resolved. A path outside the root comes
// back unchanged.
std::string SimFiles::mac_path(const fs::path& host) const {
  auto rel = host.lexically_relative(root_);
  if (rel.empty() || rel.native().starts_with("..")) return host.string();
  return "/" + rel.generic_string();
}

std::optional<std::string> SimFiles::env(std::string_view name) const {
  {
    std::lock_guard lock(mu_);
    auto it = env_.find(name);
    // An entry may hold no value. It is returned as such, so a variable can be made to look unset
    // even when the host defines it, HOME included.
    if (it != env_.end()) return it->second;
  }
  // The simulated user's home, unless a test set it otherwise.
  if (name == "HOME") return std::string(kHome);
  const char* v = std::getenv(std::string(name).c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

void SimFiles::set_env(std::string name, std::optional<std::string> value) {
  std::lock_guard lock(mu_);
  env_[std::move(name)] = std::move(value);
}

SimTools::SimTools(const WorldOptions& opts) : root_(opts.root), simtool_(opts.simtool) {}

std::map<std::string, std::string> SimTools::tool_env() const {
  std::string path = (root_ / ".sim" / "bin").string() + ":/usr/bin:/bin";
  return {{"VK_SIM_ROOT", root_.string()}, {"PATH", path}, {"HOME", (root_ / "Users/me").string()}};
}

// The program comes first and the bare tool name second: "/usr/bin/killall" with "Dock" gives
// simtool, "killall", "Dock".
std::vector<std::string> SimTools::argv_for(std::string_view tool,
                                            const std::vector<std::string>& args) const {
  std::vector<std::string> argv{simtool_.string(), std::string(base_name(tool))};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

Result<platform::ToolOutput> SimTools::run(std::string_view tool,
                                           const std::vector<std::string>& args) {
  if (!is_simulated_tool(tool)) return err(std::string(tool) + ": No such file or directory");
  return platform::run_process(argv_for(tool, args), {.env = tool_env()});
}

Status SimTools::start(std::string_view tool, const std::vector<std::string>& args) {
  if (!is_simulated_tool(tool)) return err(std::string(tool) + ": No such file or directory");
  return platform::start_process(argv_for(tool, args), {.env = tool_env()});
}

// The file is named after the tool and holds the status on its first line and the text after it: 1
// and "boom" give "1", a newline, "boom".
void SimTools::inject_failure(std::string_view tool, int status, std::string_view text) {
  (void)write_text(root_ / ".sim" / "fail" / std::string(base_name(tool)),
                   std::to_string(status) + "\n" + std::string(text));
}

void SimTools::clear_failure(std::string_view tool) {
  std::error_code ec;
  fs::remove(root_ / ".sim" / "fail" / std::string(base_name(tool)), ec);
}

// Members are built in their declared order, so `opts_` is filled before the parts that read it,
// and `files_` exists before the screens and AppKit parts that take it.
World::World(WorldOptions opts)
    : opts_(std::move(opts)),
      files_(opts_),
      tools_(opts_),
      screens_(opts_.root, files_),
      input_(std::make_unique<SimInput>(opts_.root)),
      appkit_(files_) {}

platform::Platform World::platform() {
  platform::Platform p;
  p.files = &files_;
  p.tools = &tools_;
  p.appkit = &appkit_;
  p.screens = &screens_;
  p.input = input_.get();
  return p;
}

// The tool check comes first, so a missing program is reported before anything is created.
Status World::seed() {
  std::error_code ec;
  // Every pin, launch and capture runs one of the stand-in tools: without
  // them nothing the user does would work, so the program does not start.
  if (!fs::is_regular_file(opts_.simtool, ec) || ::access(opts_.simtool.c_str(), X_OK) != 0) {
    return err("the simulated macOS tools are missing: no executable " + opts_.simtool.string() +
               " (build the vk-simtool target and keep it beside the program)");
  }
  for (const char* dir : {"Applications", "System/Applications", "Users/me/Applications",
                          "Users/me/Library/Preferences", "Users/me/Library/LaunchAgents",
                          "Users/me/Library/Application Support", "private/var/folders/vk/T",
                          ".sim/bin", ".sim/fail"}) {
    fs::create_directories(opts_.root / dir, ec);
    if (ec) return err("cannot create " + (opts_.root / dir).string() + ": " + ec.message());
  }
  if (auto data = files_.app_data_dir()) fs::create_directories(*data, ec);
  VK_TRY(seed_applications(opts_.root));
  // Stand-ins on the simulated PATH, for scripts that call tools by name.
  for (auto t : kTools) {
    auto link = bin_dir() / std::string(t);
    // Creating a link fails when the name is taken. Removing the old one lets seed() run again on
    // the same root and point the links at the current program.
    fs::remove(link, ec);
    fs::create_symlink(opts_.simtool, link, ec);
    if (ec) return err("cannot link " + link.string() + ": " + ec.message());
  }
  state::boot_processes(opts_.root);
  if (auto dock = seed_dock(opts_.root); !dock) return dock;
  return screens_.seed();
}

}  // namespace vk::sim
