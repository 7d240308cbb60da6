// "store": JSON key-value stores, one file each in the data directory. A
// file is loaded on first use and shared by every page; changes are saved
// 100 ms after the last one (one write per burst), by writing a temporary
// file and renaming it over the old one. Pending saves are flushed when the
// program exits or restarts.
#include <fstream>
#include <sstream>

#include "common/clock.h"
#include "common/log.h"
#include "shell/plugins/plugins.h"
#include "shell/plugins/support.h"

namespace vk::shell::plugins {

namespace {

namespace json = boost::json;
namespace fs = std::filesystem;
constexpr std::string_view kGroup = "store";

class Store : public std::enable_shared_from_this<Store> {
 public:
  Store(App& app, fs::path file, std::chrono::milliseconds delay) : app_(app), file_(std::move(file)), delay_(delay) {}

  // Reads the file; a missing file is an empty store. A file that is not a
  // JSON object is kept beside it (".corrupt") and the store starts empty.
  Status load() {
    std::error_code ec;
    if (!fs::exists(file_, ec)) {
      data_.clear();
      return {};
    }
    std::ifstream in(file_, std::ios::binary);
    if (!in) return err("cannot read " + file_.string());
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return err("cannot read " + file_.string());
    json::error_code jec;
    json::value v = json::parse(ss.str(), jec);
    if (jec || !v.is_object()) {
      fs::path aside = file_;
      aside += ".corrupt";
      fs::rename(file_, aside, ec);
      if (ec) return err(file_.string() + " is not a JSON object and cannot be moved aside: " + ec.message());
      log_line("store", file_.string() + " was not a JSON object; kept as " + aside.string());
      data_.clear();
      return {};
    }
    data_ = std::move(v.as_object());
    return {};
  }

  json::object& data() { return data_; }

  // A change: the file is written `delay` after the last one.
  void changed() {
    dirty_ = true;
    if (timer_) timer_->cancel();
    std::weak_ptr<Store> weak = shared_from_this();
    timer_ = app_.loop().after(delay_, [weak] {
      if (auto self = weak.lock()) {
        if (auto r = self->save(); !r) log_line("store", r.error());
      }
    });
  }

  Status save() {
    if (timer_) timer_->cancel();
    timer_.reset();
    VK_TRY(replace_file(file_, json::serialize(data_)));
    dirty_ = false;
    return {};
  }

  Status flush() { return dirty_ ? save() : Status{}; }

  Status reload() {
    if (timer_) timer_->cancel();
    timer_.reset();
    dirty_ = false;
    return load();
  }

 private:
  App& app_;
  fs::path file_;
  std::chrono::milliseconds delay_;
  json::object data_;
  bool dirty_ = false;
  std::shared_ptr<EventLoop::Timer> timer_;
};

// A store name: a relative path inside the data directory, without "..".
Result<fs::path> store_path(App& app, std::string_view name) {
  if (name.empty()) return err("store path must not be empty");
  if (name.size() > 255 || name.find('\0') != std::string_view::npos) return err("store path is not valid");
  fs::path rel(name);
  if (rel.is_absolute()) return err("store path must be a file name inside the data directory");
  for (const auto& part : rel) {
    if (part == ".." || part == ".") return err("store path must be a file name inside the data directory");
  }
  auto dir = app.data_dir();
  if (!dir) return err("the data directory cannot be resolved");
  return (*dir / rel).lexically_normal();
}

class StorePlugin final : public Plugin {
 public:
  explicit StorePlugin(StoreOptions opts) : opts_(opts) {}
  std::string_view name() const override { return kGroup; }

  void init(App& app) override {
    app.on_exit([this] { flush_all(); });
  }

  void handle(App& app, const PluginCall& call) override {
    auto r = run(app, call.command, call.args);
    call.resolver.answer(std::move(r));
  }

  // Writes every store with unsaved changes (exit and restart).
  void flush_all() {
    for (auto& [path, store] : stores_) {
      if (auto r = store->flush(); !r) log_line("store", r.error());
    }
  }

 private:
  Result<json::value> run(App& app, std::string_view cmd, const json::object& a) {
    auto res = resources(app);
    if (cmd == "load" || cmd == "get_store") {
      auto name = str_arg(a, "path");
      if (!name) return err(bad_arg(kGroup, cmd, "path", "expected a string"));
      auto path = VK_TRY(store_path(app, *name));
      auto it = stores_.find(path.string());
      std::shared_ptr<Store> store;
      if (it != stores_.end()) {
        store = it->second;
      } else {
        if (cmd == "get_store") return json::value(nullptr);
        store = std::make_shared<Store>(app, path, opts_.save_delay);
        VK_TRY(store->load());
        stores_.emplace(path.string(), store);
      }
      if (auto rid = res->find(store)) return json::value(*rid);
      if (cmd == "get_store") return json::value(nullptr);
      return json::value(res->add(store));
    }

    auto rid = rid_arg(a);
    if (!rid) return err(bad_arg(kGroup, cmd, "rid", "expected a number"));
    auto store = res->get<Store>(*rid);
    if (!store) return err("store " + std::to_string(*rid) + " not found");
    auto& data = store->data();

    auto key = [&]() -> Result<std::string> {
      auto k = str_arg(a, "key");
      if (!k) return err(bad_arg(kGroup, cmd, "key", "expected a string"));
      return *k;
    };

    if (cmd == "get") {
      auto k = VK_TRY(key());
      auto it = data.find(k);
      if (it == data.end()) return json::value(json::array{nullptr, false});
      return json::value(json::array{it->value(), true});
    }
    if (cmd == "set") {
      auto k = VK_TRY(key());
      auto it = a.find("value");
      data[k] = it == a.end() ? json::value(nullptr) : it->value();
      store->changed();
      return json::value(nullptr);
    }
    if (cmd == "has") {
      auto k = VK_TRY(key());
      return json::value(data.contains(k));
    }
    if (cmd == "delete") {
      auto k = VK_TRY(key());
      bool existed = data.erase(k) > 0;
      if (existed) store->changed();
      return json::value(existed);
    }
    if (cmd == "keys" || cmd == "values" || cmd == "entries") {
      json::array out;
      for (const auto& kv : data) {
        if (cmd == "keys") {
          out.emplace_back(kv.key());
        } else if (cmd == "values") {
          out.push_back(kv.value());
        } else {
          out.push_back(json::array{json::value(kv.key()), kv.value()});
        }
      }
      return json::value(std::move(out));
    }
    if (cmd == "length") return json::value(static_cast<std::uint64_t>(data.size()));
    if (cmd == "clear" || cmd == "reset") {
      // No store has defaults: a reset empties it like a clear.
      if (!data.empty()) {
        data.clear();
        store->changed();
      }
      return json::value(nullptr);
    }
    if (cmd == "reload") {
      VK_TRY(store->reload());
      return json::value(nullptr);
    }
    if (cmd == "save") {
      VK_TRY(store->save());
      return json::value(nullptr);
    }
    return err(unsupported(kGroup, cmd));
  }

  StoreOptions opts_;
  std::map<std::string, std::shared_ptr<Store>> stores_;
};

}  // namespace

std::unique_ptr<Plugin> make_store_plugin(StoreOptions opts) { return std::make_unique<StorePlugin>(opts); }

}  // namespace vk::shell::plugins
