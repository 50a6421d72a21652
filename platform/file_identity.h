// What tells one version of a file or folder from another, read from its
// status, and when what was read of one may be kept for the readers that
// keep what they made of a file between uses.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>

namespace platform {

// A moment of the wall clock (CLOCK_REALTIME), the clock local file
// systems stamp their files by.
struct WallTime {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;  // 0 to 999,999,999
    bool operator==(const WallTime&) const = default;
};

WallTime WallClockNow();

// Where the moments an identity is taken at come from: WallClockNow, or a
// clock a test sets.
using WallClock = std::function<WallTime()>;

// A file replaced or read from another medium differs in at least one of
// these. One changed in place differs in its status-change time, which the
// system stamps at every write, truncation or change of times and which no
// program can set: a rewrite at the same size with its modification time
// put back is still another version, unless it falls within the same tick
// of the stamping clock as the version before (see IsSettled). The same
// holds for a folder that gained, lost or renamed an entry.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
    // When this identity was taken, no later than the reading of what it
    // names starts. Not part of the identity: the same version taken twice
    // is the same version.
    WallTime taken;

    bool operator==(const FileIdentity& other) const;
};

// For keeping things by identity in hashed containers.
struct FileIdentityHash {
    std::size_t operator()(const FileIdentity& identity) const noexcept;
};

// The identity a status gives, taken at the moment given (by default the
// clock's now, read just after the status: a change the status missed is
// stamped at most moments before that, far within a tick).
FileIdentity IdentityOf(const struct stat& status, WallTime taken = WallClockNow());

// The identity of the regular file path names now, taken at the moment
// given (read before the status); false when there is none or it is no
// regular file.
bool RegularFileIdentity(const std::filesystem::path& path, FileIdentity& identity, WallTime taken);
bool RegularFileIdentity(const std::filesystem::path& path, FileIdentity& identity);

// The same for a folder (following links).
bool FolderIdentity(const std::filesystem::path& path, FileIdentity& identity, WallTime taken);

// The tick within which a change may leave the change time of the version
// before: above the coarsest stamp of a file system we read (two seconds on
// FAT, whose change time is its modification time), with room for a server
// whose clock stamps a little off ours.
inline constexpr std::int64_t kSettleTickSeconds = 3;

// Whether what was read of a file of this identity may be kept for the next
// use: its change time lies more than a tick from the moment the identity
// was taken, before or after. A change made after that moment is then
// stamped outside the version's tick and gives another identity. A version
// changed within a tick of being taken may have changed again unseen (a
// writer in the same tick, at the same size and modification time): what
// was read of it serves that use only. A file dated ahead of the clock
// (a stick written in another time zone, a server running ahead) settles
// as well as one dated behind it.
bool IsSettled(const FileIdentity& identity);

}  // namespace platform
