// Getting written data onto the disk itself.
#pragma once

namespace vk::platform {

// Flushes what was written to `fd` (a file's bytes, or a folder's entries
// after a file in it was created or renamed) to the storage device, past
// the drive's own cache where the system offers that: F_FULLFSYNC on macOS
// (plain fsync on file systems that do not support it), fsync elsewhere.
// Blocks until done; callable from any thread. Answers 0, or the errno of
// the failure.
int flush_to_disk(int fd);

}  // namespace vk::platform
