// open [-g] [-n] -b BUNDLEID | -a APP | PATH|URL...: opens documents and URLs
// and launches applications of the simulated machine. Every open is recorded
// in .sim/opened.log; a launched application is added to the process list.
// An http, https or mailto URL goes to its default application ("url U").
// Applications are looked up in /Applications, /System/Applications and
// ~/Applications (by CFBundleIdentifier, or by name); the program itself
// ("com.vellumkite.app") is always known.
#include <cctype>
#include <iostream>
#include <optional>
#include <string_view>

#include "platform/sim/sim_state.h"
#include "platform/sim/tool/tool.h"
#include "platform/sim/tool/tool_io.h"

namespace fs = std::filesystem;

namespace vk::simtool {

namespace st = vk::sim::state;

namespace {

constexpr const char* kAppFolders[] = {"Applications", "System/Applications", "Users/me/Applications"};

// The value of `<key>KEY</key>` in an Info.plist text, when it is a string.
std::optional<std::string> info_string(const std::string& text, const std::string& key) {
  std::string open = "<key>" + key + "</key>";
  auto at = text.find(open);
  if (at == std::string::npos) return std::nullopt;
  auto s = text.find("<string>", at + open.size());
  if (s == std::string::npos) return std::nullopt;
  // Only white space may stand between the key and its value.
  for (auto i = at + open.size(); i < s; ++i) {
    if (!std::isspace(static_cast<unsigned char>(text[i]))) return std::nullopt;
  }
  s += 8;
  auto e = text.find("</string>", s);
  if (e == std::string::npos) return std::nullopt;
  return text.substr(s, e - s);
}

std::optional<std::string> app_for_bundle_id(const Context& ctx, const std::string& id) {
  if (id == "com.vellumkite.app") return "Vellumkite";
  for (const char* folder : kAppFolders) {
    std::error_code ec;
    for (fs::directory_iterator it(ctx.root / folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->path().extension() != ".app") continue;
      auto text = read_bytes(it->path() / "Contents" / "Info.plist");
      if (text && info_string(*text, "CFBundleIdentifier") == id) return it->path().stem().string();
    }
  }
  return std::nullopt;
}

bool app_named(const Context& ctx, const std::string& name) {
  for (const char* folder : kAppFolders) {
    std::error_code ec;
    if (fs::is_directory(ctx.root / folder / (name + ".app"), ec)) return true;
  }
  return name == "Vellumkite";
}

// An address handed to its default application rather than a file, as a Mac
// tells them apart: http, https and mailto URLs.
bool is_url(const std::string& s) {
  auto colon = s.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = s.substr(0, colon);
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto rest = std::string_view(s).substr(colon + 1);
  if (scheme == "http" || scheme == "https") return rest.starts_with("//") && rest.size() > 2;
  return scheme == "mailto" && !rest.empty();
}

}  // namespace

int tool_open(const Context& ctx, const Args& args) {
  bool background = false;
  std::optional<std::string> bundle_id, app;
  std::vector<std::string> paths;
  bool only_paths = false;  // after "--" every argument is a path
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (only_paths) {
      paths.push_back(a);
    } else if (a == "--") {
      only_paths = true;
    } else if (a.size() > 1 && a[0] == '-') {
      for (char c : a.substr(1)) {
        if (c == 'g') {
          background = true;
        } else if (c == 'b' || c == 'a') {
          if (i + 1 >= args.size()) {
            std::cerr << "open: option -" << c << " needs an argument\n";
            return 1;
          }
          (c == 'b' ? bundle_id : app) = args[++i];
        } else if (c != 'n' && c != 'F' && c != 'j' && c != 'W') {
          std::cerr << "open: unrecognized option -" << c << "\n";
          return 1;
        }
      }
    } else {
      paths.push_back(a);
    }
  }
  const std::string bg = background ? " (background)" : "";
  if (bundle_id) {
    auto name = app_for_bundle_id(ctx, *bundle_id);
    if (!name) {
      std::cerr << "Unable to find application with bundle identifier " << *bundle_id << "\n";
      return 1;
    }
    st::append_log(ctx.root, "opened.log", "bundle " + *bundle_id + bg);
    st::ensure_running(ctx.root, *name);
  } else if (app) {
    if (!app_named(ctx, *app)) {
      std::cerr << "Unable to find application named '" << *app << "'\n";
      return 1;
    }
    st::append_log(ctx.root, "opened.log", "app " + *app + bg);
    st::ensure_running(ctx.root, *app);
  }
  for (const auto& p : paths) {
    if (is_url(p)) {
      st::append_log(ctx.root, "opened.log", "url " + p + bg);
      continue;
    }
    std::error_code ec;
    fs::path host = ctx.host(p);
    if (!fs::exists(host, ec)) {
      std::cerr << "The file " << p << " does not exist.\n";
      return 1;
    }
    st::append_log(ctx.root, "opened.log", "path " + p + bg);
    if (host.extension() == ".app") st::ensure_running(ctx.root, host.stem().string());
  }
  if (!bundle_id && !app && paths.empty()) {
    std::cerr << "usage: open [-g] [-b BUNDLEID | -a APP] [PATH...]\n";
    return 1;
  }
  return 0;
}

}  // namespace vk::simtool
