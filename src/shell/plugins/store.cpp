// "store": JSON key-value stores, one file each in the data directory. A
// file is loaded on first use and shared by every page; changes are saved
// 100 ms after the last one (one write per burst), by writing a temporary
// file and renaming it over the old one. Pending saves are flushed when the
// program exits or restarts.
//
// The data directory also holds the program's own files (the tile bundles,
// the Dock icon, the backup of the store), so a page names a store by a plain
// "<name>.json" file name and the plug-in touches nothing else: no folders,
// no symbolic links, no file of the program's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/clock.h"
#include "common/fd.h"
#include "common/kept_copies.h"
#include "common/log.h"
#include "common/pictures.h"
#include "shell/plugins/plugins.h"
#include "shell/plugins/support.h"

namespace vk::shell::plugins {

namespace {

namespace json = boost::json;
namespace fs = std::filesystem;
constexpr std::string_view kGroup = "store";

constexpr std::string_view kStoreSuffix = ".json";
// replace_file writes "<file>.tmp" and renames it into place.
constexpr std::string_view kTempSuffix = ".tmp";
// ".json" files in the data directory that the program writes itself.
constexpr std::array<std::string_view, 1> kProgramFiles = {"persist-backup.json"};
// The store that holds the library: its pictures are kept as files of their
// own (common/pictures.h).
constexpr std::string_view kLibraryStore = "persist.json";

bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A store's file name: "<name>.json" directly in the data directory, of
// letters, digits, spaces, '.', '-' and '_', not hidden and not one of the
// program's files. Plain ASCII keeps case-insensitive file systems from
// matching a program file under another spelling.
Status check_store_name(std::string_view name) {
  if (name.empty()) return err("store path must not be empty");
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) return err("store path must not contain control characters");
  }
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
    return err("store path must be a file name directly in the data directory");
  }
  if (name.size() > 255) return err("store path is too long");
  if (name.front() == '.') return err("store path must not start with a dot");
  if (name.size() <= kStoreSuffix.size() || !name.ends_with(kStoreSuffix)) {
    return err("store path must be a file name ending in \".json\"");
  }
  for (unsigned char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
              c == '.' || c == '-' || c == '_';
    if (!ok) return err("store path may hold only letters, digits, spaces, '.', '-' and '_'");
  }
  for (auto reserved : kProgramFiles) {
    if (ascii_iequal(name, reserved)) return err(std::string(name) + " is the program's file, not a store");
  }
  return {};
}

// A key for the log: printable ASCII only, and short.
std::string printable(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 64)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  return out;
}

// Where in a value the first number that is not finite sits ("value.a[2]"),
// if any. JSON has no infinity or NaN. Iterative: values can nest deeply.
std::optional<std::string> non_finite_at(const json::value& root, std::string_view root_name) {
  std::vector<std::pair<const json::value*, std::string>> todo{{&root, std::string(root_name)}};
  while (!todo.empty()) {
    auto [v, where] = std::move(todo.back());
    todo.pop_back();
    if (v->is_double() && !std::isfinite(v->get_double())) return where;
    if (v->is_array()) {
      const auto& arr = v->get_array();
      for (std::size_t i = arr.size(); i-- > 0;) todo.emplace_back(&arr[i], where + "[" + std::to_string(i) + "]");
    } else if (v->is_object()) {
      for (const auto& kv : v->get_object()) todo.emplace_back(&kv.value(), where + "." + std::string(kv.key()));
    }
  }
  return std::nullopt;
}

// Replaces every number that is not finite by null, as JSON.stringify does.
void null_non_finite(json::value& root) {
  std::vector<json::value*> todo{&root};
  while (!todo.empty()) {
    json::value* v = todo.back();
    todo.pop_back();
    if (v->is_double() && !std::isfinite(v->get_double())) {
      *v = nullptr;
    } else if (v->is_array()) {
      for (auto& e : v->get_array()) todo.push_back(&e);
    } else if (v->is_object()) {
      for (auto& kv : v->get_object()) todo.push_back(&kv.value());
    }
  }
}

// The store's text on disk: always valid JSON. Numbers that are not finite
// are refused when set; one that still got in is written as null.
std::string serialize_store(const json::object& data) {
  for (const auto& kv : data) {
    if (auto where = non_finite_at(kv.value(), kv.key())) {
      log_line("store", "a number that is not finite at " + *where + " is written as null");
      json::value copy(data);
      null_non_finite(copy);
      return json::serialize(copy);
    }
  }
  return json::serialize(data);
}

