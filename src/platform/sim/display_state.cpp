/*
 * Turns a DisplayState into JSON text and back. Both directions spell out the same member names,
 * so a field added to one must be added to the other. Reading is lenient: text that does not parse
 * to an object yields no state at all, while a missing or mistyped member inside it is skipped or
 * falls back to a default.
 */
#include "platform/sim/display_state.h"

#include <algorithm>

#include <boost/json.hpp>

namespace json = boost::json;

namespace vk::sim {

namespace {

// The order x, y, w, h is what read_rect takes apart again by position.
json::array rect(const platform::ScreenRect& r) { return {r.x, r.y, r.w, r.h}; }

// The parser holds a number as signed, unsigned or double depending on how it was written, so each
// kind is tried; a value that is no number counts as 0.
double num(const json::value& v) {
  if (v.is_double()) return v.get_double();
  if (v.is_int64()) return static_cast<double>(v.get_int64());
  if (v.is_uint64()) return static_cast<double>(v.get_uint64());
  return 0;
}

// Anything but an array of exactly four elements gives the default rectangle, so a partly filled
// one is never read.
platform::ScreenRect read_rect(const json::value* v) {
  if (!v || !v->is_array() || v->get_array().size() != 4) return {};
  const auto& a = v->get_array();
  return {num(a[0]), num(a[1]), num(a[2]), num(a[3])};
}

std::string str(const json::object& o, std::string_view k) {
  auto* v = o.if_contains(k);
  return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

double dbl(const json::object& o, std::string_view k) {
  auto* v = o.if_contains(k);
  return v ? num(*v) : 0;
}

}  // namespace

std::string to_json(const DisplayState& s) {
  json::object o;
  json::array screens;
  for (const auto& sc : s.screens) {
    screens.push_back(json::object{{"id", sc.id}, {"frame", rect(sc.frame)}, {"visible", rect(sc.visible)}});
  }
  o["screens"] = std::move(screens);
  o["mainScreen"] = s.main_screen;
  o["wallpaper"] = s.wallpaper;
  o["granted"] = s.granted;
  o["answered"] = s.answered;
  o["mouse"] = json::array{s.mouse_x, s.mouse_y};
  json::array windows;
  for (const auto& w : s.windows) {
    windows.push_back(json::object{{"number", w.number}, {"owner", w.owner}, {"name", w.name},
                                   {"x", w.x}, {"y", w.y}, {"w", w.w}, {"h", w.h},
                                   {"kind", w.kind}, {"color", w.color}, {"own", w.own}, {"alpha", w.alpha}});
  }
  o["windows"] = std::move(windows);
  return json::serialize(o);
}

std::optional<DisplayState> display_state_from_json(std::string_view text) {
  // With an error code the parser reports bad text through `ec` instead of throwing.
  json::error_code ec;
  auto v = json::parse(text, ec);
  if (ec || !v.is_object()) return std::nullopt;
  const auto& o = v.get_object();
  DisplayState s;
  if (auto* a = o.if_contains("screens"); a && a->is_array()) {
    for (const auto& e : a->get_array()) {
      if (!e.is_object()) continue;
      const auto& so = e.get_object();
      s.screens.push_back({str(so, "id"), read_rect(so.if_contains("frame")), read_rect(so.if_contains("visible"))});
    }
  }
  // A missing member reads as 0, which is the first screen.
  s.main_screen = static_cast<std::size_t>(dbl(o, "mainScreen"));
  s.wallpaper = str(o, "wallpaper");
  if (auto* g = o.if_contains("granted"); g && g->is_bool()) s.granted = g->get_bool();
  if (auto* a = o.if_contains("answered"); a && a->is_bool()) s.answered = a->get_bool();
  // Without a two-element array the pointer keeps the struct's own starting position.
  if (auto* m = o.if_contains("mouse"); m && m->is_array() && m->get_array().size() == 2) {
    s.mouse_x = num(m->get_array()[0]);
    s.mouse_y = num(m->get_array()[1]);
  }
  if (auto* a = o.if_contains("windows"); a && a->is_array()) {
    for (const auto& e : a->get_array()) {
      if (!e.is_object()) continue;
      const auto& wo = e.get_object();
      SimWindow w;
      w.number = static_cast<std::uint32_t>(dbl(wo, "number"));
      w.owner = str(wo, "owner");
      w.name = str(wo, "name");
      w.x = dbl(wo, "x");
      w.y = dbl(wo, "y");
      w.w = dbl(wo, "w");
      w.h = dbl(wo, "h");
      w.kind = str(wo, "kind");
      w.color = str(wo, "color");
      if (auto* own = wo.if_contains("own"); own && own->is_bool()) w.own = own->get_bool();
      // Held within 0 to 1, so 1.7 reads as 1; a window without a numeric alpha stays opaque.
      if (auto* a = wo.if_contains("alpha"); a && a->is_number()) w.alpha = std::clamp(num(*a), 0.0, 1.0);
      s.windows.push_back(std::move(w));
    }
  }
  return s;
}

}  // namespace vk::sim
