/*
 * Reads whole files and replaces them through a rename, reporting failure by an empty optional or
 * false.
 */
#include "platform/sim/tool/tool_io.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace vk::simtool {

std::optional<std::string> read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  // An empty file sets the fail bit on `ss`, not on `in`, so it reads as an empty string, not as a
  // failure.
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

bool write_bytes_atomic(const std::filesystem::path& p, std::string_view bytes) {
  auto tmp = p;
  tmp += ".vk-tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, p, ec);
  if (ec) std::filesystem::remove(tmp, ec);
  return !ec;
}

}  // namespace vk::simtool
