#include <unicode/unistr.h>
#include <unicode/locid.h>

#include <algorithm>
#include <map>
#include <set>

#include "apps/apps.h"
#include "apps/image.h"
#include "common/utf8.h"

namespace vk::apps {

namespace {
bool ends_with_app(std::string_view p) { return p.size() >= 4 && p.substr(p.size() - 4) == ".app"; }

std::string trim(std::string_view s) {
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && ws(s.front())) s.remove_prefix(1);
  while (!s.empty() && ws(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::string to_utf8(const icu::UnicodeString& u) {
  std::string out;
  u.toUTF8String(out);
  return out;
}
}  // namespace

std::vector<std::string> application_roots(const std::optional<std::string>& home) {
  std::vector<std::string> roots{"/Applications", "/System/Applications"};
  if (home && !home->empty()) roots.push_back(*home + "/Applications");
  return roots;
}

std::string bundle_label(std::string_view display_name, std::string_view path) {
  std::string_view name = display_name;
  if (ends_with_app(name)) name.remove_suffix(4);
  std::string label = trim(name);
  if (!label.empty()) return label;
  // The file name without its extension.
  auto slash = path.rfind('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = file.rfind('.');
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  // Replace invalid UTF-8 through a round trip.
  return to_utf8(icu::UnicodeString::fromUTF8(icu::StringPiece(file.data(), static_cast<int32_t>(file.size()))));
}

std::string lower_label(std::string_view label) {
  auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(label.data(), static_cast<int32_t>(label.size())));
  u.toLower(icu::Locale::getRoot());
  return to_utf8(u);
}

void sort_entries(std::vector<AppEntry>& entries) {
  std::vector<std::pair<std::string, AppEntry>> keyed;
  keyed.reserve(entries.size());
  for (auto& e : entries) keyed.emplace_back(lower_label(e.label), std::move(e));
  // std::string compares bytes as unsigned char through char_traits.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  entries.clear();
  for (auto& [k, e] : keyed) entries.push_back(std::move(e));
}

std::vector<AppEntry> scan_applications(const platform::AppKit& kit, const std::vector<std::string>& roots) {
  // A folder or a bundle reached again through a symbolic link (a link to a
  // folder already searched, a loop back to a root) is searched and listed
  // once, where it was met first.
  std::set<std::string> searched;
  auto first_visit = [&](const std::string& path) {
    auto c = kit.canonical_path(path);
    return searched.insert(c ? *c : path).second;
  };
  // Pass 1: whatever in a root is not a bundle is a folder to look into.
  struct Dir {
    std::string path;
    std::size_t root;  // index of the root it is in
    int depth;         // 0 for a root, 1 for a folder in it
  };
  std::vector<Dir> dirs;
  for (std::size_t r = 0; r < roots.size(); ++r) {
    if (first_visit(roots[r])) dirs.push_back({roots[r], r, 0});
  }
  const std::size_t root_dirs = dirs.size();
  for (std::size_t d = 0; d < root_dirs; ++d) {
    auto listed = kit.list_directory(dirs[d].path);
    if (!listed) continue;
    for (const auto& p : *listed) {
      if (!ends_with_app(p) && first_visit(p)) dirs.push_back({p, dirs[d].root, 1});
    }
  }
  // Pass 2: the bundles of the roots and of those folders. A bundle met
  // under several paths (a link to it) is listed once: under its own path
  // when that is one of them, else where it was met first.
  struct Found {
    std::size_t dir;
    std::string path;
  };
  std::vector<Found> found;
  std::map<std::string, std::size_t> by_real;  // real path -> index into `found`
  for (std::size_t d = 0; d < dirs.size(); ++d) {
    auto listed = kit.list_directory(dirs[d].path);
    if (!listed) continue;
    for (const auto& p : *listed) {
      if (!ends_with_app(p)) continue;
      auto c = kit.canonical_path(p);
      std::string real = c ? *c : p;
      auto [it, fresh] = by_real.emplace(real, found.size());
      if (fresh) {
        found.push_back({d, p});
      } else if (p == real) {
        found[it->second] = {d, p};
      }
    }
  }
  std::vector<AppEntry> out;
  std::vector<std::size_t> dir_of;  // index into `dirs` of each entry
  for (const auto& [d, p] : found) {
    auto ident = kit.bundle_identifier(p);
    if (!ident) continue;
    AppEntry e;
    e.bundle_id = *ident;
    e.label = bundle_label(kit.display_name(p), p);
    e.path = p;
    out.push_back(std::move(e));
    dir_of.push_back(d);
  }
  // Ids are unique: an application without a usable identifier, or with one
  // that an application found before it already has, is known by its path,
  // so that both are listed and each launches itself. The roots come in
  // order (the standard folders before the home folder's), each root's own
  // bundles before those of its folders, then by path: a copy in the home
  // folder never takes the identifier from the application in the standard
  // folders.
  std::vector<std::size_t> order(out.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Dir& x = dirs[dir_of[a]];
    const Dir& y = dirs[dir_of[b]];
    if (x.root != y.root) return x.root < y.root;
    if (x.depth != y.depth) return x.depth < y.depth;
    return out[a].path < out[b].path;
  });
  std::set<std::string> ids;
  for (std::size_t i : order) {
    AppEntry& e = out[i];
    if (e.bundle_id && !e.bundle_id->empty() && ids.insert(*e.bundle_id).second) {
      e.id = *e.bundle_id;
    } else {
      e.id = "path:" + e.path;
    }
  }
  sort_entries(out);
  return out;
}

Result<std::vector<AppEntry>> list_applications(shell::App& app) {
  auto* kit = app.platform().appkit;
  if (!kit) return std::vector<AppEntry>{};
  std::optional<std::string> home;
  if (app.platform().files) home = app.platform().files->env("HOME");
  return scan_applications(*kit, application_roots(home));
}

Result<std::string> get_application_icon(shell::App& app, const std::string& path) {
  auto* kit = app.platform().appkit;
  if (!kit) return err("bitmap alloc failed");
  std::string resolved = path;
  if (auto c = kit->canonical_path(path); c && vk::is_valid_utf8(*c)) resolved = *c;
  auto icon = kit->icon_for_file(resolved);
  auto scaled = resample(icon, 256, 256);
  if (scaled.pixels.size() != 256u * 256u * 4u) return err("bitmap alloc failed");
  auto png = png_encode(scaled);
  if (!png) return err("png encode failed");
  return base64_encode(*png);
}

}  // namespace vk::apps
