// Files written afresh under a name of the program's own: whatever held the
// name before (a stale file, a link planted there, a dangling one) is
// removed, never followed, and the new file is created exclusively.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace platform {

// Removes the entry at file (a link itself, not what it points to) and
// creates an empty regular file there for writing. The descriptor, or -1
// with errno when the name cannot be had.
int CreateFreshFile(const std::filesystem::path& file, mode_t mode = 0644);

// Copies the regular file source into a fresh file at copy, flushed to the
// disk and dated with source's access and modification times. False when
// the copy could not be made whole; the name copy is then removed.
bool CopyToFreshFile(const std::filesystem::path& source, const std::filesystem::path& copy);

}  // namespace platform
