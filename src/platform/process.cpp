/*
 * Spawns child processes with posix_spawn in two ways: one captures the output and waits for the
 * exit status, the other returns at once. Both build the argument and environment arrays the same
 * way, as owned strings plus null-terminated pointer arrays into them. The capturing path gives
 * the child three pipes, feeds its input from a thread while the caller's thread drains both
 * outputs, and reaps the child once those outputs have ended.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace vk::platform {
namespace {

// A variable named in `extra` is skipped while copying, then appended once, so the child never
// sees two values for it. An entry without "=" counts as all key.
std::vector<std::string> merged_env(const std::map<std::string, std::string>& extra) {
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e) {
    std::string_view kv(*e);
    auto eq = kv.find('=');
    std::string key(kv.substr(0, eq));
    if (!extra.contains(key)) out.emplace_back(kv);
  }
  for (const auto& [k, v] : extra) out.push_back(k + "=" + v);
  return out;
}

// The pointers borrow the strings' own buffers: `v` must outlive the result and stay unmodified
// until the spawn is done.
std::vector<char*> c_strings(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

struct Pipe {
  int fd[2] = {-1, -1};
  bool open() { return ::pipe2(fd, O_CLOEXEC) == 0; }
  // Resetting to -1 makes a second close harmless, so the destructor can run after ends were
  // closed by hand.
  void close_end(int i) {
    if (fd[i] >= 0) ::close(fd[i]);
    fd[i] = -1;
  }
  ~Pipe() {
    close_end(0);
    close_end(1);
  }
};

}  // namespace

Result<ToolOutput> run_process(const std::vector<std::string>& argv_in, const SpawnOptions& opts) {
  if (argv_in.empty()) return err("no program to run");
  auto argv_s = argv_in;
  auto env_s = merged_env(opts.env);
  auto argv = c_strings(argv_s);
  auto envp = c_strings(env_s);

  Pipe in, out, errp;
  if (!in.open() || !out.open() || !errp.open()) return err(std::strerror(errno));

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The duplicates on 0, 1 and 2 lose the close-on-exec flag; the original pipe ends keep it and
  // vanish in the child.
  posix_spawn_file_actions_adddup2(&fa, in.fd[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out.fd[1], 1);
  posix_spawn_file_actions_adddup2(&fa, errp.fd[1], 2);
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return err(std::string(argv_in[0]) + ": " + std::strerror(rc));
  // While the parent still held a write end, reading that output would never reach its end.
  in.close_end(0);
  out.close_end(1);
  errp.close_end(1);

  // Feed standard input from a thread so a chatty child cannot dead-lock us.
  std::thread feeder;
  if (opts.stdin_data) {
    int fd = in.fd[1];
    // The feeder thread now owns the descriptor; -1 keeps the Pipe destructor from closing it
    // again.
    in.fd[1] = -1;
    feeder = std::thread([fd, data = *opts.stdin_data] {
      std::size_t off = 0;
      while (off < data.size()) {
        ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n <= 0) break;
        off += static_cast<std::size_t>(n);
      }
      ::close(fd);
    });
  } else {
    in.close_end(1);
  }

  ToolOutput result;
  pollfd fds[2] = {{out.fd[0], POLLIN, 0}, {errp.fd[0], POLLIN, 0}};
  int open_count = 2;
  char buf[65536];
  while (open_count > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // A hang-up can arrive with bytes still buffered, so only a read returning nothing ends a
      // stream.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
      } else {
        // poll skips negative descriptors; the Pipe still closes the real one.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  if (feeder.joinable()) feeder.join();
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

Status start_process(const std::vector<std::string>& argv_in, const SpawnOptions& opts) {
  if (argv_in.empty()) return err("no program to run");
  auto argv_s = argv_in;
  auto env_s = merged_env(opts.env);
  auto argv = c_strings(argv_s);
  auto envp = c_strings(env_s);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return err(std::string(argv_in[0]) + ": " + std::strerror(rc));
  // Reaps the child so that it does not stay a zombie; `pid` is copied because this frame is gone
  // by then.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

}  // namespace vk::platform
