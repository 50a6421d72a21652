// The folder lock over flock(2) on a lock file opened without following links.
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

FolderLock FolderLock::Take(const std::filesystem::path& folder, std::string_view lockName)
{
    FolderLock lock;
    const std::filesystem::path file = folder / std::filesystem::path(lockName);
    // Non-blocking open: a pipe planted at the name would otherwise hold the
    // program until somebody writes into it.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        lock.error_ = errno;
        return lock;
    }
    struct stat info {};
    const bool stated = ::fstat(fd, &info) == 0;
    if (!stated || !S_ISREG(info.st_mode)) {
        lock.error_ = stated ? EINVAL : errno;
        ::close(fd);
        return lock;
    }
    int locked = 0;
    do {
        locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        lock.error_ = errno;
        ::close(fd);
        return lock;
    }
    lock.fd_ = fd;
    return lock;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(std::exchange(other.error_, 0))
{
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        error_ = std::exchange(other.error_, 0);
    }
    return *this;
}

// Closing the only descriptor of the lock file releases the lock.
FolderLock::~FolderLock()
{
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
