// The popup controller's managed state and the list of folders in the Dock.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "popup/controller.h"
#include "shell/app.h"

namespace vk::popup {

struct CachedSize {
  double w = 0, h = 0, radius = 0;
};

// One per application; every field empty, false or 0 at start. Locks are
// taken alone and never across a window operation.
class PopupClick {
 public:
  std::optional<CachedSize> cached_size(const std::string& id) const;
  void cache_size(const std::string& id, CachedSize s);

  std::optional<double> dock_anchor_x() const;
  void set_dock_anchor_x(std::optional<double> x);
  std::optional<double> tray_click_x() const;
  void set_tray_click_x(double x);

  std::string current_id() const;
  void set_current_id(std::string id);

  std::atomic<std::uint64_t> last_hide_ms{0};
  std::atomic<std::uint64_t> last_fire_ms{0};
  std::atomic<std::uint64_t> last_open_ms{0};
  std::atomic<bool> backdrop_pending{false};
  // Main thread only.
  bool tray_folder_mode = false;
  bool detached = false;
  bool keep_on_top = false;

 private:
  mutable std::mutex cache_mu_;
  std::map<std::string, CachedSize> size_cache_;
  mutable std::mutex anchor_mu_;
  std::optional<double> dock_anchor_x_;
  mutable std::mutex tray_mu_;
  std::optional<double> tray_click_x_;
  mutable std::mutex id_mu_;
  std::string current_id_;
};

// The registered state; registers a fresh one when there is none yet.
std::shared_ptr<PopupClick> popup_state(shell::App& app);

// HOVER_ITEMS.
void set_hover_items(std::vector<HoverItem> items);
std::vector<HoverItem> hover_items();
std::optional<std::string> hover_label(const std::string& id);

}  // namespace vk::popup
