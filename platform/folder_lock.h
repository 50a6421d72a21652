// An exclusive advisory lock that programs sharing a folder take around each
// change of the files they share in it: flock on a lock file of their own in
// the folder, so that a holder killed in the middle releases it with its
// last descriptor and nothing stale is ever left to clear away.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

class FolderLock {
public:
    // Waits until folder/lockName is locked exclusively, creating the lock
    // file when it is missing. The name is never followed through a link and
    // must hold a regular file: a link, a folder or a pipe planted there
    // gives a lock not held. Held for the few system calls of one change:
    // the wait is the other holder's change.
    static FolderLock Take(const std::filesystem::path& folder, std::string_view lockName);

    FolderLock() = default;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    explicit operator bool() const { return fd_ >= 0; }
    // errno of the step that failed when the lock is not held.
    int Error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace platform
