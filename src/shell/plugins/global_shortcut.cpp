// "global-shortcut": system-wide keyboard shortcuts. A page registers
// accelerators ("Ctrl+Alt+N"); when the combination goes down or up anywhere
// in the system, that page gets `shell://global-shortcut` with the
// accelerator as it registered it and "Pressed" or "Released".
#include <algorithm>
#include <array>
#include <cctype>

#include "shell/plugins/plugins.h"
#include "shell/plugins/support.h"

namespace vk::shell::plugins {

namespace {

namespace json = boost::json;
constexpr std::string_view kGroup = "global-shortcut";

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 0x7F may have.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// Single bits, so modifiers combine with OR and a repeated one changes nothing: Ctrl and Alt give
// 1 | 2 = 3.
enum Mod : unsigned { kCtrl = 1, kAlt = 2, kShift = 4, kCmd = 8 };

// Expects a word already in lower case. Several spellings share a bit ("cmdorctrl" counts as Cmd),
// and nullopt makes normalize_accelerator try the word as a key.
std::optional<unsigned> modifier(const std::string& word) {
  static const std::pair<const char*, unsigned> kMods[] = {
      {"cmd", kCmd},        {"command", kCmd},         {"meta", kCmd},          {"super", kCmd},
      {"cmdorctrl", kCmd},  {"commandorcontrol", kCmd}, {"cmdorcontrol", kCmd}, {"commandorctrl", kCmd},
      {"ctrl", kCtrl},      {"control", kCtrl},        {"alt", kAlt},           {"option", kAlt},
      {"opt", kAlt},        {"shift", kShift},
  };
  for (const auto& [name, bit] : kMods) {
    if (word == name) return bit;
  }
  return std::nullopt;
}

// The key's canonical name, or nullopt when it is not a key we know.
std::optional<std::string> key_name(const std::string& raw) {
  // A single character stands for itself: "n" becomes "N", and the listed punctuation stays as it
  // is. '+' is not listed, as normalize_accelerator splits on it before a key gets here.
  if (raw.size() == 1) {
    unsigned char c = static_cast<unsigned char>(raw[0]);
    if (std::isalnum(c)) return std::string(1, static_cast<char>(std::toupper(c)));
    if (std::string_view(",./;'[]\\-=`").find(static_cast<char>(c)) != std::string_view::npos) return raw;
    return std::nullopt;
  }
  std::string w = lower(raw);
  // Key codes as pages report them ("KeyN", "Digit4").
  if (w.size() == 4 && w.starts_with("key") && std::isalpha(static_cast<unsigned char>(w[3]))) {
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(w[3]))));
  }
  if (w.size() == 6 && w.starts_with("digit") && std::isdigit(static_cast<unsigned char>(w[5]))) {
    return std::string(1, w[5]);
  }
  // Function keys F1 to F24: "f12" takes n through 1 to 12 and gives "F12", while "f0", "f01" and
  // "f25" are refused. No name in the table below starts with f, so giving up early here loses
  // none of them.
  if (w.size() >= 2 && w.size() <= 3 && w[0] == 'f') {
    int n = 0;
    for (std::size_t i = 1; i < w.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(w[i]))) return std::nullopt;
      n = n * 10 + (w[i] - '0');
    }
    if (n >= 1 && n <= 24 && w[1] != '0') return "F" + std::to_string(n);
    return std::nullopt;
  }
  // Aliases share one canonical name, so "Esc" and "Escape" reach the same registry entry. The
  // punctuation words give what the bare character gives: "comma" and "," both end as ",".
  static const std::pair<const char*, const char*> kNamed[] = {
      {"space", "Space"},       {"enter", "Enter"},         {"return", "Enter"},
      {"escape", "Escape"},     {"esc", "Escape"},          {"tab", "Tab"},
      {"backspace", "Backspace"}, {"delete", "Delete"},     {"del", "Delete"},
      {"up", "Up"},             {"arrowup", "Up"},          {"down", "Down"},
      {"arrowdown", "Down"},    {"left", "Left"},           {"arrowleft", "Left"},
      {"right", "Right"},       {"arrowright", "Right"},    {"home", "Home"},
      {"end", "End"},           {"pageup", "PageUp"},       {"pagedown", "PageDown"},
      {"insert", "Insert"},     {"comma", ","},             {"period", "."},
      {"slash", "/"},           {"semicolon", ";"},         {"quote", "'"},
      {"bracketleft", "["},     {"bracketright", "]"},      {"backslash", "\\"},
      {"minus", "-"},           {"equal", "="},             {"backquote", "`"},
  };
  for (const auto& [name, canon] : kNamed) {
    if (w == name) return std::string(canon);
  }
  return std::nullopt;
}

