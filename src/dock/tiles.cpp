#include "dock/tiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <map>
#include <set>
#include <system_error>

#include "common/clock.h"
#include "common/log.h"
#include "common/replace_file.h"
#include "common/utf8.h"
#include "dock/dock_list.h"
#include "dock/file_io.h"
#include "dock/private_temp.h"
#include "dock/tile_format.h"

namespace fs = std::filesystem;

namespace vk::dock {

namespace {

constexpr std::string_view kDefaultsFailed = "defaults write (persistent-apps) failed";

// Names in the tile folder that are never bundles. A pin builds its bundle
// under kStagingPrefix + key and, when it replaces a bundle, moves the old
// one to kAsidePrefix + key while the new one takes its place; the key comes
// from the bundle's file name.
constexpr std::string_view kStagingPrefix = ".vk-build-";
constexpr std::string_view kAsidePrefix = ".vk-old-";

std::string lossy(const fs::path& p) { return utf8_lossy(p.native()); }

Error sys_error(const std::error_code& ec, const fs::path& p) {
  return err(ec.message() + " (os error " + std::to_string(ec.value()) + "): " + p.string());
}

Status make_dirs(const fs::path& p) {
  std::error_code ec;
  fs::create_directories(p, ec);
  if (ec) return sys_error(ec, p);
  return {};
}

void remove_tree(const fs::path& p) {
  std::error_code ec;
  fs::remove_all(p, ec);
}

bool path_exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

std::string work_key(const fs::path& bundle) {
  const std::string name = bundle.filename().native();
  auto h = siphash13(std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// A bundle with its icon, property list and launcher.
bool bundle_complete(const fs::path& bundle) {
  std::error_code ec;
  const fs::path contents = bundle / "Contents";
  return fs::is_regular_file(contents / "Resources" / "icon.icns", ec) &&
         fs::is_regular_file(contents / "Info.plist", ec) && fs::is_regular_file(contents / "MacOS" / "launch", ec);
}

std::uint64_t now_seconds() {
  auto ms = now_ms();
  return ms == 0 ? 1 : ms / 1000;
}

Result<fs::path> tile_dir_of(shell::App& app) {
  auto data = app.data_dir();
  if (!data) return err("unknown path");
  return *data / "PinnedDock";
}

Status run_tool(shell::App& app, const char* tool, std::vector<std::string> args, std::string failed) {
  auto out = VK_TRY(app.platform().tools->run(tool, args));
  if (out.status != 0) return err(std::move(failed));
  return {};
}

void run_ignored(shell::App& app, const char* tool, std::vector<std::string> args) {
  (void)app.platform().tools->run(tool, args);
}

// Step 4 of a pin: bundles of other folders that carry this folder's file
// name (or it plus " <digits>") and are no longer in the Dock are removed.
void sweep_same_name(shell::App& app, const fs::path& tile_dir, std::string_view file_name,
                     std::string_view stem, const std::vector<std::string>& in_dock) {
  std::error_code ec;
  fs::directory_iterator it(tile_dir, ec);
  if (ec) return;
  std::vector<fs::path> doomed;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& p = it->path();
    if (p.extension() != ".app") continue;
    if (!is_same_name_variant(p.stem().native(), file_name)) continue;
    auto text = read_file(p / "Contents" / "Info.plist");
    auto other = stem_in_info_plist(text ? *text : std::string());
    if (!other || *other == stem) continue;
    if (std::find(in_dock.begin(), in_dock.end(), *other) != in_dock.end()) continue;
    doomed.push_back(p);
  }
  for (const auto& p : doomed) {
    // A bundle whose Dock entry could not be checked stays.
    if (remove_dock_entry(app, lossy(p))) remove_tree(p);
  }
}

bool info_names(const fs::path& bundle, std::string_view identifier, bool& readable) {
  auto text = read_file(bundle / "Contents" / "Info.plist");
  readable = text.ok();
  return readable && names_identifier(*text, identifier);
}

// Step 6 of a pin: the path of the bundle to build or refresh.
fs::path choose_bundle_path(const fs::path& tile_dir, const std::string& file_name,
                            std::string_view stem, std::string_view identifier) {
  fs::path plain = tile_dir / (file_name + ".app");
  bool readable = false;
  if (!path_exists(plain)) return plain;
  if (info_names(plain, identifier, readable) || !readable) return plain;
  for (int n = 2; n <= 999; ++n) {
    const std::string suffix = " " + std::to_string(n);
    fs::path cand = tile_dir / (fit_file_stem(file_name, suffix) + suffix + ".app");
    if (!path_exists(cand)) return cand;
    if (info_names(cand, identifier, readable)) return cand;
  }
  const std::string suffix = " (" + std::string(stem) + ")";
  return tile_dir / (fit_file_stem(file_name, suffix) + suffix + ".app");
}

std::string bundle_name_of(const fs::path& bundle, std::string_view fallback) {
  std::string stem = bundle.stem().native();
  if (stem.empty() || !is_valid_utf8(stem)) return std::string(fallback);
  return stem;
}

bool same_path(const fs::path& a, const fs::path& b) { return a.lexically_normal() == b.lexically_normal(); }

std::string trim_ascii_space(std::string s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && space(s.back())) s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && space(s[i])) ++i;
  return s.substr(i);
}

bool contains(const std::vector<std::string>& v, std::string_view s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

using Steady = std::chrono::steady_clock;

long ms_between(Steady::time_point a, Steady::time_point b) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
}

// Where a bundle build spent its time, for the pin's diagnostic line.
struct BuildTimes {
  long resizes = 0;
  long iconutil = 0;
};

// Writes the bundle's icon, texts and script (step 10 of a pin) into a new
// folder `staging`; the bundle is complete once this succeeds.
Status build_bundle(shell::App& app, const fs::path& staging, const std::string& id, const std::string& stem,
                    const std::string& name, const std::string& bundle_name, const std::string& identifier,
                    const fs::path& click_file, const std::vector<std::uint8_t>& png, BuildTimes& times) {
  const fs::path contents = staging / "Contents";
  const fs::path resources = contents / "Resources";
  remove_tree(staging);
  VK_TRY(make_dirs(contents / "MacOS"));
  VK_TRY(make_dirs(resources));

  // 1. Working folder with the master image.
  auto tmp = VK_TRY(private_temp_dir(*app.platform().files));
  const fs::path work = tmp / ("vk-pin-" + stem);
  remove_tree(work);
  const fs::path iconset = work / "icon.iconset";
  VK_TRY(make_dirs(iconset));
  const fs::path master = work / "master.png";
  VK_TRY(write_file(master, std::string_view(reinterpret_cast<const char*>(png.data()), png.size())));

  // 2. The icon set's images: one sips per size, all running at once (each
  // reads the master and writes its own file). A failure is told for the
  // first size in the set's order, whichever ended first.
  if (!is_valid_utf8(master.native())) return err("bad master path");
  const auto resize_start = Steady::now();
  std::vector<std::future<Status>> resizes;
  resizes.reserve(kIconSizes.size());
  for (const auto& size : kIconSizes) {
    fs::path out = iconset / ("icon_" + std::string(size.label) + ".png");
    if (!is_valid_utf8(out.native())) return err("bad out path");
    std::string px = std::to_string(size.pixels);
    std::vector<std::string> args{"-z", px, px, master.string(), "--out", out.string()};
    std::string failed = "sips failed for " + std::string(size.label);
    auto resize = [&app, args = std::move(args), failed = std::move(failed)]() mutable {
      return run_tool(app, "sips", std::move(args), std::move(failed));
    };
    try {
      resizes.push_back(std::async(std::launch::async, resize));
    } catch (const std::system_error&) {
      // No thread to spare: this size is made here and now.
      std::promise<Status> done;
      done.set_value(resize());
      resizes.push_back(done.get_future());
    }
  }
  Status resized;
  for (auto& r : resizes) {
    Status s = r.get();
    if (resized && !s) resized = std::move(s);
  }
  VK_TRY(std::move(resized));
  const auto pack_start = Steady::now();
  times.resizes = ms_between(resize_start, pack_start);

  // 3. The icon file.
  const fs::path icns = resources / "icon.icns";
  if (!is_valid_utf8(iconset.native())) return err("bad iconset path");
  if (!is_valid_utf8(icns.native())) return err("bad icns path");
  VK_TRY(run_tool(app, "iconutil", {"-c", "icns", iconset.string(), "-o", icns.string()}, "iconutil failed"));
  times.iconutil = ms_between(pack_start, Steady::now());

  // 4. and 5. Property list and localised names.
  VK_TRY(write_file(contents / "Info.plist", info_plist_text(bundle_name, name, identifier, now_seconds())));
  const std::string strings = infoplist_strings_text(name, bundle_name);
  for (auto loc : kLocalisations) {
    fs::path dir = resources / (std::string(loc) + ".lproj");
    VK_TRY(make_dirs(dir));
    VK_TRY(write_file(dir / "InfoPlist.strings", strings));
  }

  // 6. The launcher script.
  const fs::path launch = contents / "MacOS" / "launch";
  VK_TRY(write_file(launch, launcher_text(id, click_file.string())));
  std::error_code ec;
  fs::permissions(launch, fs::perms(0755), fs::perm_options::replace, ec);
  if (ec) return sys_error(ec, launch);
  return {};
}

// Puts the built bundle at its path. A bundle already there is moved aside
// first (`had_old`); `settle_bundle` removes it once the new one is in the
// Dock list, or `undo_bundle` puts it back. The start-up clean-up puts a
// bundle back when the process ended in between.
Status place_bundle(const fs::path& staging, const fs::path& bundle, bool& had_old) {
  std::error_code ec;
  had_old = false;
  if (!fs::exists(fs::symlink_status(bundle, ec))) {
    fs::rename(staging, bundle, ec);
    if (ec) return sys_error(ec, bundle);
    return {};
  }
  const fs::path aside = tile_aside_path(bundle);
  remove_tree(aside);
  fs::rename(bundle, aside, ec);
  if (ec) return sys_error(ec, bundle);
  fs::rename(staging, bundle, ec);
  if (ec) {
    std::error_code back;
    fs::rename(aside, bundle, back);
    return sys_error(ec, bundle);
  }
  had_old = true;
  return {};
}

void settle_bundle(const fs::path& bundle, bool had_old) {
  if (had_old) remove_tree(tile_aside_path(bundle));
}

void undo_bundle(const fs::path& bundle, bool had_old) {
  remove_tree(bundle);
  if (!had_old) return;
  std::error_code ec;
  fs::rename(tile_aside_path(bundle), bundle, ec);
}

// Step 7 of the build: let the system notice the new icon.
void register_bundle(shell::App& app, const fs::path& bundle) {
  run_ignored(app, "touch", {(bundle / "Contents" / "Resources" / "icon.icns").string()});
  run_ignored(app, "touch", {bundle.string()});
  run_ignored(app, kLsregister, {"-f", bundle.string()});
}

}  // namespace

