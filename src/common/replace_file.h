// Replacing a file so that neither a full disk nor a power cut leaves an
// empty or partial file in place of a whole one: the new bytes go to a
// temporary file beside it, which is flushed to the disk, renamed over the
// file, and then the folder is flushed so that the rename itself lasts.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "common/result.h"

namespace vk {

struct ReplaceOptions {
  // Where the bytes are written first, in the same folder as the file;
  // "<file>.tmp" when empty.
  std::filesystem::path temp;
  // The permissions of a temporary created anew.
  mode_t mode = 0644;
};

// Writes `data` as the whole of the file at `path`, creating missing parent
// folders. A link at the temporary's name is never written through. When
// anything fails up to the rename, the file is as it was and no temporary is
// left. A failed flush of the folder after the rename is reported too: the
// new file is then in place but may not survive a power cut.
Status replace_file(const std::filesystem::path& path, std::string_view data, const ReplaceOptions& opts = {});
Status replace_file(const std::filesystem::path& path, std::span<const std::uint8_t> data,
                    const ReplaceOptions& opts = {});

// Flushes the entries of the folder `dir` (files created, renamed or
// removed in it) to the disk.
Status flush_folder(const std::filesystem::path& dir);

// The two calls a replacement's safety rests on. Tests swap them to make one
// fail or to see the order they come in; each answers 0 or an errno.
struct DurableCalls {
  int (*flush)(int fd);
  int (*rename)(const char* from, const char* to);
};
DurableCalls default_durable_calls();
// Uses `calls` from now on, in every thread; answers the ones used before.
DurableCalls swap_durable_calls(DurableCalls calls);

}  // namespace vk
