// The simulated machine's own bookkeeping under `<root>/.sim/`, shared by the
// program's simulation and the `vk-simtool` stand-ins:
//   processes        running processes, one "PID<TAB>NAME" a line
//   dock-restarts    how often the Dock was restarted (`killall Dock`)
//   killall.log      one line per process name that `killall` signalled
//   opened.log       one line per `open` ("bundle ID", "app NAME", "path P";
//                    " (background)" appended for -g)
//   lsregister.log   one line per registered bundle path
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vk::sim::state {

struct Process {
  int pid = 0;
  std::string name;
};

std::filesystem::path sim_dir(const std::filesystem::path& root);

std::vector<Process> read_processes(const std::filesystem::path& root);
void write_processes(const std::filesystem::path& root, const std::vector<Process>& list);
// Adds `name` with a fresh pid unless a process of that name runs; answers its pid.
int ensure_running(const std::filesystem::path& root, std::string_view name);
// Removes every process named `name`; answers how many there were.
int stop_process(const std::filesystem::path& root, std::string_view name);
// A process list as at start-up: the system's daemons, the Dock, Finder
// and the program itself.
void boot_processes(const std::filesystem::path& root);

std::uint64_t read_counter(const std::filesystem::path& root, std::string_view name);
void bump_counter(const std::filesystem::path& root, std::string_view name);
void append_log(const std::filesystem::path& root, std::string_view name, std::string_view line);
std::vector<std::string> read_log(const std::filesystem::path& root, std::string_view name);

// The preference file of a `defaults` domain in the simulated home.
std::filesystem::path prefs_file(const std::filesystem::path& root, std::string_view domain);

}  // namespace vk::sim::state
