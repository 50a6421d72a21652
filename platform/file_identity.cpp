// File and folder identities from their status, and when one may be trusted.
#include "platform/file_identity.h"

#include <time.h>

namespace platform {

namespace {

// Above the coarsest stamp of a file system we read (two seconds on FAT),
// with room for a clock that stamps a little ahead.
constexpr std::int64_t kSettleSeconds = 3;

}  // namespace

std::size_t FileIdentityHash::operator()(const FileIdentity& identity) const noexcept
{
    // The inode and the time tell files apart; the rest rarely differs.
    std::uint64_t mix = identity.inode * 0x9E3779B97F4A7C15u;
    mix ^= (identity.device + 0x632BE59BD9B4E019u) + (mix << 6) + (mix >> 2);
    mix ^= static_cast<std::uint64_t>(identity.modifiedSeconds) * 0xC2B2AE3D27D4EB4Fu + (mix << 6) + (mix >> 2);
    mix ^= static_cast<std::uint64_t>(identity.modifiedNanoseconds) + identity.size * 0x165667B19E3779F9u +
           (mix << 6) + (mix >> 2);
    return static_cast<std::size_t>(mix);
}

FileIdentity IdentityOf(const struct stat& status)
{
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.inode = static_cast<std::uint64_t>(status.st_ino);
    identity.size = static_cast<std::uint64_t>(status.st_size);
    identity.modifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    return identity;
}

bool RegularFileIdentity(const std::filesystem::path& path, FileIdentity& identity)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    identity = IdentityOf(status);
    return true;
}

bool FolderIdentity(const std::filesystem::path& path, FileIdentity& identity)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    identity = IdentityOf(status);
    return true;
}

bool IsSettled(const FileIdentity& identity)
{
    struct timespec now;
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
    return identity.modifiedSeconds < static_cast<std::int64_t>(now.tv_sec) - kSettleSeconds;
}

}  // namespace platform
