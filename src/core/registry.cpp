/*
 * Turns a named call with JSON arguments into a typed native call and its result back into JSON.
 * invoke_handler looks the name up with match, runs the table entry found and hands the answer to
 * the message's resolver. Inside an entry the args decoders read one key at a time, and VK_TRY
 * leaves the entry at the first rejection. The helpers null_of, json_of and pair_of then shape
 * native results as JSON. The table is constant; decoding changes nothing but the attachments,
 * from which req_bytes takes the bytes it uses.
 */
#include "core/registry.h"

#include <array>
#include <charconv>
#include <boost/json.hpp>
#include <cmath>
#include <functional>

#include "apps/apps.h"
#include "backdrop/backdrop.h"
#include "backdrop/wallpaper.h"
#include "builder/chrome.h"
#include "builder/persist_backup.h"
#include "common/pictures.h"
#include "core/system.h"
#include "core/tray.h"
#include "dock/click_track.h"
#include "dock/dock_list.h"
#include "dock/tiles.h"
#include "popup/controller.h"
#include "popup/geometry.h"

namespace json = boost::json;

namespace vk::core {

namespace args {

// Scalars are named with their value and containers only by kind, so a large array or object does
// not end up in an error text.
std::string describe(const json::value& v) {
  switch (v.kind()) {
    case json::kind::null:
      return "null";
    case json::kind::bool_:
      return std::string("boolean `") + (v.get_bool() ? "true" : "false") + "`";
    case json::kind::int64:
      return "integer `" + std::to_string(v.get_int64()) + "`";
    case json::kind::uint64:
      return "integer `" + std::to_string(v.get_uint64()) + "`";
    case json::kind::double_: {
      double d = v.get_double();
      char buf[64];
      // Without a precision, to_chars writes the shortest form that reads back as the same double,
      // which fits well within 64 characters. It adds no terminating zero, so the string is cut at
      // res.ptr.
      auto res = std::to_chars(buf, buf + sizeof buf, d);
      std::string s(buf, res.ptr);
      // Whole floats keep a decimal point ("3.0").
      if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
      return "floating point `" + s + "`";
    }
    case json::kind::string:
      // Serializing adds the quotes and escapes control characters, so the text stays on one line.
      return "string " + json::serialize(v);
    case json::kind::array:
      return "sequence";
    case json::kind::object:
      return "map";
  }
  return "value";
}

namespace {

// Common frame for the rejections made here; the helpers below differ only in the reason they
// pass.
Error invalid(std::string_view key, std::string_view cmd, std::string_view reason) {
  std::string t = "invalid args `";
  t.append(key).append("` for command `").append(cmd).append("`: ").append(reason);
  return Error{std::move(t)};
}

// The command and key appear twice, in the frame and in the reason: "invalid args `id` for command
// `open_folder_popup`: command open_folder_popup missing required key id".
Error missing(std::string_view key, std::string_view cmd) {
  std::string reason = "command ";
  reason.append(cmd).append(" missing required key ").append(key);
  return invalid(key, cmd, reason);
}

// For the number 1 where a boolean belongs, the reason reads "invalid type: integer `1`, expected
// a boolean".
Error type_mismatch(std::string_view key, std::string_view cmd, const json::value& v,
               std::string_view expected) {
  std::string reason = "invalid type: " + describe(v) + ", expected ";
  reason.append(expected);
  return invalid(key, cmd, reason);
}

// Null means the key is absent; a key that is present with a JSON null gives a pointer to that
// null value. The pointer refers into the object and holds only while the object is unchanged.
const json::value* find(const json::object& a, std::string_view key) {
  auto it = a.find(key);
  return it == a.end() ? nullptr : &it->value();
}

// Nothing is converted to a string: a number, a boolean or null is a type mismatch.
Result<std::string> as_str(const json::value& v, std::string_view key, std::string_view cmd) {
  if (!v.is_string()) return type_mismatch(key, cmd, v, "a string");
  return std::string(v.get_string());
}

// JSON keeps whole numbers apart from floating ones, so a width of 300 arrives as an integer and
// must be accepted next to 300.5. Integers beyond 2^53 may be rounded by the conversion.
Result<double> as_num(const json::value& v, std::string_view key, std::string_view cmd) {
  if (v.is_double()) return v.get_double();
  if (v.is_int64()) return static_cast<double>(v.get_int64());
  if (v.is_uint64()) return static_cast<double>(v.get_uint64());
  return type_mismatch(key, cmd, v, "f64");
}

// Strict as well: 0, 1 and "true" are rejected, not read as truth values.
Result<bool> as_bool(const json::value& v, std::string_view key, std::string_view cmd) {
  if (!v.is_bool()) return type_mismatch(key, cmd, v, "a boolean");
  return v.get_bool();
}

}  // namespace

// The required decoders tell two failures apart: an absent key is reported as missing, while an
// explicit null reaches the type check and is reported as "invalid type: null".
Result<std::string> req_str(const json::object& a, std::string_view key, std::string_view cmd) {
  auto* v = find(a, key);
  if (!v) return missing(key, cmd);
  return as_str(*v, key, cmd);
}

Result<double> req_num(const json::object& a, std::string_view key, std::string_view cmd) {
  auto* v = find(a, key);
  if (!v) return missing(key, cmd);
  return as_num(*v, key, cmd);
}

Result<bool> req_bool(const json::object& a, std::string_view key, std::string_view cmd) {
  auto* v = find(a, key);
  if (!v) return missing(key, cmd);
  return as_bool(*v, key, cmd);
}

// Tries the attached bytes first and then falls back to a JSON array of numbers. With a null
// `attachments` only the array form is accepted.
Result<std::vector<std::uint8_t>> req_bytes(const json::object& a, std::string_view key,
                                            std::string_view cmd, shell::Attachments* attachments) {
  auto* v = find(a, key);
  if (!v) return missing(key, cmd);
  std::size_t size = 0;
  if (attachments && shell::is_bytes_placeholder(*v, &size)) {
    auto it = attachments->find(key);
    // The attachment must exist under the same key and have the size the placeholder announced.
    // Otherwise control falls through, and the value has to pass as an ordinary array.
    if (it != attachments->end() && it->second.size() == size) {
      // The buffer is moved out before its entry is erased, since erasing destroys the entry and
      // invalidates the iterator. A second read of the same key finds no attachment.
      auto bytes = std::move(it->second);
      attachments->erase(it);
      return bytes;
    }
  }
  if (!v->is_array()) return type_mismatch(key, cmd, *v, "a sequence");
  const auto& arr = v->get_array();
  // Sized up front and filled by index; an empty array gives an empty vector, and the first bad
  // element drops the whole buffer.
  std::vector<std::uint8_t> out(arr.size());
  for (std::size_t i = 0; i < arr.size(); ++i) {
    const auto& e = arr[i];
    if (e.is_int64()) {
      auto n = e.get_int64();
      // Checked before the narrowing cast, which would otherwise wrap: 256 would become 0 and -1
      // would become 255.
      if (n < 0 || n > 255) return invalid(key, cmd, "invalid value: " + describe(e) + ", expected u8");
      out[i] = static_cast<std::uint8_t>(n);
    } else if (e.is_uint64()) {
      // Boost.JSON parses an integer as uint64 only when it is too large for int64, so a parsed
      // number that arrives here is far above 255.
      return invalid(key, cmd, "invalid value: " + describe(e) + ", expected u8");
    } else {
      // Floating values are refused even when whole: 3.0 gives "invalid type: floating point
      // `3.0`, expected u8".
      return invalid(key, cmd, "invalid type: " + describe(e) + ", expected u8");
    }
  }
  return out;
}

// The optional decoders treat an absent key and an explicit null alike, as an empty optional. A
// value of the wrong type is still an error and does not count as absent.
Result<std::optional<std::string>> opt_str(const json::object& a, std::string_view key,
                                           std::string_view cmd) {
  auto* v = find(a, key);
  if (!v || v->is_null()) return std::optional<std::string>{};
  // VK_TRY returns the decoder's error from this function; only a decoded string gets wrapped in
  // the optional.
  return std::optional<std::string>(VK_TRY(as_str(*v, key, cmd)));
}

Result<std::optional<double>> opt_num(const json::object& a, std::string_view key,
                                      std::string_view cmd) {
  auto* v = find(a, key);
  if (!v || v->is_null()) return std::optional<double>{};
  // Zero is a present value: 0 gives an optional holding 0.0, which callers can tell from an
  // absent number.
  return std::optional<double>(VK_TRY(as_num(*v, key, cmd)));
}

Result<std::optional<bool>> opt_bool(const json::object& a, std::string_view key,
                                     std::string_view cmd) {
  auto* v = find(a, key);
  if (!v || v->is_null()) return std::optional<bool>{};
  // Here false is a present value too, distinct from the empty optional.
  return std::optional<bool>(VK_TRY(as_bool(*v, key, cmd)));
}

// Accepts each item as an object or as a two-element array, and both forms may be mixed in one
// list. Order and duplicates are kept, an empty list is valid, and the first malformed item
// rejects the whole argument.
Result<std::vector<popup::HoverItem>> req_hover_items(const json::object& a, std::string_view key,
                                                      std::string_view cmd) {
  auto* v = find(a, key);
  if (!v) return missing(key, cmd);
  if (!v->is_array()) return type_mismatch(key, cmd, *v, "a sequence");
  std::vector<popup::HoverItem> out;
  for (const auto& e : v->get_array()) {
    // Also as a two-element array [id, label].
    if (e.is_array()) {
      const auto& pair = e.get_array();
      // The length must match exactly, so the indexing below stays in bounds and extra elements
      // are not silently dropped.
      if (pair.size() != 2) {
        return invalid(key, cmd, "invalid length " + std::to_string(pair.size()) +
                                     ", expected struct HoverItem with 2 elements");
      }
      popup::HoverItem item;
      for (std::size_t i = 0; i < 2; ++i) {
        // Position decides the meaning: index 0 is the id and index 1 the label.
        if (!pair[i].is_string()) return type_mismatch(key, cmd, pair[i], "a string");
        (i == 0 ? item.id : item.label) = std::string(pair[i].get_string());
      }
      out.push_back(std::move(item));
      continue;
    }
    if (!e.is_object()) return type_mismatch(key, cmd, e, "struct HoverItem");
    const auto& o = e.get_object();
    popup::HoverItem item;
    // Pairs each field name with the member it fills, so both share the same checks. The id is
    // tested first, so an object lacking both fields is reported for "id"; other fields are
    // ignored.
    for (auto [field, target] : {std::pair<std::string_view, std::string*>{"id", &item.id},
                                 {"label", &item.label}}) {
      auto* f = find(o, field);
      // The frame still names the outer key, and the reason names the field: "invalid args `items`
      // for command `set_hover_open`: missing field `label`".
      if (!f) return invalid(key, cmd, "missing field `" + std::string(field) + "`");
      if (!f->is_string()) return type_mismatch(key, cmd, *f, "a string");
      *target = std::string(f->get_string());
    }
    // Moved only after both fields are filled, because the loop's pointers refer to this local
    // item.
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace args

namespace {

using namespace args;
using shell::App;
using Answer = Result<json::value>;
using Handler = Answer (*)(App&, const json::object&, shell::Attachments*);

// JSON forms of the results.
Answer null_of(Status s) {
  // A status has no value to send, so success is answered with JSON null and a failure keeps its
  // text.
  if (!s) return std::move(s).take_error();
  return json::value(nullptr);
}
template <class T>
Answer json_of(Result<T> r) {
  if (!r) return std::move(r).take_error();
  // Uses Boost.JSON's own conversions, so a command can end in json_of only if its result type has
  // one. Other results are built by hand in their entry.
  return json::value_from(std::move(r).value());
}
// A pair becomes a two-element array, first then second, not an object with field names.
Answer pair_of(Result<std::pair<std::string, std::string>> r) {
  if (!r) return std::move(r).take_error();
  return json::value(json::array{json::value(r->first), json::value(r->second)});
}

// The name is a view and the handler a plain function pointer, so an entry owns nothing. Names
// must outlive the table, which the string literals do.
struct Command {
  std::string_view name;
  Handler run;
};

// The body is taken as variadic arguments because commas outside parentheses would otherwise split
// it. The lambda captures nothing, which lets it convert to Handler; `att` is used only by entries
// that call req_bytes.
#define CMD(name_, ...) \
  Command { name_, [](App& app, const json::object& a, [[maybe_unused]] shell::Attachments* att) -> Answer __VA_ARGS__ }

// The fixed registry, in the order of the command table.
const std::array kCommands = {
    CMD("quit_app", {
      (void)a;
      app.exit(0);
      return json::value(nullptr);
    }),
    CMD("launch_app", { return null_of(popup::launch_app(app, VK_TRY(req_str(a, "bundleId", "launch_app")))); }),
    CMD("system_info", { return pair_of(core::system_info(app)); }),
    CMD("reveal_popup", { return null_of(popup::reveal_popup(app)); }),
    CMD("restart_dock", { return null_of(dock::restart_dock(app)); }),
    CMD("present_popup", {
      constexpr std::string_view c = "present_popup";
      auto w = VK_TRY(req_num(a, "width", c));
      auto h = VK_TRY(req_num(a, "height", c));
      auto r = VK_TRY(req_num(a, "radius", c));
      auto placement = VK_TRY(opt_str(a, "placement", c));
      auto fx = VK_TRY(opt_num(a, "floatX", c));
      auto fy = VK_TRY(opt_num(a, "floatY", c));
      return null_of(popup::present_popup(app, w, h, r, std::move(placement), fx, fy));
    }),
    CMD("set_dock_icon", { return null_of(builder::set_dock_icon(app, VK_TRY(req_str(a, "pngBase64", "set_dock_icon")))); }),
    CMD("set_hover_open", {
      constexpr std::string_view c = "set_hover_open";
      auto enabled = VK_TRY(req_bool(a, "enabled", c));
      auto items = VK_TRY(req_hover_items(a, "items", c));
      return null_of(popup::set_hover_open(app, enabled, std::move(items)));
    }),
    CMD("reveal_builder", { return null_of(builder::reveal_builder(app)); }),
    CMD("popup_safe_zone", {
      constexpr std::string_view c = "popup_safe_zone";
      auto placement = VK_TRY(opt_str(a, "placement", c));
      auto fx = VK_TRY(opt_num(a, "floatX", c));
      auto fy = VK_TRY(opt_num(a, "floatY", c));
      auto r = popup::popup_safe_zone(app, std::move(placement), fx, fy);
      if (!r) return std::move(r).take_error();
      return json::value(json::array{r->first, r->second});
    }),
    CMD("get_app_version", { return json_of(core::get_app_version(app)); }),
    CMD("show_share_sheet", { return null_of(core::show_share_sheet(app, VK_TRY(req_str(a, "url", "show_share_sheet")))); }),
    CMD("set_popup_on_top", { return null_of(popup::set_popup_on_top(app, VK_TRY(req_bool(a, "on", "set_popup_on_top")))); }),
    CMD("rename_dock_tile", {
      auto id = VK_TRY(req_str(a, "id", "rename_dock_tile"));
      auto name = VK_TRY(req_str(a, "name", "rename_dock_tile"));
      return null_of(dock::rename_dock_tile(app, id, name));
    }),
    CMD("set_tray_visible", { return null_of(core::set_tray_visible(app, VK_TRY(req_bool(a, "visible", "set_tray_visible")))); }),
    CMD("get_system_accent", { return json_of(core::get_system_accent(app)); }),
    CMD("show_folder_popup", { return null_of(popup::show_folder_popup(app)); }),
    CMD("open_folder_popup", { return null_of(popup::open_folder_popup(app, VK_TRY(req_str(a, "id", "open_folder_popup")))); }),
    CMD("hide_folder_popup", { return null_of(popup::hide_folder_popup(app, VK_TRY(opt_str(a, "id", "hide_folder_popup")))); }),
    CMD("dock_pinned_stems", { return json_of(dock::dock_pinned_stems(app)); }),
    CMD("list_applications", {
      auto r = apps::list_applications(app);
      if (!r) return std::move(r).take_error();
      json::array out;
      for (const auto& e : *r) {
        json::object o;
        o["id"] = e.id;
        o["label"] = e.label;
        o["path"] = e.path;
        // The key is written even when there is no bundle id, with null as its value, so each
        // entry has the same four keys.
        o["bundle_id"] = e.bundle_id ? json::value(*e.bundle_id) : json::value(nullptr);
        out.push_back(std::move(o));
      }
      return json::value(std::move(out));
    }),
    CMD("set_tray_labels", {
      constexpr std::string_view c = "set_tray_labels";
      auto open = VK_TRY(req_str(a, "open", c));
      auto new_folder = VK_TRY(req_str(a, "newFolder", c));
      auto settings = VK_TRY(req_str(a, "settings", c));
      auto share = VK_TRY(req_str(a, "share", c));
      auto quit = VK_TRY(req_str(a, "quit", c));
      return null_of(core::set_tray_labels(app, open, new_folder, settings, share, quit));
    }),
    CMD("set_popup_detached", { return null_of(popup::set_popup_detached(app, VK_TRY(req_bool(a, "on", "set_popup_detached")))); }),
    CMD("pin_folder_to_dock", {
      constexpr std::string_view c = "pin_folder_to_dock";
      auto id = VK_TRY(req_str(a, "id", c));
      auto name = VK_TRY(req_str(a, "name", c));
      auto png = VK_TRY(req_bytes(a, "png", c, att));
      auto restart = VK_TRY(opt_bool(a, "restart", c));
      return json_of(dock::pin_folder_to_dock(app, id, name, std::move(png), restart));
    }),
    CMD("persist_backup_read", {
      auto r = builder::persist_backup_read(app);
      if (!r) return std::move(r).take_error();
      return *r ? json::value(**r) : json::value(nullptr);
    }),
    CMD("set_backdrop_capture", { return null_of(backdrop::set_backdrop_capture(app, VK_TRY(req_bool(a, "enabled", "set_backdrop_capture")))); }),
    CMD("get_application_icon", { return json_of(apps::get_application_icon(app, VK_TRY(req_str(a, "path", "get_application_icon")))); }),
    CMD("prompt_accessibility", { return null_of(dock::prompt_accessibility(app)); }),
    CMD("set_tray_folder_mode", { return null_of(core::set_tray_folder_mode(app, VK_TRY(req_bool(a, "enabled", "set_tray_folder_mode")))); }),
    CMD("persist_backup_write", { return null_of(builder::persist_backup_write(app, VK_TRY(req_str(a, "data", "persist_backup_write")))); }),
    CMD("persist_keep_copy", {
      constexpr std::string_view c = "persist_keep_copy";
      auto data = VK_TRY(req_str(a, "data", c));
      auto reason = VK_TRY(opt_str(a, "reason", c));
      return json_of(builder::persist_keep_copy(app, data, reason.value_or("")));
    }),
    CMD("picture_put", {
      constexpr std::string_view c = "picture_put";
      auto bytes = VK_TRY(req_bytes(a, "bytes", c, att));
      auto dir = app.data_dir();
      if (!dir) return err("the data directory cannot be resolved");
      auto& pictures = pictures_of(*dir);
      auto name = VK_TRY(pictures.put(bytes));
      auto path = pictures.folder() / name;
      app.allow_file(path);
      json::object out;
      out["ref"] = std::string(kPictureRefPrefix) + name;
      out["path"] = path.string();
      return json::value(std::move(out));
    }),
    CMD("picture_paths", {
      constexpr std::string_view c = "picture_paths";
      auto* refs = find(a, "refs");
      if (!refs) return missing("refs", c);
      if (!refs->is_array()) return type_mismatch("refs", c, *refs, "a sequence");
      auto dir = app.data_dir();
      if (!dir) return err("the data directory cannot be resolved");
      auto& pictures = pictures_of(*dir);
      json::object out;
      for (const auto& r : refs->get_array()) {
        // One element that is not a string rejects the whole call, while a string that resolves to
        // no picture only yields null for that entry.
        if (!r.is_string()) return type_mismatch("refs", c, r, "a sequence of strings");
        std::string_view ref = r.get_string();
        std::optional<std::filesystem::path> path;
        // The prefix is cut off before the lookup, and a reference without it is never looked up,
        // so its path stays empty.
        if (ref.starts_with(kPictureRefPrefix)) path = pictures.path_of(ref.substr(kPictureRefPrefix.size()));
        // A path goes to allow_file before it is put in the answer; unresolved references skip
        // this.
        if (path) app.allow_file(*path);
        // The answer is keyed by the reference as it was given, so a reference listed twice
        // appears once.
        out[ref] = path ? json::value(path->string()) : json::value(nullptr);
      }
      return json::value(std::move(out));
    }),
    CMD("set_popup_keep_on_top", { return null_of(popup::set_popup_keep_on_top(app, VK_TRY(req_bool(a, "on", "set_popup_keep_on_top")))); }),
    CMD("get_desktop_wallpaper", { return json_of(backdrop::get_desktop_wallpaper(app)); }),
    CMD("set_window_appearance", { return null_of(builder::set_window_appearance(app, VK_TRY(req_bool(a, "dark", "set_window_appearance")))); }),
    CMD("unpin_folder_from_dock", {
      auto id = VK_TRY(req_str(a, "id", "unpin_folder_from_dock"));
      auto restart = VK_TRY(opt_bool(a, "restart", "unpin_folder_from_dock"));
      return null_of(dock::unpin_folder_from_dock(app, id, restart));
    }),
    CMD("set_window_size_animated", {
      constexpr std::string_view c = "set_window_size_animated";
      auto w = VK_TRY(req_num(a, "width", c));
      auto h = VK_TRY(req_num(a, "height", c));
      auto min_w = VK_TRY(req_num(a, "minWidth", c));
      return null_of(builder::set_window_size_animated(app, w, h, min_w));
    }),
    CMD("request_screen_recording", { return json_of(backdrop::request_screen_recording(app)); }),
    CMD("capture_desktop_wallpaper", { return json_of(backdrop::capture_desktop_wallpaper(app)); }),
    CMD("is_system_default_wallpaper", { return json_of(backdrop::is_system_default_wallpaper(app)); }),
    CMD("permission_screen_recording", { return json_of(backdrop::permission_screen_recording(app)); }),
    CMD("open_settings_screen_recording", { return null_of(backdrop::open_settings_screen_recording(app)); }),
};

#undef CMD

// Equal to the shortest name in the table, "quit_app" with 8 characters. A shorter command would
// need this lowered, or match would refuse it before looking at the table.
constexpr std::size_t kMinName = 8;
// Equal to the longest name, "open_settings_screen_recording" with 30 characters; a longer command
// needs this raised in the same way.
constexpr std::size_t kMaxName = 30;

// The array takes its size from the table, so a new command shows up here without further changes.
// Only views are copied; the characters stay in the literals.
std::array<std::string_view, kCommands.size()> make_names() {
  std::array<std::string_view, kCommands.size()> out{};
  for (std::size_t i = 0; i < kCommands.size(); ++i) out[i] = kCommands[i].name;
  return out;
}

// Answers a pointer into the constant table, or null for an unknown name. The bounds turn away
// most odd lengths at once, and the rest is a linear scan in which the first equal name wins.
const Command* match(std::string_view name) {
  if (name.size() < kMinName || name.size() > kMaxName) return nullptr;
  for (const auto& c : kCommands) {
    // The comparison is exact, so "Quit_App" does not match "quit_app".
    if (c.name.size() == name.size() && c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace

std::span<const std::string_view> command_names() {
  // Static because the returned span only refers to the array, which must outlive the call. It is
  // built once, on the first call.
  static const auto names = make_names();
  return names;
}

// Shares match with invoke_handler, so both agree on which names exist.
bool is_command(std::string_view name) { return match(name) != nullptr; }

bool invoke_handler(shell::App& app, shell::InvokeMessage& msg) {
  const Command* c = match(msg.name);
  // Leaves before touching the resolver, so the message is still unanswered when the caller gets
  // false.
  if (!c) return false;
  // A rejected argument or a failed native call comes back as an error inside the answer and goes
  // to the resolver like a success. The return value therefore says that the name was known, not
  // that the command succeeded.
  msg.resolver.answer(c->run(app, msg.args, msg.attachments));
  return true;
}

}  // namespace vk::core
