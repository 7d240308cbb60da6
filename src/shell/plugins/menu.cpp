// "menu": native menus that a page builds and pops up over its window (the
// popup's context menu). The platform side draws them (PlatformHooks::
// show_menu); a chosen item reaches the page as `shell://menu` with its id.
// A popped-up menu lives until it closes, with a choice or without one: it
// is then freed, and its page gets `shell://menu-closed` with the rid.
#include <cmath>

#include "shell/plugins/plugins.h"
#include "shell/plugins/support.h"

namespace vk::shell::plugins {

namespace {

namespace json = boost::json;
constexpr std::string_view kGroup = "menu";
// The top-level list is parsed at depth 1, so four nested lists pass and a fifth is refused. This
// also bounds the recursion in items_json and find_item.
constexpr int kMaxDepth = 4;
// Counted over the whole tree of one menu, separators and submenu parents included, not per list.
constexpr std::size_t kMaxItems = 256;

struct MenuItem {
  std::string id;
  std::string text;
  bool separator = false;
  bool enabled = true;
  // Unset and false differ: items_json leaves "checked" out for a plain item but sends false for
  // an unticked check item.
  std::optional<bool> checked;  // a check item when set
  std::vector<MenuItem> items;  // a submenu when not empty
};

struct Menu {
  std::vector<MenuItem> items;
  // Empty until the first popup. menu_item_chosen and menu_dismissed take an empty name to mean
  // that the menu is not shown.
  std::string window;  // the page that popped it up last
};

// Builds one level of the menu and calls itself for submenus. All levels share count by reference,
// so a parent with two children uses up three of the 256 places. The first bad item fails the
// whole call, and no partial menu is kept.
Result<std::vector<MenuItem>> parse_items(const json::value* v, int depth, std::size_t& count) {
  if (!v || !v->is_array()) return err("menu items must be an array");
  if (depth > kMaxDepth) return err("menus nest at most " + std::to_string(kMaxDepth) + " levels deep");
  std::vector<MenuItem> out;
  for (const auto& iv : v->get_array()) {
    // Counts before testing: the 256th item passes, the 257th is refused.
    if (++count > kMaxItems) return err("a menu holds at most " + std::to_string(kMaxItems) + " items");
    if (!iv.is_object()) return err("a menu item must be an object");
    const auto& o = iv.get_object();
    MenuItem item;
    auto kind = str_arg(o, "kind");
    // A separator skips the checks below, so a text or id sent with it is dropped. Another kind is
    // not refused but read as a normal item.
    if (kind && *kind == "separator") {
      item.separator = true;
      out.push_back(std::move(item));
      continue;
    }
    auto text = str_arg(o, "text");
    if (!text) return err("a menu item needs a text");
    item.text = *text;
    if (auto* e = arg(o, "enabled")) {
      if (!e->is_bool()) return err("enabled must be a boolean");
      item.enabled = e->get_bool();
    }
    if (auto* c = arg(o, "checked")) {
      if (!c->is_bool()) return err("checked must be a boolean");
      item.checked = c->get_bool();
    }
    // The presence of "items" decides the case: a submenu's parent cannot be chosen, so its id is
    // neither required nor read.
    if (arg(o, "items")) {
      item.items = VK_TRY(parse_items(arg(o, "items"), depth + 1, count));
    } else {
      auto id = str_arg(o, "id");
      if (!id || id->empty()) return err("a menu item needs an id");
      item.id = *id;
    }
    out.push_back(std::move(item));
  }
  return out;
}

// Turns the parsed tree back into JSON for the drawing side, in the same order. Flags that the
// page left out are sent with their defaults, as in enabled = true.
json::array items_json(const std::vector<MenuItem>& items) {
  json::array out;
  for (const auto& i : items) {
    json::object o;
    if (i.separator) {
      o["kind"] = "separator";
    } else {
      o["id"] = i.id;
      o["text"] = i.text;
      o["enabled"] = i.enabled;
      if (i.checked) o["checked"] = *i.checked;
      if (!i.items.empty()) o["items"] = items_json(i.items);
    }
    out.push_back(std::move(o));
  }
  return out;
}

// Searches depth first, so with duplicate ids the first in menu order wins, and a child of an
// earlier submenu comes before a later top-level item. An item with children is never matched
// itself. The pointer refers into the given vector and is valid only while that vector is
// unchanged.
MenuItem* find_item(std::vector<MenuItem>& items, std::string_view id) {
  for (auto& i : items) {
    if (i.separator) continue;
    if (i.items.empty() && i.id == id) return &i;
    if (auto* sub = find_item(i.items, id)) return sub;
  }
  return nullptr;
}

class MenuPlugin final : public Plugin {
 public:
  std::string_view name() const override { return kGroup; }