// The store file's text. A missing file is no text; a link, a folder or
// anything else that is not a plain file is refused and left alone.
Result<std::optional<std::string>> read_store_file(const fs::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::optional<std::string>{};
    return err("cannot read " + file.string() + ": " + std::strerror(errno));
  }
  if (S_ISLNK(st.st_mode)) return err(file.string() + " is a symbolic link, not a store file; it is left as it is");
  if (S_ISDIR(st.st_mode)) return err(file.string() + " is a folder, not a store file; it is left as it is");
  if (!S_ISREG(st.st_mode)) return err(file.string() + " is not a plain file; it is left as it is");
  // No link followed and no wait on a FIFO swapped in since the check.
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.ok()) {
    if (errno == ENOENT) return std::optional<std::string>{};
    return err("cannot read " + file.string() + ": " + std::strerror(errno));
  }
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return err(file.string() + " is not a plain file; it is left as it is");
  }
  std::string text;
  if (int e = read_all_fd(fd.get(), text, static_cast<std::size_t>(st.st_size)); e != 0) {
    return err("cannot read " + file.string() + ": " + std::strerror(e));
  }
  return std::optional<std::string>(std::move(text));
}

// Removes the temporaries a save left when the program was killed during it:
// "<store file>.tmp" directly in `dir`, plain files or links (the link
// itself), nothing else.
void remove_stale_temporaries(const fs::path& dir) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    if (name.size() <= kTempSuffix.size() || !name.ends_with(kTempSuffix)) continue;
    if (!check_store_name(std::string_view(name).substr(0, name.size() - kTempSuffix.size()))) continue;
    std::error_code kind_ec;
    auto st = it->symlink_status(kind_ec);
    if (kind_ec || !(fs::is_regular_file(st) || fs::is_symlink(st))) continue;
    if (::unlink(it->path().c_str()) == 0) {
      log_line("store", "removed " + it->path().string() + ", left by an interrupted save");
    } else {
      log_line("store", "cannot remove " + it->path().string() + ": " + std::strerror(errno));
    }
  }
}

class Store : public std::enable_shared_from_this<Store> {
 public:
  Store(App& app, fs::path file, std::chrono::milliseconds delay) : app_(app), file_(std::move(file)), delay_(delay) {
    if (file_.filename() == kLibraryStore) pictures_ = &pictures_of(file_.parent_path());
  }

  // Reads the file; a missing file is an empty store. A store file that is
  // not a JSON object is moved aside under a name of its own
  // ("<file>.corrupt-<UTC time>-<n>", the newest five kept) and the store
  // starts empty. Anything that is not a plain file is refused and left alone.
  //
  // The library's store reads data-URL pictures (a document saved before
  // pictures were kept as files) into picture files and holds references in
  // their place, so that no page has to take the document with its pictures
  // in one message; the file itself stays as it is until the next save,
  // which keeps a copy of it first. When the pictures cannot be written the
  // document is read as it is, and the next save still keeps a copy first.
  Status load() {
    auto text = VK_TRY(read_store_file(file_));
    legacy_ = false;
    if (!text) {
      data_.clear();
      return {};
    }
    if (pictures_ && text->find("data:image/") != std::string::npos) {
      auto extracted = pictures_->extract_data_urls(*text);
      if (!extracted) {
        log_line("store", file_.string() + ": its pictures cannot be kept as files (" + extracted.error() +
                              "); read with the pictures in it");
        // A page may still replace them by references once there is space
        // for their files: the document as it is now is kept first all the same.
        legacy_ = true;
      } else if (!extracted->names.empty()) {
        log_line("store", file_.string() + ": read " + std::to_string(extracted->names.size()) +
                              " pictures into picture files; the file is rewritten at the next save");
        *text = std::move(extracted->text);
        legacy_ = true;
      }
    }
    json::error_code jec;
    json::value v = json::parse(*text, jec);
    if (jec || !v.is_object()) {
      const std::string stem = file_.filename().string() + ".corrupt";
      auto aside = reserve_copy_name(file_.parent_path(), stem, "", now_ms());
      if (!aside) return err(file_.string() + " is not a JSON object and cannot be moved aside: " + aside.error());
      // The reserved name is replaced by the file in one step.
      std::error_code ec;
      fs::rename(file_, *aside, ec);
      if (ec) {
        ::unlink(aside->c_str());
        return err(file_.string() + " is not a JSON object and cannot be moved aside: " + ec.message());
      }
      prune_kept_copies(file_.parent_path(), stem, "");
      log_line("store", file_.string() + " was not a JSON object; kept as " + aside->string());
      data_.clear();
      return {};
    }
    // A number too large for a double reads as infinity, which JSON cannot
    // carry back to a page or to the file.
    if (auto where = non_finite_at(v, "store")) {
      log_line("store", file_.string() + ": the number at " + *where + " is out of range; read as null");
      null_non_finite(v);
    }
    data_ = std::move(v.as_object());
    return {};
  }

