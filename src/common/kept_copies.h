// Copies of stored documents that the program could not use as they were:
// each under a name of its own ("<stem>-<UTC time>-<n><ext>"), never over an
// earlier copy, and only the newest few kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace vk {

inline constexpr std::size_t kKeptCopies = 5;

// Creates a new empty file "<stem>-<YYYYMMDD-HHMMSS>-<n><ext>" in `dir` (the
// first n from 1 whose name is free; existing files are never opened) and
// answers its path. `stem` and `ext` are the program's own constants.
Result<std::filesystem::path> reserve_copy_name(const std::filesystem::path& dir, std::string_view stem,
                                                std::string_view ext, std::uint64_t now_ms);

// Writes `data` as a new copy in `dir` (creating the folder), flushed to
// disk, then removes all but the newest `keep` copies of that stem. When the
// newest copy already holds exactly `data`, nothing is written and its path
// is the answer. Fails when `dir` is anything but a folder.
Result<std::filesystem::path> write_kept_copy(const std::filesystem::path& dir, std::string_view stem,
                                              std::string_view ext, std::string_view data, std::uint64_t now_ms,
                                              std::size_t keep = kKeptCopies);

// Removes all but the newest `keep` plain files named like the copies of
// `stem` in `dir` (by name: the time in the name orders them).
void prune_kept_copies(const std::filesystem::path& dir, std::string_view stem, std::string_view ext,
                       std::size_t keep = kKeptCopies);

}  // namespace vk
