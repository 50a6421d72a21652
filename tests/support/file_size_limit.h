// A cap on the size of the files this process writes, for tests that need a
// save to fail part-way, as on a full disk, even when they run as root.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>

namespace testing_support {

// While it lives, a write that would take a file of this process past bytes
// fails with EFBIG (the signal the system would raise is ignored meanwhile).
// Reads and in-memory logs are not affected.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = old_.rlim_max == RLIM_INFINITY ? bytes : std::min(bytes, old_.rlim_max);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

}  // namespace testing_support
