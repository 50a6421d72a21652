// A file slot over a POSIX descriptor: read-only, regular files only; large
// files are mapped into memory, the smallest read whole, the rest read with
// pread.
#include "wexonda/state/file_slot.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <limits>

namespace wexonda {

bool FileSlot::Open(const std::filesystem::path& file)
{
    Close();
    // O_NONBLOCK keeps a FIFO planted under a database name from blocking the
    // open; it is refused below, and it has no effect on a regular file.
    int fd;
    do {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;

    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(status.st_size);
    // Large files (the main index and data file) are mapped: the index
    // search's many small reads then cost no system call. Small ones (the
    // monthly update pairs) are read with pread, since mapping and unmapping
    // them on every lookup costs more than it saves. The system's files are
    // replaced by renaming a new file over them, never truncated in place, so
    // a mapping stays valid while the slot is open.
    // The smallest (an update pair's index) are read whole at once.
    constexpr std::uint64_t kMapThreshold = 1 << 20;
    constexpr std::uint64_t kWholeReadLimit = 64 << 10;
    if (size_ >= kMapThreshold && size_ <= std::numeric_limits<std::size_t>::max()) {
        void* map = ::mmap(nullptr, static_cast<std::size_t>(size_), PROT_READ, MAP_PRIVATE, fd_, 0);
        if (map != MAP_FAILED) {
            map_ = static_cast<const char*>(map);
            mapped_ = true;
        }
    } else if (size_ > 0 && size_ <= kWholeReadLimit) {
        std::string whole(static_cast<std::size_t>(size_), '\0');
        ssize_t got;
        do {
            got = ::pread(fd_, whole.data(), whole.size(), 0);
        } while (got < 0 && errno == EINTR);
        if (got == static_cast<ssize_t>(whole.size())) {
            whole_ = std::move(whole);
            map_ = whole_.data();
        }
    }
    return true;
}

void FileSlot::Close()
{
    if (mapped_) ::munmap(const_cast<char*>(map_), static_cast<std::size_t>(size_));
    mapped_ = false;
    map_ = nullptr;
    whole_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

std::size_t FileSlot::ReadAt(std::uint64_t offset, char* buffer, std::size_t n) const
{
    if (fd_ < 0 || n == 0) return 0;
    if (map_ != nullptr) {
        if (offset >= size_) return 0;
        std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
        std::memcpy(buffer, map_ + offset, count);
        return count;
    }
    constexpr std::uint64_t kMaxOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    std::size_t done = 0;
    while (done < n) {
        if (offset > kMaxOffset - done) break;
        ssize_t got = ::pread(fd_, buffer + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace wexonda
