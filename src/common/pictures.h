// The user's pictures (folder backgrounds, uploads, the published copies of
// folders), kept once each as a file in "pictures/" of the data directory and
// named by a hash of their bytes: "<sha256 hex>.<ext>", the extension from the
// sniffed type. A stored document names a picture by a reference string,
// "vk-picture:<file name>", in place of the data URL it held before.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"

namespace vk {

inline constexpr std::string_view kPictureRefPrefix = "vk-picture:";
inline constexpr std::string_view kPicturesFolder = "pictures";

// "png", "jpg", "gif" or "webp" by the bytes' signature; nothing for any
// other bytes.
std::optional<std::string_view> sniff_picture_type(std::span<const std::uint8_t> bytes);

// "<sha256 hex>.<ext>"; an error for bytes that are no known picture.
Result<std::string> picture_file_name(std::span<const std::uint8_t> bytes);

// Whether `name` is a picture file name as picture_file_name makes them.
bool is_picture_file_name(std::string_view name);

// Adds the file name of every reference in `text` (at any depth of JSON
// escaping: references hold no character JSON escapes) to `out`.
void collect_picture_refs(std::string_view text, std::set<std::string>& out);

// A document's text with its data-URL pictures replaced by references.
struct ExtractedPictures {
  std::string text;
  std::set<std::string> names;  // the pictures it names now in place of data URLs
};

// The pictures of one data directory. Thread-safe.
class PictureStore {
 public:
  explicit PictureStore(std::filesystem::path data_dir);

  const std::filesystem::path& folder() const { return folder_; }

  // Keeps `bytes` as a picture file (once: a file of that name is already
  // the same bytes) and answers its file name. Written to a temporary file,
  // flushed and renamed into place: a failed write leaves nothing behind.
  Result<std::string> put(std::span<const std::uint8_t> bytes);

  // The path of the picture `name` when its file exists.
  std::optional<std::filesystem::path> path_of(std::string_view name) const;

  // Replaces every data URL in `text` that is a whole JSON string value
  // ("data:image/<type>;base64,<Base64>", also inside a document kept as
  // escaped text) and holds a known picture by the reference to the picture,
  // which is kept as a file. Anything else stays as it is. Nothing is
  // changed when a picture cannot be written: the error says why.
  Result<ExtractedPictures> extract_data_urls(std::string_view text);

  // After the stored document `saved` was written: removes every picture
  // file that neither it, the backup ("persist-backup.json"), a kept copy
  // ("persist-copies/", "persist.json.corrupt-*") nor a picture put or
  // extracted in this run and not yet saved names, and the temporaries of
  // writes cut short. Answers how many pictures went.
  std::size_t prune_after_save(std::string_view saved);

 private:
  // The names a document file holds, read once per size and time.
  void collect_from_file(const std::filesystem::path& file, std::set<std::string>& out);

  std::filesystem::path data_dir_;
  std::filesystem::path folder_;
  mutable std::mutex mu_;
  std::set<std::string> unsaved_;
  struct Cached {
    std::uintmax_t size;
    std::filesystem::file_time_type time;
    std::set<std::string> names;
  };
  std::map<std::string, Cached> file_names_;
};

// The picture store of a data directory (one per folder, for the run).
PictureStore& pictures_of(const std::filesystem::path& data_dir);

}  // namespace vk
