#include <unicode/unistr.h>
#include <unicode/locid.h>

#include <algorithm>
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
  // Pass 1: whatever in a root is not a bundle is a folder to look into.
  std::vector<std::string> dirs = roots;
  for (const auto& root : roots) {
    auto listed = kit.list_directory(root);
    if (!listed) continue;
    for (const auto& p : *listed) {
      if (!ends_with_app(p)) dirs.push_back(p);
    }
  }
  // Pass 2: the bundles of the roots and of those folders.
  std::vector<AppEntry> out;
  std::vector<std::size_t> dir_of;  // index into `dirs` of each entry
  std::set<std::string> seen;
  for (std::size_t d = 0; d < dirs.size(); ++d) {
    auto listed = kit.list_directory(dirs[d]);
    if (!listed) continue;
    for (const auto& p : *listed) {
      if (!ends_with_app(p)) continue;
      if (!seen.insert(p).second) continue;
      auto ident = kit.bundle_identifier(p);
      if (!ident) continue;
      AppEntry e;
      e.bundle_id = *ident;
      e.label = bundle_label(kit.display_name(p), p);
      e.path = p;
      out.push_back(std::move(e));
      dir_of.push_back(d);
    }
  }
  // Ids are unique: an application without a usable identifier, or with one
  // that an application found before it already has (by folder in scan
  // order, then by path), is known by its path, so that both are listed and
  // each launches itself.
  std::vector<std::size_t> order(out.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return dir_of[a] != dir_of[b] ? dir_of[a] < dir_of[b] : out[a].path < out[b].path;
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
