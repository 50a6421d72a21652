// What tells one version of a file or folder from another, read from its
// status, for the readers that keep what they made of a file between uses.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>

namespace platform {

// A file replaced, rewritten in place or read from another medium differs in
// at least one of these; so does a folder that gained, lost or renamed an
// entry (its modification time moves).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const struct stat& status);

// The identity of the regular file path names now; false when there is none
// or it is no regular file.
bool RegularFileIdentity(const std::filesystem::path& path, FileIdentity& identity);

// The same for a folder (following links).
bool FolderIdentity(const std::filesystem::path& path, FileIdentity& identity);

// Whether what was read of a file of this identity may be kept for the next
// use. A file system stamps changes with a clock of its own granularity
// (coarse ticks; seconds on a CD, two on a FAT stick), so a change made in
// the same tick as the reading can keep the identity: only a version
// modified a few seconds before it was read is known to be the one read.
bool IsSettled(const FileIdentity& identity);

}  // namespace platform
