// "app": the application's name, version and identifier; "resources":
// releasing a resource a page holds.
#include "shell/plugins/plugins.h"
#include "shell/plugins/support.h"

namespace vk::shell::plugins {

namespace {

class AppPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "app"; }
  void handle(App& app, const PluginCall& call) override {
    const auto& c = app.config();
    if (call.command == "version") return call.resolver.resolve(boost::json::value(c.version));
    if (call.command == "name") return call.resolver.resolve(boost::json::value(c.product_name));
    if (call.command == "identifier") return call.resolver.resolve(boost::json::value(c.identifier));
    call.resolver.reject(unsupported("app", call.command));
  }
};

class ResourcesPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "resources"; }
  void handle(App& app, const PluginCall& call) override {
    if (call.command != "close") return call.resolver.reject(unsupported("resources", call.command));
    auto rid = rid_arg(call.args);
    if (!rid) return call.resolver.reject(bad_arg("resources", "close", "rid", "expected a number"));
    // A page closes only what its own window made: a store another page
    // shares, say, is not pulled from under it.
    auto res = resources(app);
    auto owner = res->owner(*rid);
    if (!owner || *owner != call.window) {
      return call.resolver.reject("resource " + std::to_string(*rid) + " not found");
    }
    res->close(*rid);
    call.resolver.resolve(nullptr);
  }
};

}  // namespace

std::unique_ptr<Plugin> make_app_plugin() { return std::make_unique<AppPlugin>(); }
std::unique_ptr<Plugin> make_resources_plugin() { return std::make_unique<ResourcesPlugin>(); }

}  // namespace vk::shell::plugins
