#include "builder/persist_backup.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/clock.h"
#include "common/kept_copies.h"
#include "common/log.h"
#include "common/pictures.h"
#include "common/replace_file.h"
#include "common/utf8.h"

namespace fs = std::filesystem;

namespace vk::builder {

namespace {

Result<fs::path> persist_backup_path(shell::App& app) {
  auto dir = app.data_dir();
  if (!dir) return err("unknown path");
  std::error_code ec;
  fs::create_directories(*dir, ec);
  if (ec) return err(ec.message());
  return *dir / "persist-backup.json";
}

}  // namespace

Result<std::optional<std::string>> persist_backup_read(shell::App& app) {
  auto path = VK_TRY(persist_backup_path(app));
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (errno == ENOENT) return std::optional<std::string>{};
    return err(std::strerror(errno));
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return err(std::strerror(errno));
  std::string text = ss.str();
  if (!is_valid_utf8(text)) return err("stream did not contain valid UTF-8");
  // A backup of a document that held its pictures as data URLs: the page
  // gets references to picture files instead (the pictures stay until the
  // program ends, or for good once a saved document names them).
  if (text.find("data:image/") != std::string::npos) {
    auto extracted = pictures_of(path.parent_path()).extract_data_urls(text);
    if (extracted) {
      text = std::move(extracted->text);
    } else {
      log_line("persist", "the backup's pictures cannot be kept as files (" + extracted.error() + "); read as it is");
    }
  }
  return std::optional<std::string>(std::move(text));
}

Status persist_backup_write(shell::App& app, const std::string& data) {
  auto path = VK_TRY(persist_backup_path(app));
  // A failed write leaves no temporary behind; the backup keeps its last text.
  return replace_file(path, data);
}

Result<std::string> persist_keep_copy(shell::App& app, const std::string& data, const std::string& reason) {
  auto backup = VK_TRY(persist_backup_path(app));
  auto path = VK_TRY(write_kept_copy(backup.parent_path() / "persist-copies", "persist", ".json", data, now_ms()));
  // The reason is the page's text: printable ASCII only, and short, in the log.
  std::string why;
  for (char c : reason.substr(0, 64)) why += (c >= 0x20 && c < 0x7f) ? c : '?';
  log_line("persist", "kept a copy of the stored document (" + why + ") as " + path.string());
  return path.filename().string();
}

}  // namespace vk::builder
