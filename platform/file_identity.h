// What tells one version of a file or folder from another, read from its
// status, for the readers that keep what they made of a file between uses.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace platform {

// A file replaced or read from another medium differs in at least one of
// these. One rewritten in place differs in its size or its modification
// time, except when the rewrite keeps the size and falls within the tick of
// the file system's clock that stamped the version before (see IsSettled),
// or its time is set back afterwards. The same holds for a folder that
// gained, lost or renamed an entry.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

// For keeping things by identity in hashed containers.
struct FileIdentityHash {
    std::size_t operator()(const FileIdentity& identity) const noexcept;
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
