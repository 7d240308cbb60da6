// The pure rules of the popup controller: the click file's format, the
// start-up replay, the watcher's change test and the toggle/debounce rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vk::popup {

// Later minus earlier, 0 when negative.
constexpr std::uint64_t sat_sub(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

// An unsigned 64-bit number: an optional "+", then decimal digits only.
std::optional<std::uint64_t> parse_seconds(std::string_view s);

// The click file: line 1 the folder id, line 2 the time in whole seconds.
struct ClickRecord {
  std::string id;         // line 1 trimmed
  std::uint64_t secs = 0;  // line 2; 0 when missing or malformed
};
ClickRecord parse_click_file(std::string_view text);

// Start-up replay: a click at most 9 s old (a future one counts as 0 s old)
// re-opens its popup.
constexpr std::uint64_t kReplayMaxAgeS = 9;
bool replay_due(std::uint64_t now_ms, const ClickRecord& click);

// One poll of the watcher: `text` is the file's content (nullopt on a read
// error). Answers the folder id to open when the content changed; `last` is
// updated as the watcher keeps it.
std::optional<std::string> watch_step(std::string& last, const std::optional<std::string>& text);

// Toggle and debounce times.
constexpr std::uint64_t kDebounceMs = 700;
constexpr std::uint64_t kHideGraceMs = 1000;

enum class ClickAction { Debounce, ToggleOff, Open };

struct ClickInput {
  std::uint64_t now = 0;
  std::uint64_t last_fire = 0;
  std::uint64_t last_hide = 0;
  bool same = false;      // the folder shown last
  bool visible = false;   // the popup is on screen
  bool detached = false;  // the popup floats freely
};

struct ClickDecision {
  ClickAction action = ClickAction::Open;
  std::uint64_t gap = 0;  // since the last click that passed the debounce
};

ClickDecision decide_click(const ClickInput& in);

}  // namespace vk::popup
