// "event": pages listen to events and send events to each other. Every event
// reaches every page anyway; listening only hands out an id. Events a page
// sends carry the sender's window label as "source".
#include "shell/plugins/plugins.h"
#include "shell/plugins/support.h"

namespace vk::shell::plugins {

namespace {

constexpr std::string_view kGroup = "event";

// Whether `name` begins with `prefix` (lower case) in any case.
bool starts_with_any_case(std::string_view name, std::string_view prefix) {
  if (name.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Names made of letters, digits and "-/:_."; the "shell://" and "sim://"
// prefixes belong to the native side, in whatever case a page spells them.
Status check_event_name(std::string_view name) {
  if (name.empty()) return err("event name must not be empty");
  if (name.size() > 256) return err("event name is too long");
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '/' || c == ':' || c == '_' || c == '.';
    if (!ok) return err("event name may only hold letters, digits and - / : _ .");
  }
  if (starts_with_any_case(name, "shell://") || starts_with_any_case(name, "sim://")) {
    return err("event name " + std::string(name) + " is reserved for the native side");
  }
  return {};
}

class EventPlugin final : public Plugin {
 public:
  explicit EventPlugin(Runtime& rt) : rt_(rt) {}
  std::string_view name() const override { return kGroup; }

  void handle(App& app, const PluginCall& call) override {
    const auto& a = call.args;
    auto cmd = call.command;
    if (cmd == "listen") {
      auto event = str_arg(a, "event");
      if (!event) return call.resolver.reject(bad_arg(kGroup, cmd, "event", "expected a string"));
      if (auto ok = check_event_name_for_listen(*event); !ok) return call.resolver.reject(ok.error());
      return call.resolver.resolve(static_cast<std::uint64_t>(next_id_++));
    }
    if (cmd == "unlisten") {
      if (!str_arg(a, "event")) return call.resolver.reject(bad_arg(kGroup, cmd, "event", "expected a string"));
      return call.resolver.resolve(nullptr);
    }
    if (cmd == "emit" || cmd == "emit_to") {
      auto event = str_arg(a, "event");
      if (!event) return call.resolver.reject(bad_arg(kGroup, cmd, "event", "expected a string"));
      if (auto ok = check_event_name(*event); !ok) return call.resolver.reject(ok.error());
      std::string target;
      if (cmd == "emit_to") {
        auto t = target_label(a);
        if (!t) return call.resolver.reject(bad_arg(kGroup, cmd, "target", "expected a window label"));
        if (!app.window(*t)) return call.resolver.reject("window " + *t + " not found");
        target = *t;
      }
      auto it = a.find("payload");
      boost::json::value payload = it == a.end() ? boost::json::value(nullptr) : it->value();
      rt_.emit_page_event(call.window, target, *event, payload);
      return call.resolver.resolve(nullptr);
    }
    call.resolver.reject(unsupported(kGroup, cmd));
  }

 private:
  // Pages may listen to native events too ("shell://...").
  static Status check_event_name_for_listen(std::string_view name) {
    if (name.empty()) return err("event name must not be empty");
    return {};
  }

  // `target` is a label, or an object with a `label` (a window target).
  static std::optional<std::string> target_label(const boost::json::object& a) {
    auto* v = arg(a, "target");
    if (!v) return std::nullopt;
    if (v->is_string() && !v->get_string().empty()) return std::string(v->get_string());
    if (v->is_object()) {
      if (auto l = str_arg(v->get_object(), "label"); l && !l->empty()) return l;
    }
    return std::nullopt;
  }

  Runtime& rt_;
  std::uint64_t next_id_ = 1;
};

}  // namespace

std::unique_ptr<Plugin> make_event_plugin(Runtime& rt) { return std::make_unique<EventPlugin>(rt); }

}  // namespace vk::shell::plugins
