/*
 * Creates the folder with a single mkdir and, only when the name is already taken, checks type,
 * owner and mode in turn.
 */
#include "dock/private_temp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vk::dock {

Result<std::filesystem::path> private_temp_dir(const platform::Files& files) {
  auto dir = files.temp_dir() / ("vellumkite-" + std::to_string(::geteuid()));
  std::error_code ec;
  std::filesystem::create_directories(files.temp_dir(), ec);
  if (::mkdir(dir.c_str(), 0700) == 0) return dir;
  if (errno != EEXIST) return err(dir.string() + ": " + std::strerror(errno));
  struct stat st {};
  // lstat looks at a link itself, so a link to a folder fails the S_ISDIR test below.
  if (::lstat(dir.c_str(), &st) != 0) return err(dir.string() + ": " + std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return err(dir.string() + ": not a private folder");
  if (st.st_uid != ::geteuid()) return err(dir.string() + ": owned by another user");
  if ((st.st_mode & 077) != 0) return err(dir.string() + ": open to other users");
  return dir;
}

}  // namespace vk::dock