fs::path tile_staging_path(const fs::path& bundle) {
  return bundle.parent_path() / (std::string(kStagingPrefix) + work_key(bundle));
}

fs::path tile_aside_path(const fs::path& bundle) {
  return bundle.parent_path() / (std::string(kAsidePrefix) + work_key(bundle));
}

std::optional<fs::path> find_tile_bundle(const fs::path& dir, std::string_view identifier) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return std::nullopt;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    const fs::path& p = it->path();
    if (p.extension() != ".app") continue;
    auto text = read_file(p / "Contents" / "Info.plist");
    if (text && names_identifier(*text, identifier)) return p;
  }
  return std::nullopt;
}

Result<std::string> pin_folder_to_dock(shell::App& app, const std::string& id, const std::string& name,
                                       std::vector<std::uint8_t> png, std::optional<bool> restart_opt) {
  const bool restart = restart_opt.value_or(true);
  const auto started = Steady::now();
  const std::uint64_t started_at = now_ms();
  log_line("pin", "invoked id=" + id + " name=" + name + " (" + std::to_string(png.size()) + " png bytes)");
  VK_TRY(check_folder_id(id));
  VK_TRY(check_folder_name(name));
  VK_TRY(check_tile_image(png));

  const std::string stem = sanitize_id(id);
  const fs::path tile_dir = VK_TRY(tile_dir_of(app));
  const std::string identifier = bundle_identifier(stem);
  const std::string file_name = tile_file_name(name);

  // Bundles of other folders with this name that left the Dock go away. When
  // the Dock list cannot be read nothing is known to be out of the Dock.
  if (auto in_dock = read_pinned_stems(app)) sweep_same_name(app, tile_dir, file_name, stem, *in_dock);

  // This folder's bundle under an older name is removed only once the new
  // one stands in the Dock.
  const fs::path plain = tile_dir / (file_name + ".app");
  std::optional<fs::path> previous = find_tile_bundle(tile_dir, identifier);
  if (previous && same_path(*previous, plain)) previous.reset();

  const fs::path bundle = choose_bundle_path(tile_dir, file_name, stem, identifier);
  if (previous && same_path(*previous, bundle)) previous.reset();
  const fs::path contents = bundle / "Contents";

  const std::string bundle_name = bundle_name_of(bundle, name);
  const std::string hash = pin_hash(png, name, bundle_name);
  const std::string bundle_text = lossy(bundle);

  auto retire_previous = [&] {
    if (!previous) return;
    if (remove_dock_entry(app, lossy(*previous))) remove_tree(*previous);
  };

  const bool complete = path_exists(contents / "Resources" / "icon.icns") && path_exists(contents / "Info.plist") &&
                        path_exists(contents / "MacOS" / "launch");
  auto old_hash = complete ? read_file(contents / ".pinhash") : Result<std::string>(err("absent"));
  if (old_hash && trim_ascii_space(*old_hash) == hash) {
    auto in_dock = read_pinned_stems(app);
    if (in_dock && contains(*in_dock, stem)) {
      log_line("pin", "'" + name + "' unchanged & already in Dock \u2014 no-op");
      retire_previous();
      return bundle_text;
    }
    log_line("pin", "'" + name + "' icon unchanged \u2014 re-adding to Dock, no rebuild");
    if (!upsert_dock_entry(app, bundle_text, name)) return err(std::string(kDefaultsFailed));
    retire_previous();
    if (restart) run_ignored(app, "killall", {"Dock"});
    return bundle_text;
  }

  // The bundle is built under a temporary name and takes its place only once
  // it is complete; the Dock list names it only once it stands there. A pin
  // that stops half-way leaves the working tile as it was, nothing under the
  // bundle's name and no Dock entry pointing at a missing bundle.
  const fs::path click_file = tile_dir / ".click";
  const fs::path staging = tile_staging_path(bundle);
  BuildTimes times;
  if (auto built = build_bundle(app, staging, id, stem, name, bundle_name, identifier, click_file, png, times); !built) {
    remove_tree(staging);
    return std::move(built).take_error();
  }
  log_line("pin", "building dock tile for '" + name + "' at " + bundle_text);
  bool had_old = false;
  if (auto placed = place_bundle(staging, bundle, had_old); !placed) {
    remove_tree(staging);
    return std::move(placed).take_error();
  }
  if (!upsert_dock_entry(app, bundle_text, name)) {
    // The Dock list could not be edited: the bundle that stood there before
    // (if any) takes its place again.
    undo_bundle(bundle, had_old);
    return err(std::string(kDefaultsFailed));
  }
  settle_bundle(bundle, had_old);
  register_bundle(app, bundle);
  retire_previous();
  run_ignored(app, "killall", {"iconservicesd"});
  if (restart) run_ignored(app, "killall", {"Dock"});
  (void)write_file(contents / ".pinhash", hash);
  log_line("pin", "built tile of id=" + id + " at=" + std::to_string(started_at) + " in " +
                      std::to_string(ms_between(started, Steady::now())) + " ms (resizes " + std::to_string(times.resizes) +
                      " ms, iconutil " + std::to_string(times.iconutil) + " ms)");
  return bundle_text;
}

