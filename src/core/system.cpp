/*
 * Asks the machine for its version and accent colour by running command-line tools, and opens the
 * share picker from a small anchor window. The two queries replace a missing tool or unusable
 * output with a default, so callers get a value instead of an error. The share call checks its
 * needs one after another and answers with an error for the first that fails.
 */
#include "core/system.h"

#include <unicode/unistr.h>

#include <limits>

#include "common/utf8.h"
#include "platform/appkit.h"
#include "popup/geometry.h"

namespace vk::core {

namespace {
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string_view build_architecture() {
#if defined(__aarch64__)
  return "aarch64";
#else
  return "x86_64";
#endif
}

std::optional<std::int32_t> parse_accent(std::string_view text) {
  std::string_view s = trim(text);
  bool neg = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  // A lone sign, or text of nothing but white space, has no digits left here.
  if (s.empty()) return std::nullopt;
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // Tested after every digit, so the 64-bit value cannot overflow however long the text is. The
    // limit is one above the 32-bit maximum because "-2147483648" is valid; an unsigned 2147483648
    // passes here and is refused by the range test below.
    if (v > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
  }
  if (neg) v = -v;
  if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
    return std::nullopt;
  return static_cast<std::int32_t>(v);
}

Result<std::pair<std::string, std::string>> system_info(shell::App& app) {
  // Stays empty when the tool is absent, cannot run or prints invalid UTF-8.
  std::string version;
  if (auto* tools = app.platform().tools) {
    if (auto out = tools->run("sw_vers", {"-productVersion"}); out && is_valid_utf8(out->out))
      version = std::string(trim(out->out));
  }
  return std::pair{version, std::string(build_architecture())};
}

Result<std::int64_t> get_system_accent(shell::App& app) {
  auto* tools = app.platform().tools;
  if (!tools) return std::int64_t{kDefaultAccent};
  auto out = tools->run("defaults", {"read", "-g", "AppleAccentColor"});
  // `defaults read` exits non-zero when the key is not set.
  if (!out || out->status != 0) return std::int64_t{kDefaultAccent};
  return std::int64_t{parse_accent(utf8_lossy(out->out)).value_or(kDefaultAccent)};
}

Status show_share_sheet(shell::App& app, const std::string& url) {
  auto* anchor = app.window("share-anchor");
  if (!anchor) return err("share-anchor window not found");
  (void)popup::position_popup_tray(app, *anchor, shell::Size{8, 8}, std::nullopt);
  anchor->show();
  auto* kit = app.platform().appkit;
  if (!kit) return err("ns_window: no native window");
  if (!app.loop().on_main_thread()) return err("must run on main thread");
  // Read after the window was positioned; only the size is handed on.
  auto bounds = anchor->frame();
  if (!kit->has_content_view("share-anchor")) return err("no content view");
  if (!kit->url_parses(url)) return err("bad url");
  return kit->show_sharing_picker("share-anchor", url, bounds.w, bounds.h, 3);
}

}  // namespace vk::core