// The registry's key is the canonical form, so the page's own spelling has to be kept here to be
// sent back with each event.
struct Registration {
  std::string window;    // the page that registered it
  std::string spelling;  // as the page wrote it
};

// Registered shortcuts by canonical accelerator. Main thread only.
struct ShortcutRegistry {
  std::map<std::string, Registration> by_accel;
};

// Creates the registry on first use and hands it to the app, so the page commands and
// shortcut_key_event work on the same map.
std::shared_ptr<ShortcutRegistry> registry(App& app) {
  auto r = app.state<ShortcutRegistry>();
  if (!r) {
    r = std::make_shared<ShortcutRegistry>();
    app.manage(r);
  }
  return r;
}

// `shortcuts` (an array of strings) or a single `shortcut`.
Result<std::vector<std::string>> shortcut_list(const json::object& a, std::string_view cmd) {
  std::vector<std::string> out;
  // Once `shortcuts` is found it decides alone: a wrong type is an error, with no fallback to
  // `shortcut`. An empty array passes and leaves the command nothing to do.
  if (auto* v = arg(a, "shortcuts")) {
    if (!v->is_array()) return err(bad_arg(kGroup, cmd, "shortcuts", "expected an array of strings"));
    for (const auto& s : v->get_array()) {
      if (!s.is_string()) return err(bad_arg(kGroup, cmd, "shortcuts", "expected an array of strings"));
      out.emplace_back(s.get_string());
    }
    return out;
  }
  if (auto s = str_arg(a, "shortcut")) return std::vector<std::string>{*s};
  return err(bad_arg(kGroup, cmd, "shortcuts", "expected an array of strings"));
}

class GlobalShortcutPlugin final : public Plugin {
 public:
  std::string_view name() const override { return kGroup; }

  // run returns every outcome as a value or an error, so the resolver is answered in this one
  // place.
  void handle(App& app, const PluginCall& call) override { call.resolver.answer(run(app, call)); }

 private:
  Result<json::value> run(App& app, const PluginCall& call) {
    auto reg = registry(app);
    auto cmd = call.command;
    std::string window(call.window);
    if (cmd == "register") {
      auto list = VK_TRY(shortcut_list(call.args, cmd));
      // All or nothing: check every accelerator before registering any.
      std::vector<std::pair<std::string, std::string>> accepted;
      for (const auto& s : list) {
        auto canon = VK_TRY(normalize_accelerator(s));
        auto it = reg->by_accel.find(canon);
        // Only another window's claim is refused. The same window may register an accelerator
        // again, and its latest spelling then replaces the earlier one.
        if (it != reg->by_accel.end() && it->second.window != window) {
          return err(s + " is already registered by another window");
        }
        accepted.emplace_back(canon, s);
      }
      for (auto& [canon, spelling] : accepted) reg->by_accel[canon] = Registration{window, spelling};
      return json::value(nullptr);
    }
    if (cmd == "unregister") {
      auto list = VK_TRY(shortcut_list(call.args, cmd));
      std::vector<std::string> drop;
      // The whole list is checked before anything is erased, so a malformed shortcut or another
      // window's leaves every entry in place. A shortcut that is not registered is skipped, not an
      // error.
      for (const auto& s : list) {
        auto canon = VK_TRY(normalize_accelerator(s));
        auto it = reg->by_accel.find(canon);
        if (it == reg->by_accel.end()) continue;
        if (it->second.window != window) return err(s + " is registered by another window");
        drop.push_back(canon);
      }
      // A shortcut listed twice is in drop twice; the second erase finds nothing and does no harm.
      for (const auto& c : drop) reg->by_accel.erase(c);
      return json::value(nullptr);
    }
    if (cmd == "unregister_all") {
      std::erase_if(reg->by_accel, [&](const auto& kv) { return kv.second.window == window; });
      return json::value(nullptr);
    }
    if (cmd == "is_registered") {
      auto s = str_arg(call.args, "shortcut");
      if (!s) return err(bad_arg(kGroup, cmd, "shortcut", "expected a string"));
      auto canon = VK_TRY(normalize_accelerator(*s));
      // True whichever window holds the shortcut, not just the calling one.
      return json::value(reg->by_accel.contains(canon));
    }
    return err(unsupported(kGroup, cmd));
  }
};

}  // namespace

