/*
 * Decides what a Dock click does, from the click file's text and from times passed in. The text is
 * cut into lines and trimmed, then read either once for the start-up replay or at each poll
 * through watch_step. decide_click separately chooses between opening, hiding and ignoring.
 * Nothing here reads a clock or a file; the only memory is the caller's `last` string.
 */
#include "popup/rules.h"

#include <limits>

namespace vk::popup {

namespace {
std::string_view trim(std::string_view s) {
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && ws(s.front())) s.remove_prefix(1);
  while (!s.empty() && ws(s.back())) s.remove_suffix(1);
  return s;
}

// The result points into `text`, which must outlive it. A missing line and an empty one both give
// an empty view; has_line tells them apart.
std::string_view line_at(std::string_view text, int index) {
  for (int i = 0; i < index; ++i) {
    auto nl = text.find('\n');
    if (nl == std::string_view::npos) return {};
    text.remove_prefix(nl + 1);
  }
  auto nl = text.find('\n');
  std::string_view line = nl == std::string_view::npos ? text : text.substr(0, nl);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool has_line(std::string_view text, int index) {
  for (int i = 0; i < index; ++i) {
    auto nl = text.find('\n');
    if (nl == std::string_view::npos) return false;
    text.remove_prefix(nl + 1);
  }
  return true;
}
}  // namespace

std::optional<std::uint64_t> parse_seconds(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, because unsigned overflow would wrap silently. At v =
    // 1844674407370955161 a final 5 still fits, while a 6 is refused.
    if (v > (kMax - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

ClickRecord parse_click_file(std::string_view text) {
  ClickRecord r;
  r.id = std::string(trim(line_at(text, 0)));
  if (has_line(text, 1)) r.secs = parse_seconds(trim(line_at(text, 1))).value_or(0);
  return r;
}

bool replay_due(std::uint64_t now_ms, const ClickRecord& click) {
  if (click.id.empty()) return false;
  // Whole seconds are compared: for secs = 10, a now_ms of 19999 gives 9 and is due, 20000 gives
  // 10 and is not.
  return sat_sub(now_ms / 1000, click.secs) <= kReplayMaxAgeS;
}

std::optional<std::string> watch_step(std::string& last, const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  if (*text == last) return std::nullopt;
  // Blank content returns before `last` changes, so a file seen empty during a rewrite and then
  // holding the same text does not fire again.
  if (trim(*text).empty()) return std::nullopt;
  last = *text;
  std::string id(trim(line_at(*text, 0)));
  if (id.empty()) return std::nullopt;
  return id;
}

ClickDecision decide_click(const ClickInput& in) {
  ClickDecision d;
  d.gap = sat_sub(in.now, in.last_fire);
  std::uint64_t since_hide = sat_sub(in.now, in.last_hide);
  // A popup hidden under 1000 ms ago counts as still showing. If the same folder is clicked 300 ms
  // after the hide, the result is ToggleOff, or Debounce when the gap is below 700 ms. Another
  // folder or a detached popup opens whatever the gap.
  bool toggle_off = in.same && !in.detached && (since_hide < kHideGraceMs || in.visible);
  if (toggle_off && d.gap < kDebounceMs) {
    d.action = ClickAction::Debounce;
  } else if (toggle_off) {
    d.action = ClickAction::ToggleOff;
  } else {
    d.action = ClickAction::Open;
  }
  return d;
}

}  // namespace vk::popup
