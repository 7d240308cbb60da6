/*
 * Builds a throwaway simulated machine, runs the shell on it and turns callback-style commands
 * into blocking calls. Construction makes the folder, seeds the world in it, then wires a runtime
 * to that world's platform. Both call methods dispatch a command and turn the runtime's loop until
 * the responder fills a local result. Setup failures abort the process, while call failures come
 * back as errors.
 */
#include "sim_app.h"

#include <unistd.h>

#include <cstdlib>

#include "core/startup.h"
#include "shell/message.h"

namespace fs = std::filesystem;

namespace vk::test {

fs::path make_temp_dir(std::string_view prefix) {
  // mkdtemp overwrites the six X's in place, so the template must be a mutable string.
  std::string tmpl = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  char* made = ::mkdtemp(tmpl.data());
  if (!made) std::abort();
  return fs::path(made);
}

SimApp::SimApp(Options opts) : root_(make_temp_dir(opts.root_prefix)), config_(builder::build_config()) {
  world_ = std::make_unique<sim::World>(
      sim::WorldOptions{.root = root_, .simtool = VK_SIMTOOL_PATH, .with_data_dir = opts.with_data_dir});
  if (auto r = world_->seed(); !r) std::abort();
  rt_ = std::make_unique<shell::Runtime>(config_, world_->platform());
  core::wire_runtime(*rt_);
  if (opts.create_windows) rt_->app().create_windows([] { return shell::Runtime::random_token(); });
}

SimApp::~SimApp() {
  // The runtime goes before the folder and the world whose platform it was given.
  rt_.reset();
  std::error_code ec;
  // The error_code overload reports filesystem errors without throwing from the destructor.
  fs::remove_all(root_, ec);
}

Result<boost::json::value> SimApp::call(std::string_view cmd, boost::json::object args,
                                        std::string_view window) {
  std::optional<Result<boost::json::value>> answer;
  rt_->dispatch(window, cmd, args, shell::Responder([&](Result<boost::json::value> r) { answer = std::move(r); }));
  // An answer given during dispatch skips the loop; otherwise it runs at most 1000 × 5 ms, or 5 s.
  for (int i = 0; i < 1000 && !answer; ++i) rt_->loop().run_for(std::chrono::milliseconds(5));
  if (!answer) return err("no answer");
  return std::move(*answer);
}

Result<boost::json::value> SimApp::call_sent(std::string_view text, std::string_view window) {
  auto req = shell::parse_request(text);
  if (!req) return err(req.error());
  std::optional<Result<boost::json::value>> answer;
  rt_->dispatch(window, req->cmd, req->args, shell::Responder([&](Result<boost::json::value> r) { answer = std::move(r); }),
                &req->attachments);
  for (int i = 0; i < 1000 && !answer; ++i) rt_->loop().run_for(std::chrono::milliseconds(5));
  if (!answer) return err("no answer");
  return std::move(*answer);
}

}  // namespace vk::test
