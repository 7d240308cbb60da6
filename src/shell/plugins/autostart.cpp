// "autostart": launch at login as a per-user launch agent, a property list
// ~/Library/LaunchAgents/<bundle id>.plist that starts the program at login.
#include <plist/plist.h>

#include <cstdlib>

#include "shell/plugins/plugins.h"
#include "shell/plugins/support.h"

namespace vk::shell::plugins {

namespace {

namespace fs = std::filesystem;

// Builds the list as a libplist tree and lets the library write the XML, so characters such as &
// in a path come out escaped.
Result<std::string> launch_agent_xml(const std::string& label, const std::vector<std::string>& argv) {
  plist_t dict = plist_new_dict();
  plist_dict_set_item(dict, "Label", plist_new_string(label.c_str()));
  plist_t args = plist_new_array();
  for (const auto& a : argv) plist_array_append_item(args, plist_new_string(a.c_str()));
  // The dictionary takes over each node set into it, args included, so the one plist_free below
  // releases the whole tree.
  plist_dict_set_item(dict, "ProgramArguments", args);
  plist_dict_set_item(dict, "RunAtLoad", plist_new_bool(1));
  char* xml = nullptr;
  uint32_t len = 0;
  plist_to_xml(dict, &xml, &len);
  plist_free(dict);
  // xml stays null when writing fails. Otherwise the library allocated the buffer, so the text is
  // copied out before it is released.
  if (!xml) return err("cannot build the launch agent");
  std::string out(xml, len);
  plist_to_xml_free(xml);
  return out;
}

class AutostartPlugin final : public Plugin {
 public:
  explicit AutostartPlugin(AutostartOptions opts) : opts_(std::move(opts)) {}
  std::string_view name() const override { return "autostart"; }

  void handle(App& app, const PluginCall& call) override {
    auto* files = app.platform().files;
    if (!files) return call.resolver.reject("launch at login is not available");
    const std::string& id = app.config().identifier;
    fs::path agent = files->home_dir() / "Library" / "LaunchAgents" / (id + ".plist");
    std::error_code ec;
    if (call.command == "enable") {
      // The first entry is the program itself, the rest are its arguments.
      std::vector<std::string> argv{opts_.program};
      argv.insert(argv.end(), opts_.args.begin(), opts_.args.end());
      auto xml = launch_agent_xml(id, argv);
      if (!xml) return call.resolver.reject(xml.error());
      // An agent already there is replaced, so enabling twice leaves one file with the latest
      // arguments.
      if (auto r = replace_file(agent, *xml); !r) return call.resolver.reject(r.error());
      return call.resolver.resolve(nullptr);
    }
    if (call.command == "disable") {
      // Removing a file that does not exist sets no error, so disabling twice succeeds.
      fs::remove(agent, ec);
      if (ec) return call.resolver.reject("cannot remove " + agent.string() + ": " + ec.message());
      return call.resolver.resolve(nullptr);
    }
    // Only the file's presence counts, not its contents. With ec passed, a failed lookup gives
    // false instead of throwing.
    if (call.command == "is_enabled") return call.resolver.resolve(fs::is_regular_file(agent, ec));
    call.resolver.reject(unsupported("autostart", call.command));
  }

 private:
  AutostartOptions opts_;
};

}  // namespace

std::unique_ptr<Plugin> make_autostart_plugin(AutostartOptions opts) {
  return std::make_unique<AutostartPlugin>(std::move(opts));
}

}  // namespace vk::shell::plugins