Status unpin_folder_from_dock(shell::App& app, const std::string& id, std::optional<bool> restart) {
  const std::string stem = sanitize_id(id);
  const fs::path tile_dir = VK_TRY(tile_dir_of(app));
  auto found = find_tile_bundle(tile_dir, bundle_identifier(stem));
  fs::path bundle = found.value_or(tile_dir / (stem + ".app"));
  if (!found) {
    // The bundle named after the stem may be another folder's (a folder can
    // be named like this one's id): that one is left alone.
    if (auto text = read_file(bundle / "Contents" / "Info.plist")) {
      if (auto other = stem_in_info_plist(*text); other && *other != stem) return {};
    }
  }
  // When the Dock list could not be edited the bundle stays, so that the
  // Dock never keeps a tile whose bundle is gone.
  if (auto removed = remove_dock_entry(app, lossy(bundle)); !removed) {
    return err("could not remove the tile from the Dock: " + removed.error());
  }
  if (restart.value_or(true)) run_ignored(app, "killall", {"Dock"});
  remove_tree(bundle);
  return {};
}

Status rename_dock_tile(shell::App& app, const std::string& id, const std::string& name) {
  VK_TRY(check_folder_name(name));
  const std::string stem = sanitize_id(id);
  const fs::path tile_dir = VK_TRY(tile_dir_of(app));
  auto bundle = find_tile_bundle(tile_dir, bundle_identifier(stem));
  if (!bundle) return {};
  const std::string bundle_name = bundle_name_of(*bundle, name);
  const fs::path info = *bundle / "Contents" / "Info.plist";
  // Replaced whole: an Info.plist cut short by a full disk would lose the
  // identifier by which the bundle is found, and the tile could never be
  // taken out again.
  if (auto text = read_file(info)) (void)replace_file(info, with_display_name(*text, name));
  const std::string strings = infoplist_strings_text(name, bundle_name);
  for (auto loc : kLocalisations) {
    fs::path dir = *bundle / "Contents" / "Resources" / (std::string(loc) + ".lproj");
    std::error_code ec;
    if (fs::is_directory(dir, ec)) (void)replace_file(dir / "InfoPlist.strings", strings);
  }
  run_ignored(app, "touch", {bundle->string()});
  run_ignored(app, kLsregister, {"-f", bundle->string()});
  return {};
}

