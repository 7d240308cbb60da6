// Screen captures as files: running the capture tool into a working file of
// its own, and storing the picture in the temporary folder under a name
// derived from its content.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "platform/platform.h"

namespace vk::backdrop {

inline constexpr std::string_view kWallpaperPrefix = "vellumkite-wallpaper-";
inline constexpr std::string_view kBackdropPrefix = "vellumkite-backdrop-";
inline constexpr const char* kScreencapture = "/usr/sbin/screencapture";

// FNV-1a, 64 bits.
std::uint64_t fnv1a64(std::span<const std::uint8_t> bytes);
// prefix + the hash as 16 lower-case hex digits + ".png".
std::string content_file_name(std::string_view prefix, std::span<const std::uint8_t> bytes);

// The clean-up rules: which entries of the temporary folder are earlier
// results. Wallpaper: valid UTF-8, longer than 20 bytes, the prefix and
// ".png". Backdrop: valid UTF-8, at least 20 bytes, the prefix.
bool is_wallpaper_capture_name(std::string_view name);
bool is_backdrop_capture_name(std::string_view name);

// A working file for one run of the capture tool, unique in this process and
// named so that no clean-up rule matches it (another capture running at the
// same moment never removes it).
std::filesystem::path new_working_file(const std::filesystem::path& dir);

// The texts of one kind of capture's failures.
struct CaptureTexts {
  std::string exited;       // "screencapture -R exited with " ...
  std::string read_failed;  // "read capture failed: "
  std::string empty;        // "capture produced an empty file"
};

// Runs the capture tool with `args` and a fresh working file as the last
// argument, waits, and answers the file's bytes. The working file is removed
// afterwards. Errors: "screencapture spawn failed: {}", texts.exited + the
// exit status in words, texts.read_failed + the system's text, texts.empty.
Result<std::vector<std::uint8_t>> run_capture_tool(platform::Tools& tools,
                                                   std::vector<std::string> args,
                                                   const std::filesystem::path& dir,
                                                   const CaptureTexts& texts);

// Writes `bytes` as dir/content_file_name(prefix, bytes) unless that file
// exists (it is then left as it is), then removes every other entry of `dir`
// that `is_result` accepts (failures ignored). Answers the file's path; a
// write failure answers write_error + the system's text.
Result<std::filesystem::path> store_capture(const std::filesystem::path& dir, std::string_view prefix,
                                            std::span<const std::uint8_t> bytes,
                                            bool (*is_result)(std::string_view name),
                                            std::string_view write_error);

// "file://" + the path, not percent-encoded (invalid UTF-8 replaced).
std::string plain_file_url(const std::filesystem::path& p);

}  // namespace vk::backdrop
