// Reading the files the native side handed out to the pages (the local-file
// route): the request names a path; only a regular file that is itself one of
// the handed-out files is read, never something a symbolic link leads to.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "common/result.h"

namespace vk::shell {

// Reads `requested` when it is, after opening, the very file at a handed-out
// path (`issued` tells those apart; it gets lexically normal absolute paths).
// The last component is opened without following a link, and the opened file
// must be the one at the issued path (same device and inode, same real path),
// so links anywhere on the way, or a handed-out file later replaced by a link,
// are refused. The error does not tell why (the route answers "not found").
Result<std::string> read_handed_out_file(const std::filesystem::path& requested,
                                         const std::function<bool(const std::filesystem::path&)>& issued);

}  // namespace vk::shell
