// Development option: serve the front end from a build folder on disk
// instead of the copy embedded at build time, so a freshly built page can run
// in the program without rebuilding it.
#pragma once

#include <filesystem>
#include <span>

#include "common/result.h"
#include "shell/config.h"

namespace vk::builder {

// Reads every file under `dir` once and answers them as assets ("/index.html",
// "/assets/..."), compressed like the embedded ones. The storage lives for the
// rest of the process. Fails when the folder has no "index.html".
Result<std::span<const shell::Asset>> load_ui_dir(const std::filesystem::path& dir);

}  // namespace vk::builder
