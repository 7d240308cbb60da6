// "shell": opening a URL with its default application. Only http, https and
// mailto URLs are accepted; the URL is handed to the `open` tool as one
// argument of a list, never through a shell.
#include <algorithm>
#include <cctype>

#include "shell/plugins/plugins.h"
#include "shell/plugins/support.h"

namespace vk::shell::plugins {

// Returns the URL with its scheme in lower case and the rest untouched, since paths can be
// case-sensitive. Callers should use the returned text, not their input.
Result<std::string> check_openable_url(std::string_view url) {
  if (url.empty()) return err("nothing to open: the URL is empty");
  if (url.size() > 8192) return err("the URL is too long");
  // As unsigned char, bytes from 0x80 up are not negative, so non-ASCII text passes this test.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return err("the URL must not hold spaces or control characters");
  }
  auto colon = url.find(':');
  if (colon == std::string_view::npos) return err("only http, https and mailto URLs can be opened");
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  auto rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    // The size test guards rest[2]. A bare "//" and a third slash both mean an empty host.
    if (!rest.starts_with("//") || rest.size() < 3 || rest[2] == '/') return err("the URL has no host");
  } else if (scheme == "mailto") {
    if (rest.empty()) return err("the mail URL has no address");
  } else {
    return err("only http, https and mailto URLs can be opened, not " + scheme + ":");
  }
  return scheme + ":" + std::string(rest);
}

namespace {

class OpenerPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "shell"; }

  void handle(App& app, const PluginCall& call) override {
    if (call.command != "open") return call.resolver.reject(unsupported("shell", call.command));
    auto path = str_arg(call.args, "path");
    if (!path) return call.resolver.reject(bad_arg("shell", "open", "path", "expected a string"));
    // Refused whatever its value, so the page is not misled into thinking its choice was followed.
    if (arg(call.args, "with")) return call.resolver.reject("opening with a chosen application is not allowed");
    auto url = check_openable_url(*path);
    if (!url) return call.resolver.reject(url.error());
    auto* tools = app.platform().tools;
    if (!tools) return call.resolver.reject("cannot open URLs here");
    // The checked URL begins with one of three schemes, so the tool cannot take it for an option.
    auto out = tools->run("open", {*url});
    if (!out) return call.resolver.reject(out.error());
    if (out->status != 0) {
      // Prefers the tool's own error text; with none, status 1 reads "open failed: exit status 1".
      std::string why = out->err.empty() ? "exit status " + std::to_string(out->status) : out->err;
      while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
      return call.resolver.reject("open failed: " + why);
    }
    // Reached only after exit status 0, and given the same normalised URL as the tool.
    if (auto hooks = platform_hooks(app); hooks->opened) hooks->opened(*url);
    call.resolver.resolve(nullptr);
  }
};

}  // namespace

std::unique_ptr<Plugin> make_opener_plugin() { return std::make_unique<OpenerPlugin>(); }

}  // namespace vk::shell::plugins
