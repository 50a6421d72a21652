// A monotonic clock read without a system call, for code that asks the time
// far more often than a few milliseconds of resolution matter.
#pragma once

#include <time.h>

#include <cstdint>

namespace platform {

// Milliseconds of CLOCK_MONOTONIC_COARSE (the last timer tick: a resolution
// of a few milliseconds); 0 when it cannot be read.
inline std::int64_t CoarseMilliseconds()
{
    timespec now{};
    if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return 0;
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace platform
