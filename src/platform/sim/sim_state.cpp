/*
 * Stores the simulated machine's processes, counters and logs as small text files that are read
 * afresh on each call, with nothing cached in memory. Process lists and counters are changed by
 * reading the file, editing the value and replacing the file; logs only grow at the end. Missing
 * files read as empty, so no set-up is needed before the first call.
 */
#include "platform/sim/sim_state.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace vk::sim::state {

namespace {
// A file that cannot be opened gives an empty string, which callers treat as no entries or a count
// of zero.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_all(const fs::path& p, std::string_view text) {
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  auto tmp = p;
  tmp += ".tmp";
  {
    // The block closes the stream before the rename puts the new content in place.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  fs::rename(tmp, p, ec);
}
}  // namespace

fs::path sim_dir(const fs::path& root) { return root / ".sim"; }

std::vector<Process> read_processes(const fs::path& root) {
  std::vector<Process> out;
  std::istringstream in(read_all(sim_dir(root) / "processes"));
  std::string line;
  while (std::getline(in, line)) {
    auto tab = line.find('\t');
    // Lines without a tab are skipped. Only the first tab separates, so a name may itself contain
    // tabs but not a line break.
    if (tab == std::string::npos) continue;
    out.push_back({std::atoi(line.substr(0, tab).c_str()), line.substr(tab + 1)});
  }
  return out;
}

void write_processes(const fs::path& root, const std::vector<Process>& list) {
  std::string text;
  for (const auto& p : list) text += std::to_string(p.pid) + "\t" + p.name + "\n";
  write_all(sim_dir(root) / "processes", text);
}

int ensure_running(const fs::path& root, std::string_view name) {
  auto list = read_processes(root);
  // New pids start at 401 or follow the highest one listed: after boot_processes() the next is
  // 405.
  int max_pid = 400;
  for (const auto& p : list) {
    if (p.name == name) return p.pid;
    max_pid = std::max(max_pid, p.pid);
  }
  list.push_back({max_pid + 1, std::string(name)});
  write_processes(root, list);
  return max_pid + 1;
}

int stop_process(const fs::path& root, std::string_view name) {
  auto list = read_processes(root);
  auto before = list.size();
  std::erase_if(list, [&](const Process& p) { return p.name == name; });
  // Written back even when nothing matched; the result is then 0.
  write_processes(root, list);
  return static_cast<int>(before - list.size());
}

// Replaces the whole list, dropping processes added since the last boot.
void boot_processes(const fs::path& root) {
  write_processes(root, {{1, "launchd"},
                         {88, "WindowServer"},
                         {312, "iconservicesd"},
                         {401, "Dock"},
                         {402, "SystemUIServer"},
                         {403, "Finder"},
                         {404, "Vellumkite"}});
}

// Parsing stops at the newline, and an empty or missing file yields 0, so the first bump_counter()
// writes 1.
std::uint64_t read_counter(const fs::path& root, std::string_view name) {
  return std::strtoull(read_all(sim_dir(root) / std::string(name)).c_str(), nullptr, 10);
}

void bump_counter(const fs::path& root, std::string_view name) {
  write_all(sim_dir(root) / std::string(name), std::to_string(read_counter(root, name) + 1) + "\n");
}

void append_log(const fs::path& root, std::string_view name, std::string_view line) {
  std::error_code ec;
  fs::create_directories(sim_dir(root), ec);
  // Append mode keeps earlier lines, unlike write_all(), which replaces the file.
  std::ofstream out(sim_dir(root) / std::string(name), std::ios::binary | std::ios::app);
  out << line << "\n";
}

std::vector<std::string> read_log(const fs::path& root, std::string_view name) {
  std::vector<std::string> out;
  std::istringstream in(read_all(sim_dir(root) / std::string(name)));
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// The suffix is appended as text because domains contain dots: replace_extension() would turn
// "com.apple.dock" into "com.apple.plist".
fs::path prefs_file(const fs::path& root, std::string_view domain) {
  return root / "Users/me/Library/Preferences" / (std::string(domain) + ".plist");
}

}  // namespace vk::sim::state
