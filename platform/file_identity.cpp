// File and folder identities from their status, and when one may be trusted.
#include "platform/file_identity.h"

#include <chrono>

namespace platform {

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

// Whether a and b lie more than the settle tick apart, at any dates (a
// file system may give a time far from ours: no difference overflows).
bool moreThanATickApart(std::int64_t aSeconds, std::int64_t aNanoseconds, std::int64_t bSeconds,
                        std::int64_t bNanoseconds)
{
    // Equal times make b the later one, and the difference is then zero either way.
    const bool aLater = aSeconds != bSeconds ? aSeconds > bSeconds : aNanoseconds > bNanoseconds;
    const std::int64_t laterSeconds = aLater ? aSeconds : bSeconds;
    const std::int64_t earlierSeconds = aLater ? bSeconds : aSeconds;
    const std::int64_t laterNanoseconds = aLater ? aNanoseconds : bNanoseconds;
    const std::int64_t earlierNanoseconds = aLater ? bNanoseconds : aNanoseconds;
    // Unsigned, the difference of any two is exact.
    const std::uint64_t seconds = static_cast<std::uint64_t>(laterSeconds) - static_cast<std::uint64_t>(earlierSeconds);
    // Past the tick plus one second the answer is already yes. Stopping here keeps the
    // multiplication below from overflowing for dates far apart, since with at most tick+1 seconds
    // the product fits in 64 bits.
    if (seconds > static_cast<std::uint64_t>(kSettleTickSeconds) + 1) return true;
    // The nanosecond parts may subtract to a negative value, down to -999999999. With a tick T, a
    // gap of T+1 seconds and parts 0 and 999999999 give T·1e9 + 1 nanoseconds, just over the tick,
    // so the result is true.
    const std::int64_t nanoseconds =
        static_cast<std::int64_t>(seconds) * kNanosecondsPerSecond + (laterNanoseconds - earlierNanoseconds);
    return nanoseconds > kSettleTickSeconds * kNanosecondsPerSecond;
}

}  // namespace

WallTime WallClockNow()
{
    const std::chrono::nanoseconds since =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
    // Floor, not truncation, keeps the nanosecond part within 0 to 999999999 before the epoch too:
    // 1.5 seconds before it becomes -2 seconds and 500000000 nanoseconds.
    const std::chrono::seconds seconds = std::chrono::floor<std::chrono::seconds>(since);
    return WallTime{static_cast<std::int64_t>(seconds.count()), static_cast<std::int64_t>((since - seconds).count())};
}

// The time the status was taken is left out, so two looks at an unchanged file compare equal.
bool FileIdentity::operator==(const FileIdentity& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds &&
           changedSeconds == other.changedSeconds && changedNanoseconds == other.changedNanoseconds;
}

// Only fields that == compares go into the mix, so equal identities always hash alike.
std::size_t FileIdentityHash::operator()(const FileIdentity& identity) const noexcept
{
    // The inode and the times tell files apart; the rest rarely differs.
    std::uint64_t mix = identity.inode * 0x9E3779B97F4A7C15u;
    mix ^= (identity.device + 0x632BE59BD9B4E019u) + (mix << 6) + (mix >> 2);
    mix ^= static_cast<std::uint64_t>(identity.modifiedSeconds) * 0xC2B2AE3D27D4EB4Fu + (mix << 6) + (mix >> 2);
    mix ^= static_cast<std::uint64_t>(identity.modifiedNanoseconds) + identity.size * 0x165667B19E3779F9u +
           (mix << 6) + (mix >> 2);
    mix ^= static_cast<std::uint64_t>(identity.changedSeconds) * 0x27D4EB2F165667C5u +
           static_cast<std::uint64_t>(identity.changedNanoseconds) + (mix << 6) + (mix >> 2);
    return static_cast<std::size_t>(mix);
}

FileIdentity IdentityOf(const struct stat& status, WallTime taken)
{
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.inode = static_cast<std::uint64_t>(status.st_ino);
    identity.size = static_cast<std::uint64_t>(status.st_size);
    identity.modifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    identity.changedSeconds = static_cast<std::int64_t>(status.st_ctim.tv_sec);
    identity.changedNanoseconds = static_cast<std::int64_t>(status.st_ctim.tv_nsec);
    identity.taken = taken;
    return identity;
}

bool RegularFileIdentity(const std::filesystem::path& path, FileIdentity& identity, WallTime taken)
{
    struct stat status;
    // stat follows symbolic links, so a link to a regular file counts. On failure, or for any
    // other kind of file, identity is left as it was and false is returned.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    identity = IdentityOf(status, taken);
    return true;
}

bool RegularFileIdentity(const std::filesystem::path& path, FileIdentity& identity)
{
    // Stamped with the wall clock at the moment of the call.
    return RegularFileIdentity(path, identity, WallClockNow());
}

bool FolderIdentity(const std::filesystem::path& path, FileIdentity& identity, WallTime taken)
{
    struct stat status;
    // Like RegularFileIdentity, but it accepts only a folder, again following links.
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    identity = IdentityOf(status, taken);
    return true;
}

// Compares the status change time, not the modification time, with the moment the status was
// taken. A change time more than a tick before or after that moment counts as settled.
bool IsSettled(const FileIdentity& identity)
{
    return moreThanATickApart(identity.changedSeconds, identity.changedNanoseconds, identity.taken.seconds,
                              identity.taken.nanoseconds);
}

}  // namespace platform