  void handle(App& app, const PluginCall& call) override {
    const auto& a = call.args;
    auto cmd = call.command;
    auto& r = call.resolver;
    if (cmd == "new") {
      std::size_t count = 0;
      auto items = parse_items(arg(a, "items"), 1, count);
      if (!items) return r.reject(bad_arg(kGroup, cmd, "items", items.error()));
      auto menu = std::make_shared<Menu>(Menu{std::move(*items), {}});
      // The resource table holds the menu from here on; the page keeps only the rid, which popup
      // and the platform's callbacks use to find it again.
      auto rid = resources(app)->add(call.window, menu);
      if (!rid) return r.reject(rid.error());
      return r.resolve(*rid);
    }
    if (cmd == "popup") {
      auto rid = rid_arg(a);
      if (!rid) return r.reject(bad_arg(kGroup, cmd, "rid", "expected a number"));
      auto menu = resources(app)->get<Menu>(*rid);
      if (!menu) return r.reject("menu " + std::to_string(*rid) + " not found");
      // A coordinate that num_arg cannot supply counts as 0.
      double x = num_arg(a, "x").value_or(0), y = num_arg(a, "y").value_or(0);
      if (!std::isfinite(x) || !std::isfinite(y)) return r.reject(bad_arg(kGroup, cmd, "x", "expected a number"));
      // Set before the hook runs, so that a choice or dismissal reported from inside it already
      // finds the menu shown.
      menu->window = std::string(call.window);
      if (auto hooks = platform_hooks(app); hooks->show_menu) {
        json::object popup;
        popup["window"] = menu->window;
        popup["rid"] = *rid;
        popup["x"] = x;
        popup["y"] = y;
        popup["items"] = items_json(menu->items);
        hooks->show_menu(popup);
      }
      // Answers once the menu is handed over, without waiting for a choice. This also holds when
      // no drawing hook is set.
      return r.resolve(nullptr);
    }
    r.reject(unsupported(kGroup, cmd));
  }
};

}  // namespace

// Creates the hooks on first use, so callers get a non-null pointer and need to test only the
// member they want to call.
std::shared_ptr<PlatformHooks> platform_hooks(App& app) {
  auto h = app.state<PlatformHooks>();
  if (!h) {
    h = std::make_shared<PlatformHooks>();
    app.manage(h);
  }
  return h;
}

namespace {

// Frees a shown menu and tells its page that it is gone.
void close_menu(App& app, std::uint32_t rid, const Menu& menu) {
  // The window name is read after the table has let go of the menu, so a caller must hold its own
  // reference to it during this call.
  resources(app)->close(rid);
  app.emit_to(menu.window, "shell://menu-closed", json::value(rid));
}

}  // namespace

// All checks come before the first event, so an error leaves the menu open and its page untold.
Status menu_item_chosen(App& app, std::uint32_t rid, std::string_view item_id) {
  auto menu = resources(app)->get<Menu>(rid);
  if (!menu) return err("menu " + std::to_string(rid) + " not found");
  auto* item = find_item(menu->items, item_id);
  if (!item) return err("menu item " + std::string(item_id) + " not found");
  if (!item->enabled) return err("menu item " + std::string(item_id) + " is disabled");
  if (menu->window.empty()) return err("menu " + std::to_string(rid) + " is not shown");
  app.emit_to(menu->window, "shell://menu", json::value(item->id));
  close_menu(app, rid, *menu);
  return {};
}

// A choice has already freed its menu, so a dismissal arriving after it gets "not found" and the
// page is not told twice.
Status menu_dismissed(App& app, std::uint32_t rid) {
  auto menu = resources(app)->get<Menu>(rid);
  if (!menu) return err("menu " + std::to_string(rid) + " not found");
  if (menu->window.empty()) return err("menu " + std::to_string(rid) + " is not shown");
  close_menu(app, rid, *menu);
  return {};
}

std::unique_ptr<Plugin> make_menu_plugin() { return std::make_unique<MenuPlugin>(); }

}  // namespace vk::shell::plugins
