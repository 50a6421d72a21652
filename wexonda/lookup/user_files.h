// The lock over the user files of the working folder ("wexonda.usr" and
// "notes.txt"): two programs on one working folder each read, change and
// write them back, and without it one's rewrite drops what the other
// appended or saved between its read and its rename.
#pragma once

#include <string_view>

#include "platform/folder_lock.h"

namespace wexonda {

struct Session;

// The lock file in the working folder. It stays there for good: removing a
// lock file would let two programs lock two different files under one name.
inline constexpr std::string_view kUserFilesLockFile = ".wexonda.lock";

// Taken from before a user file is read until after its rewrite is renamed
// or its line appended, and released before any question is asked. A lock
// that cannot be had is logged; the caller then changes nothing.
platform::FolderLock LockUserFiles(Session& session);

}  // namespace wexonda
