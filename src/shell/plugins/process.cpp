// "process": exit and restart. Both run the exit hooks first, so the store
// writes its pending changes before the process goes.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "shell/plugins/plugins.h"
#include "shell/plugins/support.h"

namespace vk::shell::plugins {

namespace {

class ProcessPlugin final : public Plugin {
 public:
  explicit ProcessPlugin(ProcessOptions opts) : opts_(std::move(opts)) {}
  std::string_view name() const override { return "process"; }

  void handle(App& app, const PluginCall& call) override {
    if (call.command == "exit") {
      std::int64_t code = 0;
      if (arg(call.args, "code")) {
        auto c = int_arg(call.args, "code");
        if (!c || *c < INT32_MIN || *c > INT32_MAX) {
          return call.resolver.reject(bad_arg("process", "exit", "code", "expected an integer"));
        }
        code = *c;
      }
      call.resolver.resolve(nullptr);
      app.exit(static_cast<int>(code));
      return;
    }
    if (call.command == "restart") {
      if (!opts_.restart) return call.resolver.reject("restart is not available");
      call.resolver.resolve(nullptr);
      app.run_exit_hooks();
      opts_.restart(app);
      return;
    }
    call.resolver.reject(unsupported("process", call.command));
  }

 private:
  ProcessOptions opts_;
};

}  // namespace

Status reexec(const std::vector<std::string>& argv) {
  if (argv.empty()) return err("nothing to restart: no program arguments");
  // Nothing of this run but the standard streams goes to the new program.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int fd = std::atoi(entry.path().filename().c_str());
    if (fd > 2) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The running program's own file, whatever argv[0] says.
  ::execv("/proc/self/exe", args.data());
  ::execv(argv[0].c_str(), args.data());
  return err("cannot restart " + argv[0] + ": " + std::strerror(errno));
}

std::unique_ptr<Plugin> make_process_plugin(ProcessOptions opts) {
  return std::make_unique<ProcessPlugin>(std::move(opts));
}

}  // namespace vk::shell::plugins
