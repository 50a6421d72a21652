// A file slot over a POSIX descriptor (read-only, regular files only, read
// with pread).
#include "wexonda/state/file_slot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/file_io.h"

namespace wexonda {

namespace {

constexpr std::uint64_t kMaxOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());

// pread through short and interrupted reads; the count read.
std::size_t readFully(int fd, std::uint64_t offset, char* buffer, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        if (offset > kMaxOffset - done) break;
        ssize_t got = ::pread(fd, buffer + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

struct Opening {
    int fd = -1;         // the open regular file, else -1
    bool known = false;  // the file opened and its status was read
    FileIdentity identity;
};

// The file opened read-only, when it is a regular file: a FIFO planted under
// a database name is refused without blocking the open.
Opening openRegular(const char* file)
{
    Opening opening;
    const platform::RegularFile opened =
        platform::OpenRegularFile(file, O_RDONLY, 0, platform::OnInterrupt::Retry);
    opening.known = opened.outcome == platform::RegularFileOpen::Opened ||
                    opened.outcome == platform::RegularFileOpen::NotRegular;
    const int fd = opened.fd;
    const struct stat& status = opened.status;
    if (fd < 0) return opening;
    if (status.st_size < 0) {
        ::close(fd);
        return opening;
    }
    opening.fd = fd;
    opening.identity = platform::IdentityOf(status);
    return opening;
}

}  // namespace

bool FileSlot::Open(const std::filesystem::path& file)
{
    Close();
    const Opening opening = openRegular(file.c_str());
    if (opening.fd < 0) return false;
    fd_ = opening.fd;
    identity_ = opening.identity;
    return true;
}

// The path as written is tried first with the opening itself: when it opens,
// every component exists as written, so the resolution would have given that
// very path. Only when it does not open does the resolution look further
// (other letter cases), and then it decides as it always does.
FileSlot::DriveOpen FileSlot::OpenDrivePath(const platform::DriveMap& drives, std::string_view systemPath)
{
    Close();
    if (std::optional<std::string> exact = drives.ExactPath(systemPath)) {
        const Opening opening = openRegular(exact->c_str());
        if (opening.fd >= 0) {
            fd_ = opening.fd;
            identity_ = opening.identity;
            return DriveOpen::Opened;
        }
        if (opening.known) return DriveOpen::Missing;  // there, but no regular file
    }
    platform::DriveMap::Resolution resolved = drives.Resolve(systemPath);
    std::error_code error;
    if (resolved.status != platform::DriveMap::Status::Ok || !std::filesystem::is_regular_file(resolved.path, error)) {
        return DriveOpen::Missing;
    }
    return Open(resolved.path) ? DriveOpen::Opened : DriveOpen::Failed;
}

void FileSlot::Swap(FileSlot& other) noexcept
{
    std::swap(fd_, other.fd_);
    std::swap(identity_, other.identity_);
}

void FileSlot::Close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    identity_ = FileIdentity{};
}

std::size_t FileSlot::ReadAt(std::uint64_t offset, char* buffer, std::size_t n) const
{
    if (fd_ < 0 || n == 0) return 0;
    return readFully(fd_, offset, buffer, n);
}

}  // namespace wexonda
