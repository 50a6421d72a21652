// Moving a file's or folder's modification time, a rewrite in place that
// puts the time back, and the clocks by which what is read of a version
// just written may be kept between uses.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "platform/file_identity.h"

namespace testing_support {

inline void SetModifiedAgo(const std::filesystem::path& path, std::chrono::seconds ago)
{
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - ago);
}

// moment moved by by.
inline platform::WallTime Later(platform::WallTime moment, std::chrono::nanoseconds by)
{
    constexpr std::int64_t kPerSecond = 1000000000;
    std::int64_t nanoseconds = moment.nanoseconds + by.count() % kPerSecond;
    std::int64_t seconds = moment.seconds + by.count() / kPerSecond;
    if (nanoseconds < 0) nanoseconds += kPerSecond, --seconds;
    if (nanoseconds >= kPerSecond) nanoseconds -= kPerSecond, ++seconds;
    return {seconds, nanoseconds};
}

// The wall clock an hour ahead: a version of a file written just now, taken
// by it, has settled.
inline platform::WallClock ClockAnHourAhead()
{
    return [] { return Later(platform::WallClockNow(), std::chrono::hours(1)); };
}

// The status-change time of path.
inline platform::WallTime ChangeTimeOf(const std::filesystem::path& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) throw std::runtime_error("cannot examine " + path.string());
    return {static_cast<std::int64_t>(status.st_ctim.tv_sec), static_cast<std::int64_t>(status.st_ctim.tv_nsec)};
}

inline bool EarlierThan(platform::WallTime a, platform::WallTime b)
{
    return a.seconds != b.seconds ? a.seconds < b.seconds : a.nanoseconds < b.nanoseconds;
}

// Waits until the clock that stamps changes has passed path's change time
// (a timer tick at most), so that the next change moves it.
inline void WaitForTheNextStamp(const std::filesystem::path& path)
{
    const platform::WallTime changed = ChangeTimeOf(path);
    for (int wait = 0; wait < 1000; ++wait) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        const platform::WallTime stamp{static_cast<std::int64_t>(now.tv_sec), static_cast<std::int64_t>(now.tv_nsec)};
        if (EarlierThan(changed, stamp)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Writes bytes over the start of path in place (the same file, no longer
// than before) and sets its modification time back to what it was, as
// `cp -p`, `touch -r` or `rsync --inplace` over an equal-sized file do. The
// change time then moves: the writing starts once the clock that stamps it
// has passed the version before's.
inline void RewriteInPlaceKeepingTime(const std::filesystem::path& path, std::string_view bytes)
{
    const std::filesystem::file_time_type before = std::filesystem::last_write_time(path);
    WaitForTheNextStamp(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path.string());
    const bool written = ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    if (!written) throw std::runtime_error("cannot write " + path.string());
    std::filesystem::last_write_time(path, before);
}

// Waits until the versions of paths, as they are now, are settled by the
// wall clock (a tick past their change times): for code that takes its
// versions by the wall clock itself, such as the database's file slots.
inline void WaitOutTheSettleTick(std::initializer_list<std::filesystem::path> paths)
{
    platform::WallTime latest;
    for (const std::filesystem::path& path : paths) {
        const platform::WallTime changed = ChangeTimeOf(path);
        if (EarlierThan(latest, changed)) latest = changed;
    }
    const platform::WallTime settled =
        Later(latest, std::chrono::seconds(platform::kSettleTickSeconds) + std::chrono::milliseconds(10));
    while (EarlierThan(platform::WallClockNow(), settled)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace testing_support
