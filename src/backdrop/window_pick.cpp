/*
 * Each window is described, lower-cased and filtered; the matches become candidates that a stable
 * sort ranks. The log tells the outcome: one line for the window chosen, or the whole scanned list
 * when nothing matched.
 */
#include "backdrop/window_pick.h"

#include <algorithm>
#include <charconv>

#include "backdrop/wallpaper_store.h"

namespace vk::backdrop {

namespace {

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// Shortest text that reads back as the same double ("1440", "0.5", "-1920").
std::string num(double d) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

// What the sort needs of one match. The pointer leads into the caller's vector, so a candidate is
// good only while that vector stands unchanged.
struct Candidate {
  bool at_origin;
  double area;
  std::uint32_t number;
  const platform::WindowInfo* w;
};

}  // namespace

std::string describe_window(const platform::WindowInfo& w) {
  return "owner=" + quoted(w.owner) + " name=" + quoted(w.name) + " id=" + std::to_string(w.number) +
         " bounds=" + num(w.width) + "x" + num(w.height) + "@" + num(w.x) + "," + num(w.y);
}

WindowPick pick_wallpaper_window(const std::vector<platform::WindowInfo>& windows) {
  WindowPick out;
  std::vector<std::string> described;
  std::vector<Candidate> candidates;
  for (const auto& w : windows) {
    // Described before any filter, so that the log of a failed search also shows the windows that
    // were passed over.
    described.push_back(describe_window(w));
    std::string owner = lower_case(w.owner);
    std::string name = lower_case(w.name);
    if (name.find("backstop") != std::string::npos || name.find("underbelly") != std::string::npos ||
        name.find("offscreen") != std::string::npos)
      continue;
    bool matches = ((owner == "wallpaper" || owner == "dock") && name.find("wallpaper") != std::string::npos) ||
                   name.find("desktop picture") != std::string::npos;
    if (!matches) continue;
    // Written as negated comparisons so that a NaN side is refused too; a NaN area would also
    // break the ordering the sort relies on.
    if (w.number == 0 || !(w.width >= 1) || !(w.height >= 1)) continue;
    candidates.push_back({w.x == 0 && w.y == 0, w.width * w.height, w.number, &w});
  }
  if (candidates.empty()) {
    out.log.push_back("[wallpaper] no wallpaper window matched; window list follows:");
    for (auto& d : described) out.log.push_back("[wallpaper-scan] " + d);
    return out;
  }
  // The origin outranks size: 1440x900 at (0, 0) comes before 2560x1440 at (1440, 0).
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.at_origin != b.at_origin) return a.at_origin;
    return a.area > b.area;
  });
  const auto& first = candidates.front();
  out.log.push_back("[wallpaper] capturing window id=" + std::to_string(first.number) +
                    " owner=" + quoted(first.w->owner) + " name=" + quoted(first.w->name));
  out.number = first.number;
  return out;
}

}  // namespace vk::backdrop