std::vector<std::string> clean_tile_folder(shell::App& app, bool* dock_changed) {
  std::vector<std::string> removed;
  auto dir = tile_dir_of(app);
  std::error_code ec;
  if (!dir || !fs::is_directory(*dir, ec)) return removed;
  auto tmp = private_temp_dir(*app.platform().files);
  if (!tmp) return removed;
  auto bytes = export_dock_list(app, *tmp / "vk-dock-clean.plist");
  auto paths = bytes ? tile_paths(*bytes) : Result<std::vector<std::string>>(err(bytes.error()));
  if (!paths) {
    // Without the list no bundle is known to be out of the Dock.
    log_line("pin", "tile folder not cleaned: " + paths.error());
    return removed;
  }
  std::set<std::string> listed;
  for (const auto& p : *paths) listed.insert(fs::path(p).filename().native());

  // A listed bundle missing from its place: a pin stopped between moving the
  // old bundle aside and putting the new one there. A complete new or old
  // bundle takes the place again.
  for (const auto& name : listed) {
    if (name.empty() || name == "." || name == ".." || !name.ends_with(".app")) continue;
    const fs::path bundle = *dir / name;
    if (fs::exists(fs::symlink_status(bundle, ec))) continue;
    for (const fs::path& found : {tile_staging_path(bundle), tile_aside_path(bundle)}) {
      if (!bundle_complete(found)) continue;
      fs::rename(found, bundle, ec);
      if (!ec) {
        log_line("pin", "put back tile bundle " + lossy(bundle));
        break;
      }
    }
  }

  // Two complete bundles of one folder: a pin that renamed the tile stopped
  // between building the new bundle and retiring the old one. The one the
  // Dock lists stays (of two listed, the later pin's); the other leaves the
  // Dock and goes. Folders without a listed bundle are left for their next pin.
  std::map<std::string, std::vector<fs::path>> by_stem;
  {
    fs::directory_iterator twins(*dir, ec);
    for (; !ec && twins != fs::directory_iterator(); twins.increment(ec)) {
      const fs::path& p = twins->path();
      if (p.extension() != ".app" || !bundle_complete(p)) continue;
      auto text = read_file(p / "Contents" / "Info.plist");
      if (auto stem = stem_in_info_plist(text ? *text : std::string())) by_stem[*stem].push_back(p);
    }
  }
  auto written = [](const fs::path& bundle) {
    std::error_code time_ec;
    auto t = fs::last_write_time(bundle / "Contents" / "Info.plist", time_ec);
    return time_ec ? fs::file_time_type::min() : t;
  };
  std::vector<fs::path> doomed;
  for (auto& [stem, bundles] : by_stem) {
    if (bundles.size() < 2) continue;
    std::optional<fs::path> keep;
    for (const auto& b : bundles) {
      if (listed.count(b.filename().native()) && (!keep || written(b) > written(*keep))) keep = b;
    }
    if (!keep) continue;
    for (const auto& b : bundles) {
      if (b == *keep) continue;
      if (listed.count(b.filename().native())) {
        // A bundle whose Dock entry could not be removed stays.
        if (!remove_dock_entry(app, lossy(b))) continue;
        if (dock_changed) *dock_changed = true;
      }
      log_line("pin", "removing a second tile bundle of folder " + stem + ": " + lossy(b) + " (kept " + lossy(*keep) + ")");
      doomed.push_back(b);
    }
  }

  fs::directory_iterator it(*dir, ec);
  if (ec) return removed;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& p = it->path();
    const std::string name = p.filename().native();
    if (name.starts_with(kStagingPrefix) || name.starts_with(kAsidePrefix)) {
      doomed.push_back(p);
    } else if (p.extension() == ".app" && !listed.count(name) && !bundle_complete(p)) {
      doomed.push_back(p);
    }
  }
  for (const auto& p : doomed) {
    if (!bundle_complete(p)) log_line("pin", "removing unfinished tile bundle " + lossy(p));
    remove_tree(p);
    removed.push_back(p.filename().native());
  }
  return removed;
}

bool dedupe_dock_tiles(shell::App& app) {
  auto tmp = private_temp_dir(*app.platform().files);
  if (!tmp) return false;
  const fs::path file = *tmp / "vk-dock-dedupe.plist";
  auto bytes = export_dock_list(app, file);
  if (!bytes) return false;
  auto xml = dedupe_entries(*bytes);
  if (!xml || !*xml) return false;
  (void)import_dock_list(app, file, **xml);
  return true;
}

}  // namespace vk::dock