// Reduces the different spellings of a shortcut to one text that serves as the registry's key.
// Modifiers are gathered as bits and exactly one key is allowed, in any position: "alt + KeyN +
// ctrl" gives mods 3 and key "N", written out as "Ctrl+Alt+N".
Result<std::string> normalize_accelerator(std::string_view accel) {
  std::string text = trim(accel);
  if (text.empty()) return err("the shortcut is empty");
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The text after the last '+' is a part too, even when empty: "Ctrl+" splits into "Ctrl" and "",
  // and the empty part is refused below.
  for (;;) {
    auto plus = text.find('+', start);
    parts.push_back(trim(std::string_view(text).substr(start, plus == std::string::npos ? std::string::npos : plus - start)));
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  unsigned mods = 0;
  std::optional<std::string> key;
  for (const auto& p : parts) {
    if (p.empty()) return err("the shortcut " + std::string(accel) + " has an empty part");
    if (auto m = modifier(lower(p))) {
      mods |= *m;
      continue;
    }
    auto k = key_name(p);
    if (!k) return err("the shortcut " + std::string(accel) + " has an unknown key " + p);
    if (key) return err("the shortcut " + std::string(accel) + " has more than one key");
    key = *k;
  }
  if (!key) return err("the shortcut " + std::string(accel) + " has no key");
  // The fixed order makes "Alt+Ctrl+N" and "Ctrl+Alt+N" the same key in the registry.
  std::string out;
  if (mods & kCtrl) out += "Ctrl+";
  if (mods & kAlt) out += "Alt+";
  if (mods & kShift) out += "Shift+";
  if (mods & kCmd) out += "Cmd+";
  return out + *key;
}

// Joins the modifiers and the key, say "Ctrl", "Alt" and "n", into "Ctrl+Alt+n" and normalizes
// that as if a page had written it, so both sides meet at the same registry key. Returns true only
// after sending the event to the registering window; a key that cannot be normalized or a
// combination that is not registered gives false.
bool shortcut_key_event(App& app, std::string_view key, const std::vector<std::string>& modifiers,
                        bool pressed) {
  std::string accel;
  for (const auto& m : modifiers) accel += m + "+";
  accel += std::string(key);
  auto canon = normalize_accelerator(accel);
  if (!canon) return false;
  auto reg = registry(app);
  auto it = reg->by_accel.find(*canon);
  if (it == reg->by_accel.end()) return false;
  json::object payload;
  payload["shortcut"] = it->second.spelling;
  payload["state"] = pressed ? "Pressed" : "Released";
  app.emit_to(it->second.window, "shell://global-shortcut", std::move(payload));
  return true;
}

std::unique_ptr<Plugin> make_global_shortcut_plugin() { return std::make_unique<GlobalShortcutPlugin>(); }

}  // namespace vk::shell::plugins