  json::object& data() { return data_; }
  const fs::path& file() const { return file_; }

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
    if (legacy_) VK_TRY(keep_original());
    std::string text = serialize_store(data_);
    VK_TRY(replace_file(file_, text));
    dirty_ = false;
    if (pictures_) pictures_->prune_after_save(text);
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
  // A copy of the file as it is on disk, byte for byte, among the kept
  // copies ("<store>-copies/"), before a save replaces the pictures in it by
  // references. The save fails when no copy can be kept.
  Status keep_original() {
    auto text = VK_TRY(read_store_file(file_));
    if (text) {
      std::string stem = file_.filename().string();
      stem.resize(stem.size() - kStoreSuffix.size());
      auto kept = write_kept_copy(file_.parent_path() / (stem + "-copies"), stem, kStoreSuffix, *text, now_ms());
      if (!kept) return err("the library was not saved: no copy of the stored document could be kept (" + kept.error() + ")");
      log_line("store", "kept the stored document as it was, with its pictures, as " + kept->string());
    }
    legacy_ = false;
    return {};
  }

  PictureStore* pictures_ = nullptr;
  bool legacy_ = false;
  App& app_;
  fs::path file_;
  std::chrono::milliseconds delay_;
  json::object data_;
  bool dirty_ = false;
  std::shared_ptr<EventLoop::Timer> timer_;
};

// A store name: a file name of the store's own in the data directory.
Result<fs::path> store_path(App& app, std::string_view name) {
  VK_TRY(check_store_name(name));
  auto dir = app.data_dir();
  if (!dir) return err("the data directory cannot be resolved");
  return *dir / std::string(name);
}

class StorePlugin final : public Plugin {
 public:
  explicit StorePlugin(StoreOptions opts) : opts_(opts) {}
  std::string_view name() const override { return kGroup; }

  void init(App& app) override {
    app.on_exit([this] { flush_all(); });
    // At start no store is open, so no save of ours is under way.
    if (auto dir = app.data_dir()) remove_stale_temporaries(*dir);
  }

  void handle(App& app, const PluginCall& call) override {
    auto r = run(app, call.window, call.command, call.args);
    call.resolver.answer(std::move(r));
  }

  // Writes every store with unsaved changes (exit and restart).
  void flush_all() {
    for (auto& [path, store] : stores_) {
      if (auto r = store->flush(); !r) log_line("store", r.error());
    }
  }

 private:
  Result<json::value> run(App& app, std::string_view window, std::string_view cmd, const json::object& a) {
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
      return json::value(VK_TRY(res->add(window, store)));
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
      if (it != a.end()) {
        if (auto where = non_finite_at(it->value(), "value")) {
          return err(bad_arg(kGroup, cmd, "value", "numbers must be finite (" + *where + " is not)"));
        }
      }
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
    if (cmd == "keep_copy") {
      // Keeps what is stored under a key as a new file of its own,
      // "<store>-copies/<store>-<UTC time>-<n>.json" beside the store (a text
      // as it is, any other value as JSON), before a page replaces it: the
      // value never has to travel to the page and back. The newest five are
      // kept. Answers the copy's file name.
      auto k = VK_TRY(key());
      auto it = data.find(k);
      if (it == data.end()) return err("nothing is stored under \"" + k + "\"");
      std::string text;
      if (it->value().is_string()) {
        text = std::string(it->value().get_string());
      } else {
        json::value copy = it->value();
        null_non_finite(copy);
        text = json::serialize(copy);
      }
      const fs::path& file = store->file();
      std::string stem = file.filename().string();
      stem.resize(stem.size() - kStoreSuffix.size());
      auto path = VK_TRY(write_kept_copy(file.parent_path() / (stem + "-copies"), stem, kStoreSuffix, text, now_ms()));
      log_line("store", "kept a copy of \"" + printable(k) + "\" in " + file.filename().string() + " as " + path.string());
      return json::value(path.filename().string());
    }
    return err(unsupported(kGroup, cmd));
  }

  StoreOptions opts_;
  std::map<std::string, std::shared_ptr<Store>> stores_;
};

}  // namespace

std::unique_ptr<Plugin> make_store_plugin(StoreOptions opts) { return std::make_unique<StorePlugin>(opts); }

}  // namespace vk::shell::plugins
