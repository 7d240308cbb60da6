// "updater": self-update. `check` fetches the release manifest from the
// configured HTTPS endpoint (docs/updates.md); `download` fetches the update
// archive with progress events to the calling page and verifies its minisign
// signature against the configured public key; `install` writes the verified
// archive into place. Network work runs on worker threads; answers and
// events go through the main loop.
#include <atomic>
#include <cctype>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "common/log.h"
#include "shell/plugins/https.h"
#include "shell/plugins/minisign.h"
#include "shell/plugins/plugins.h"
#include "shell/plugins/support.h"

namespace vk::shell::plugins {

namespace json = boost::json;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kGroup = "updater";
// Both limits cap a body held whole in memory: 1 MiB for the manifest and 512 MiB for the archive.
// They apply to HTTPS responses through `max_body` and to local feed files through
// `read_feed_file`.
constexpr std::size_t kManifestLimit = 1u << 20;
constexpr std::size_t kArchiveLimit = 512u << 20;

#if defined(__aarch64__) || defined(__arm64__)
// The key looked up first under the manifest's `platforms`. A build for any architecture other
// than 64-bit ARM takes the x86_64 name below.
constexpr const char* kTarget = "darwin-aarch64";
#else
constexpr const char* kTarget = "darwin-x86_64";
#endif

// A parsed version. `parse_version` returns one only with exactly three numbers in `core`, which
// lets `compare_versions` index 0 to 2 without checking. An empty `pre` means a full release.
struct Version {
  std::vector<std::uint64_t> core;  // major, minor, patch
  std::vector<std::string> pre;     // pre-release identifiers
};

// Splits the text from the outside in: an optional leading `v`, then the build metadata, the
// pre-release part and the dotted numbers. For example, `v1.2.3-rc.1+b5` gives core {1, 2, 3} and
// pre {"rc", "1"}.
Result<Version> parse_version(std::string_view text) {
  std::string_view s = text;
  if (s.starts_with('v')) s.remove_prefix(1);
  // The `+` has to be cut before the search for `-`, because build metadata may itself hold a
  // dash: `1.2.3+a-b` is a plain 1.2.3 and has no pre-release part.
  s = s.substr(0, s.find('+'));  // build metadata does not count
  std::string_view pre;
  if (auto dash = s.find('-'); dash != std::string_view::npos) {
    pre = s.substr(dash + 1);
    s = s.substr(0, dash);
    if (pre.empty()) return err("not a version: " + std::string(text));
  }
  Version v;
  while (true) {
    auto dot = s.find('.');
    auto part = s.substr(0, dot);
    // Eighteen digits at most keep the sum below 10^18, so `n` cannot overflow 64 bits. The empty
    // test turns away `1..3` and a trailing dot such as `1.2.`.
    if (part.empty() || part.size() > 18) return err("not a version: " + std::string(text));
    std::uint64_t n = 0;
    for (char c : part) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return err("not a version: " + std::string(text));
      n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    v.core.push_back(n);
    if (dot == std::string_view::npos) break;
    s.remove_prefix(dot + 1);
  }
  if (v.core.size() != 3) return err("not a version: " + std::string(text));
  while (!pre.empty()) {
    auto dot = pre.find('.');
    auto id = pre.substr(0, dot);
    if (id.empty()) return err("not a version: " + std::string(text));
    v.pre.emplace_back(id);
    if (dot == std::string_view::npos) break;
    pre.remove_prefix(dot + 1);
  }
  return v;
}

// The lambda takes `unsigned char` because `isdigit` is undefined for negative values, which a
// plain `char` can hold for non-ASCII bytes.
bool numeric(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

// Returns -1, 0 or 1 as `a` is older than, equal to or newer than `b`, or an error if either text
// does not parse. Numbers decide first, then pre-release identifiers from left to right.
Result<int> compare_versions(std::string_view a, std::string_view b) {
  auto va = VK_TRY(parse_version(a));
  auto vb = VK_TRY(parse_version(b));
  for (int i = 0; i < 3; ++i) {
    if (va.core[i] != vb.core[i]) return va.core[i] < vb.core[i] ? -1 : 1;
  }
  // At least one side is a full release here. Two full releases are equal; otherwise the one with
  // a pre-release part is older, so `1.2.3-beta` against `1.2.3` gives -1.
  if (va.pre.empty() || vb.pre.empty()) {
    if (va.pre.empty() == vb.pre.empty()) return 0;
    return va.pre.empty() ? 1 : -1;  // a pre-release comes before its release
  }
  for (std::size_t i = 0; i < std::min(va.pre.size(), vb.pre.size()); ++i) {
    const auto &x = va.pre[i], &y = vb.pre[i];
    if (x == y) continue;
    bool nx = numeric(x), ny = numeric(y);
    if (nx && ny) {
      // Digit strings are compared by length and then as text, which needs no conversion and so
      // cannot overflow. `rc.9` comes before `rc.10` because "9" is shorter, although plain text
      // order would put it after.
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      return x < y ? -1 : 1;
    }
    // When just one of the two identifiers is a number, the number is the older: `1.0.0-1` comes
    // before `1.0.0-alpha`.
    if (nx != ny) return nx ? -1 : 1;
    return x < y ? -1 : 1;
  }
  // All shared identifiers matched, so the longer list is the newer: `rc` comes before `rc.1`.
  if (va.pre.size() == vb.pre.size()) return 0;
  return va.pre.size() < vb.pre.size() ? -1 : 1;
}

// Checks the whole manifest before anything is offered to a page, so a bad version, url or missing
// signature fails the check and not a later download. `notes` and `pub_date` may be absent or
// null, but are refused if they are anything other than text.
Result<ReleaseManifest> parse_release_manifest(std::string_view text) {
  json::error_code jec;
  json::value v = json::parse(text, jec);
  if (jec || !v.is_object()) return err("the release manifest is not a JSON object");
  const auto& o = v.get_object();
  ReleaseManifest m;
  auto version = str_arg(o, "version");
  if (!version) return err("the release manifest has no version");
  // Parsed only to refuse a malformed version early; the manifest keeps the original text.
  VK_TRY(parse_version(*version));
  m.version = *version;
  if (auto* n = arg(o, "notes")) {
    if (!n->is_string()) return err("the release manifest's notes are not text");
    m.notes = std::string(n->get_string());
  }
  if (auto* d = arg(o, "pub_date")) {
    if (!d->is_string()) return err("the release manifest's pub_date is not text");
    m.pub_date = std::string(d->get_string());
  }
  const json::object* entry = nullptr;
  if (auto* p = arg(o, "platforms")) {
    if (!p->is_object()) return err("the release manifest's platforms are not an object");
    // The entry for this architecture wins over the universal one. An entry that is not an object
    // is passed over, so the search can still fall back to `darwin-universal`.
    for (const char* key : {kTarget, "darwin-universal"}) {
      if (auto* e = arg(p->get_object(), key); e && e->is_object()) {
        entry = &e->get_object();
        break;
      }
    }
    if (!entry) return err(std::string("the release manifest has no update for ") + kTarget);
  } else {
    // With `platforms` absent or null, `url` and `signature` are read from the top level of the
    // manifest.
    entry = &o;
  }
  auto url = str_arg(*entry, "url");
  if (!url) return err("the release manifest has no url");
  auto sig = str_arg(*entry, "signature");
  if (!sig || sig->empty()) return err("the release manifest has no signature");
  // This also holds for a manifest from the local feed, where only the last segment of the url is
  // used later.
  VK_TRY(parse_https_url(*url));
  m.url = *url;
  m.signature = *sig;
  return m;
}

// Key and signature each arrive as base64 around minisign text, so each is decoded once here
// before the minisign parser sees it. `download` calls this on the fetched bytes, and `install`
// calls it again on the stored ones.
Status verify_update(std::string_view public_key_b64, std::string_view signature_b64,
                     std::span<const std::uint8_t> data) {
  auto key_text = base64_decode(public_key_b64);
  if (!key_text) return err("the update public key is not valid base64");
  auto key = VK_TRY(parse_minisign_key(*key_text));
  auto sig_text = base64_decode(signature_b64);
  if (!sig_text) return err("the update signature is not valid base64");
  auto sig = VK_TRY(parse_minisign_signature(*sig_text));
  return minisign_verify(key, data, sig);
}

namespace {

// A regular file of the local feed, at most `limit` bytes.
Result<std::string> read_feed_file(const fs::path& path, std::size_t limit) {
  // `symlink_status` does not follow a link, so a feed entry that is itself a symbolic link fails
  // the regular file test.
  std::error_code ec;
  auto st = fs::symlink_status(path, ec);
  if (ec || !fs::is_regular_file(st)) return err("the update feed has no file " + path.filename().string());
  auto size = fs::file_size(path, ec);
  if (ec) return err(ec.message());
  // The size is tested before the file is opened, so an oversized file is refused without being
  // read into memory.
  if (size > limit) return err("the update feed's " + path.filename().string() + " is too large");
  std::ifstream in(path, std::ios::binary);
  if (!in) return err("cannot read " + path.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return std::move(ss).str();
}

// The archive's name in the feed: the url's last path segment, never a path.
Result<std::string> feed_archive_name(std::string_view url) {
  // The query and fragment go first, since they may contain slashes: `/a/app.tar.gz?x=/b` must
  // give `app.tar.gz`, not `b`.
  auto q = url.find_first_of("?#");
  url = url.substr(0, q);
  auto slash = url.rfind('/');
  std::string name(slash == std::string_view::npos ? url : url.substr(slash + 1));
  // The name is joined to the feed folder by `read_feed_archive`, so names that mean a folder, or
  // that hold a backslash, are refused.
  if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos)
    return err("the update url names no file: " + std::string(url));
  return name;
}

// One offered update, held in the resource table under its `rid`. A running download shares
// ownership, so closing the `rid` meanwhile does not free it. The manifest stays unchanged after
// creation, which lets the worker read it, while `archive` and `busy` are touched only outside the
// worker's own code, in calls and in functions posted to the main loop.
struct Update {
  ReleaseManifest manifest;
  std::string current_version;
  std::optional<std::string> archive;  // verified bytes, once downloaded
  bool busy = false;
};

class UpdaterPlugin final : public Plugin {
 public:
  explicit UpdaterPlugin(UpdaterOptions opts) : opts_(std::move(opts)) {}
  ~UpdaterPlugin() override {
    // The flag is raised before joining so that requests holding it as `cancel` can stop early.
    // The join is needed because workers use `this` and a raw `App` pointer, and because
    // destroying a joinable `std::thread` ends the process.
    stopping_->store(true);
    std::lock_guard lock(mu_);
    for (auto& t : workers_) {
      if (t.joinable()) t.join();
    }
  }

  std::string_view name() const override { return kGroup; }

  void handle(App& app, const PluginCall& call) override {
    auto cmd = call.command;
    if (cmd == "check") return check(app, call);
    if (cmd == "download" || cmd == "download_and_install" || cmd == "install") {
      auto rid = rid_arg(call.args);
      if (!rid) return call.resolver.reject(bad_arg(kGroup, cmd, "rid", "expected a number"));
      // The lookup also compares the stored type, so the `rid` of some other kind of resource is
      // reported as not found too.
      auto update = resources(app)->get<Update>(*rid);
      if (!update) return call.resolver.reject("update " + std::to_string(*rid) + " not found");
      if (cmd == "install") return call.resolver.answer(install(app, *update));
      return download(app, call, update, cmd == "download_and_install");
    }
    call.resolver.reject(unsupported(kGroup, cmd));
  }

 private:
  // Settings errors come before any network work.
  // The public key in effect: the local feed's own, else the built-in setting.
  std::string public_key(App& app) const {
    // The feed's `update.pub` holds plain minisign text, so it is encoded to match the base64 form
    // of the built-in setting, and both then go through the same decoding. An unreadable file
    // gives an empty key, which `check_settings` reports as not configured.
    if (opts_.local_feed) {
      auto text = read_feed_file(*opts_.local_feed / "update.pub", 4096);
      if (!text) return {};
      const auto* b = reinterpret_cast<const std::uint8_t*>(text->data());
      return base64_encode({b, text->size()});
    }
    return app.config().updater.public_key;
  }

  // Run at the start of `check` and `download`, and again by `install`. A local feed needs no
  // endpoint but still needs a usable key, which is parsed in full here so that a bad one is
  // reported before any archive is fetched.
  Status check_settings(App& app) {
    const auto& s = app.config().updater;
    if (!opts_.local_feed) {
      if (s.endpoint.empty()) return err("no update endpoint is configured");
      if (auto u = parse_https_url(s.endpoint); !u) return err("the update endpoint must use HTTPS: " + s.endpoint);
    }
    auto key = public_key(app);
    if (key.empty()) return err("no update public key is configured");
    auto key_text = base64_decode(key);
    if (!key_text) return err("the update public key is not valid base64");
    if (auto k = parse_minisign_key(*key_text); !k) return err(k.error());
    return {};
  }

  // Work started here must not touch the resource table, which belongs to the main thread; it
  // posts its result to the loop instead. The thread is kept in `workers_` for the destructor to
  // join.
  void spawn(std::function<void()> work) {
    std::lock_guard lock(mu_);
    workers_.emplace_back(std::move(work));
  }

  static void answer_on_main(App& app, Responder r, Result<json::value> value) {
    app.loop().post([r, value = std::move(value)]() mutable { r.answer(std::move(value)); });
  }

  void check(App& app, const PluginCall& call) {
    if (auto s = check_settings(app); !s) return call.resolver.reject(s.error());
    auto timeout = opts_.default_timeout;
    // A null timeout counts as absent and leaves the default. Zero, negative and fractional values
    // are refused, while a whole number written as 1500.0 is accepted.
    if (arg(call.args, "timeout")) {
      auto t = int_arg(call.args, "timeout");
      if (!t || *t <= 0) return call.resolver.reject(bad_arg(kGroup, "check", "timeout", "expected milliseconds"));
      timeout = std::chrono::milliseconds(*t);
    }
    std::string current = app.config().version;
    // The local feed is read directly in this call, without a worker, so the timeout plays no
    // part.
    if (opts_.local_feed) {
      auto body = read_feed_file(*opts_.local_feed / "latest.json", kManifestLimit);
      if (!body) return call.resolver.reject("update check failed: " + body.error());
      return offer(app, call.resolver, std::string(call.window), *body, current);
    }
    HttpsGet get;
    get.url = app.config().updater.endpoint;
    get.timeout = timeout;
    get.deadline = timeout;
    get.cancel = stopping_;
    get.extra_ca_file = opts_.extra_ca_file;
    get.max_body = kManifestLimit;
    get.accept = "application/json";
    Responder r = call.resolver;
    App* a = &app;
    // Everything is captured by value, since the worker can outlive this call and its
    // `PluginCall`.
    spawn([a, r, get, current, window = std::string(call.window)] {
      auto resp = https_get(get);
      if (!resp) return answer_on_main(*a, r, err("update check failed: " + resp.error()));
      // Status 204 gives the page the same null that `offer` gives when the manifest's version is
      // not newer.
      if (resp->status == 204) return answer_on_main(*a, r, json::value(nullptr));
      if (resp->status != 200) {
        return answer_on_main(*a, r, err("update check failed: the server answered " + std::to_string(resp->status)));
      }
      // The manifest is handled on the main loop because `offer` adds to the resource table.
      a->loop().post([a, r, window, body = std::move(resp->body), current]() mutable {
        offer(*a, r, window, body, current);
      });
    });
  }

  // Answers a check from the manifest's text: null for no newer version,
  // else the update's record, held for the asking window.
  static void offer(App& app, Responder r, const std::string& window, const std::string& body,
                    const std::string& current) {
    auto manifest = parse_release_manifest(body);
    if (!manifest) return r.answer(err(manifest.error()));
    auto newer = compare_versions(manifest->version, current);
    if (!newer) return r.answer(err(newer.error()));
    // An equal or older version is no update: with 1.4.0 running, a manifest for `1.4.0-rc.1`
    // compares as -1 and the page gets null.
    if (*newer <= 0) return r.resolve(nullptr);
    // The manifest is moved into the record here, so the lines below must read `update->manifest`
    // and not `manifest`.
    auto update = std::make_shared<Update>(Update{std::move(*manifest), current, std::nullopt, false});
    // This fails once the window holds its full number of resources. Each successful check for a
    // newer version adds a new record, even for a version already offered.
    auto rid = resources(app)->add(window, update);
    if (!rid) return r.reject(rid.error());
    json::object out;
    out["rid"] = *rid;
    out["currentVersion"] = current;
    out["version"] = update->manifest.version;
    out["date"] = update->manifest.pub_date ? json::value(*update->manifest.pub_date) : json::value(nullptr);
    out["body"] = update->manifest.notes ? json::value(*update->manifest.notes) : json::value(nullptr);
    r.resolve(std::move(out));
  }

  void download(App& app, const PluginCall& call, std::shared_ptr<Update> update, bool then_install) {
    if (auto s = check_settings(app); !s) return call.resolver.reject(s.error());
    // One download at a time for each record. The settings are checked before the flag is set, so
    // a settings error does not leave the record marked busy.
    if (update->busy) return call.resolver.reject("the update is already downloading");
    update->busy = true;
    HttpsGet get;
    get.url = update->manifest.url;
    get.timeout = opts_.default_timeout;
    get.cancel = stopping_;
    get.extra_ca_file = opts_.extra_ca_file;
    get.max_body = kArchiveLimit;
    get.accept = "application/octet-stream";
    std::string window(call.window);
    // The key is read before the worker starts, so the worker needs no access to the
    // configuration.
    std::string key = public_key(app);
    static constexpr std::string_view kEvent = "shell://updater-download";
    App* a = &app;
    get.on_start = [a, window](std::optional<std::uint64_t> len) {
      json::object data;
      data["contentLength"] = len ? json::value(*len) : json::value(nullptr);
      a->emit_to(window, kEvent, json::object{{"event", "Started"}, {"data", std::move(data)}});
    };
    // `chunkLength` is the size of this chunk alone, so a page has to add the values up to show
    // progress against `contentLength`.
    get.on_chunk = [a, window](std::size_t n) {
      a->emit_to(window, kEvent,
                 json::object{{"event", "Progress"}, {"data", json::object{{"chunkLength", n}}}});
      return true;
    };
    Responder r = call.resolver;
    auto feed = opts_.local_feed;
    spawn([this, a, r, get, update, window, key, then_install, feed] {
      auto resp = feed ? read_feed_archive(*feed, get) : https_get(get);
      // Null stands for success; each failure below replaces it with an error.
      Result<json::value> outcome = json::value(nullptr);
      if (!resp) {
        outcome = err("update download failed: " + resp.error());
      } else if (resp->status != 200) {
        outcome = err("update download failed: the server answered " + std::to_string(resp->status));
      } else {
        // Finished means that the bytes have arrived, not that they were accepted. It is sent
        // before the signature check, so a page can see it and still get a refusal as the answer.
        a->emit_to(window, kEvent, json::object{{"event", "Finished"}});
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(resp->body.data());
        if (auto v = verify_update(key, update->manifest.signature, {bytes, resp->body.size()}); !v) {
          outcome = err("the update was refused: " + v.error());
        }
      }
      a->loop().post([this, a, r, update, outcome = std::move(outcome), resp = std::move(resp),
                      then_install]() mutable {
        // Cleared on success and failure alike, so a failed download can be tried again with the
        // same `rid`.
        update->busy = false;
        if (!outcome) return r.answer(std::move(outcome));
        // Reached only after the signature verified. A failed attempt returns above and leaves any
        // earlier archive as it was.
        update->archive = std::move(resp->body);
        // The answer then carries the result of the install. If that fails, the archive stays in
        // the record and the page can call `install` without downloading again.
        if (then_install) return r.answer(install(*a, *update));
        r.resolve(nullptr);
      });
    });
  }

  // The archive from the local feed, reported like a download: its length,
  // then chunks of 256 KiB a few milliseconds apart, so that the progress
  // shows as it would over a network.
  static Result<HttpsResponse> read_feed_archive(const fs::path& feed, const HttpsGet& get) {
    // Runs on the worker thread in place of `https_get`, so the pauses do not hold up the main
    // loop. It returns status 200, which lets the caller treat both sources alike.
    auto name = VK_TRY(feed_archive_name(get.url));
    auto body = VK_TRY(read_feed_file(feed / name, get.max_body));
    if (get.on_start) get.on_start(static_cast<std::uint64_t>(body.size()));
    constexpr std::size_t kChunk = 256u << 10;
    // A body of 600 KiB is reported as 256, 256 and 88 KiB. An empty body reports no chunks. The
    // cancel flag is read before each pause, so shutdown does not wait for the whole archive.
    for (std::size_t at = 0; at < body.size(); at += kChunk) {
      if (get.cancel && get.cancel->load()) return err("cancelled");
      std::this_thread::sleep_for(std::chrono::milliseconds(8));
      if (get.on_chunk && !get.on_chunk(std::min(kChunk, body.size() - at))) return err("cancelled");
    }
    HttpsResponse resp;
    resp.status = 200;
    resp.body = std::move(body);
    return resp;
  }

  // Writes the verified archive and its marker into the install folder.
  // Everything is checked again first: nothing is written for an update
  // that is not newer or whose signature does not verify.
  Result<json::value> install(App& app, Update& update) {
    if (!update.archive) return err("the update has not been downloaded");
    VK_TRY(check_settings(app));
    auto newer = VK_TRY(compare_versions(update.manifest.version, app.config().version));
    if (newer <= 0) {
      return err("the update was refused: version " + update.manifest.version + " is not newer than " +
                 app.config().version);
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(update.archive->data());
    // The key is fetched afresh here, so an archive verified at download is refused if the key in
    // effect has changed since and no longer matches its signature.
    if (auto v = verify_update(public_key(app), update.manifest.signature,
                               {bytes, update.archive->size()});
        !v) {
      return err("the update was refused: " + v.error());
    }
    auto* files = app.platform().files;
    if (!files) return err("updates cannot be installed here");
    fs::path dir = files->host_path(opts_.install_dir);
    // The archive goes first and the marker second. If writing the archive fails, the function
    // returns before the marker is written, so no marker announces an archive that did not arrive.
    VK_TRY(replace_file(dir / "update.tar.gz", *update.archive));
    json::object marker;
    marker["version"] = update.manifest.version;
    marker["previousVersion"] = app.config().version;
    marker["url"] = update.manifest.url;
    marker["size"] = update.archive->size();
    VK_TRY(replace_file(dir / "update.json", json::serialize(marker)));
    log_line("updater", "installed version " + update.manifest.version + " into " + opts_.install_dir);
    return json::value(nullptr);
  }

  UpdaterOptions opts_;
  // Shared with each `HttpsGet` as its `cancel` flag, so a request keeps the flag alive for as
  // long as it holds a copy.
  std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
  // Guards `workers_`, which `spawn` extends and the destructor walks.
  std::mutex mu_;
  std::vector<std::thread> workers_;
};

}  // namespace

std::unique_ptr<Plugin> make_updater_plugin(UpdaterOptions opts) {
  return std::make_unique<UpdaterPlugin>(std::move(opts));
}

}  // namespace vk::shell::plugins
