// Small helpers shared by the shell's plug-ins: reading call arguments and
// the table of resources (stores, menus, updates) that pages hold by id.
#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "common/replace_file.h"
#include "common/result.h"
#include "shell/runtime.h"

namespace vk::shell::plugins {

// The standard refusal of a granted command that no page uses.
inline std::string unsupported(std::string_view group, std::string_view cmd) {
  return "plugin:" + std::string(group) + "|" + std::string(cmd) + " is unsupported";
}

inline std::string bad_arg(std::string_view group, std::string_view cmd, std::string_view key,
                           std::string_view why) {
  return "invalid args `" + std::string(key) + "` for command `plugin:" + std::string(group) + "|" +
         std::string(cmd) + "`: " + std::string(why);
}

// Argument readers: absent and null count as "no value".
inline const boost::json::value* arg(const boost::json::object& a, std::string_view key) {
  auto it = a.find(key);
  if (it == a.end() || it->value().is_null()) return nullptr;
  return &it->value();
}

inline std::optional<std::string> str_arg(const boost::json::object& a, std::string_view key) {
  auto* v = arg(a, key);
  if (!v || !v->is_string()) return std::nullopt;
  return std::string(v->get_string());
}

inline std::optional<double> num_arg(const boost::json::value* v) {
  if (!v) return std::nullopt;
  if (v->is_double()) return v->get_double();
  if (v->is_int64()) return static_cast<double>(v->get_int64());
  if (v->is_uint64()) return static_cast<double>(v->get_uint64());
  return std::nullopt;
}

inline std::optional<double> num_arg(const boost::json::object& a, std::string_view key) {
  return num_arg(arg(a, key));
}

inline std::optional<std::int64_t> int_arg(const boost::json::object& a, std::string_view key) {
  auto* v = arg(a, key);
  if (!v) return std::nullopt;
  if (v->is_int64()) return v->get_int64();
  if (v->is_uint64() && v->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX)) {
    return static_cast<std::int64_t>(v->get_uint64());
  }
  if (v->is_double() && v->get_double() == static_cast<double>(static_cast<std::int64_t>(v->get_double()))) {
    return static_cast<std::int64_t>(v->get_double());
  }
  return std::nullopt;
}

// Resources that pages hold by a numeric id (`rid`). One table per run,
// shared by every plug-in; main thread only. Each entry belongs to the
// window whose page made it: a window holds at most kMaxPerWindow at a time,
// so a page that keeps making them without closing any is turned away
// instead of growing the table without end.
class Resources {
 public:
  static constexpr std::size_t kMaxPerWindow = 128;

  template <class T>
  Result<std::uint32_t> add(std::string_view window, std::shared_ptr<T> value) {
    if (held(window) >= kMaxPerWindow) {
      return err("window \"" + std::string(window) + "\" holds " + std::to_string(kMaxPerWindow) +
                 " native resources already; close one before making another");
    }
    std::uint32_t rid = next_++;
    items_.emplace(rid, Item{std::type_index(typeid(T)), std::move(value), std::string(window)});
    return rid;
  }
  template <class T>
  std::shared_ptr<T> get(std::uint32_t rid) const {
    auto it = items_.find(rid);
    if (it == items_.end() || it->second.type != std::type_index(typeid(T))) return nullptr;
    return std::static_pointer_cast<T>(it->second.value);
  }
  // The id under which `value` is held, if it is.
  template <class T>
  std::optional<std::uint32_t> find(const std::shared_ptr<T>& value) const {
    for (const auto& [rid, item] : items_) {
      if (item.value == value) return rid;
    }
    return std::nullopt;
  }
  // The window that made `rid`, if it is held.
  std::optional<std::string> owner(std::uint32_t rid) const {
    auto it = items_.find(rid);
    if (it == items_.end()) return std::nullopt;
    return it->second.window;
  }
  // How many entries `window` holds.
  std::size_t held(std::string_view window) const {
    std::size_t n = 0;
    for (const auto& [rid, item] : items_) n += item.window == window ? 1 : 0;
    return n;
  }
  bool close(std::uint32_t rid) { return items_.erase(rid) > 0; }

 private:
  struct Item {
    std::type_index type;
    std::shared_ptr<void> value;
    std::string window;
  };
  std::uint32_t next_ = 1;
  std::map<std::uint32_t, Item> items_;
};

// The run's resource table (created on first use).
inline std::shared_ptr<Resources> resources(App& app) {
  auto r = app.state<Resources>();
  if (!r) {
    r = std::make_shared<Resources>();
    app.manage(r);
  }
  return r;
}

inline std::optional<std::uint32_t> rid_arg(const boost::json::object& a) {
  auto v = int_arg(a, "rid");
  if (!v || *v < 0 || *v > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(*v);
}

}  // namespace vk::shell::plugins
