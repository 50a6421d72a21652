// Whole-file reads and atomic whole-file rewrites over the plain system calls,
// so nothing between the bytes and the disk translates or buffers them.
#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

namespace platform {

namespace {

// The characters of a temporary file's random part.
constexpr std::string_view kTemporaryLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTemporaryRandomLength = 6;

FileRead readFailure(FileReadError error)
{
    FileRead result;
    result.error = error;
    return result;
}

// A name that stays in the target's folder and is not the target itself.
bool isPlainName(std::string_view name, const std::filesystem::path& target)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos && target.filename() != std::filesystem::path(name);
}

// Creates prefix.XXXXXX beside the target under a name nobody holds:
// O_EXCL never opens an existing entry nor follows a link. Each program and
// each save gets its own file, so two saves at once never write into one.
// The mode is the default file's (0644 less the umask, applied by the
// system). -1 with errno on failure; created names the file (or the last
// name tried).
int createUnique(const std::filesystem::path& folder, std::string_view prefix, std::filesystem::path& created)
{
    for (std::uint64_t attempt = 0; attempt < 100; ++attempt) {
        unsigned char noise[kTemporaryRandomLength];
        if (::getrandom(noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise)) {
            // No randomness to be had: the names still differ between programs
            // and tries, and O_EXCL keeps a clash harmless.
            const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            const std::uint64_t mix = (static_cast<std::uint64_t>(::getpid()) << 32) ^ now ^
                                      (attempt * 0x9E3779B97F4A7C15u);
            for (std::size_t i = 0; i < sizeof noise; ++i) noise[i] = static_cast<unsigned char>(mix >> (8 * i));
        }
        std::string name(prefix);
        name += '.';
        for (unsigned char byte : noise) name += kTemporaryLetters[byte % kTemporaryLetters.size()];
        created = folder / name;
        int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Whether name is one of tempNames, ".", and a random part as createUnique
// makes it.
bool isTemporaryName(std::string_view name, const std::vector<std::string_view>& tempNames)
{
    if (name.size() <= kTemporaryRandomLength + 1) return false;
    const std::string_view random = name.substr(name.size() - kTemporaryRandomLength);
    const std::string_view stem = name.substr(0, name.size() - kTemporaryRandomLength - 1);
    if (name[stem.size()] != '.') return false;
    if (random.find_first_not_of(kTemporaryLetters) != std::string_view::npos) return false;
    return std::find(tempNames.begin(), tempNames.end(), stem) != tempNames.end();
}

}  // namespace

std::string DescribeWriteFailure(const FileWriteFailure& failure)
{
    using Step = FileWriteFailure::Step;
    const std::string temporary = failure.temporary.filename().string();
    const std::string target = failure.target.filename().string();
    std::string text;
    switch (failure.step) {
    case Step::Create: text = "cannot create " + temporary; break;
    case Step::Permissions: text = "cannot set the permissions of " + temporary; break;
    case Step::Write: text = "cannot write " + temporary; break;
    case Step::Flush: text = "cannot flush " + temporary + " to the disk"; break;
    case Step::Close: text = "cannot close " + temporary; break;
    case Step::Prepare: text = "the rewrite was called off before " + temporary + " replaced " + target; break;
    case Step::Rename: text = "cannot rename " + temporary + " to " + target; break;
    }
    if (failure.error != 0) text += ": " + std::generic_category().message(failure.error);
    return text;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

AppendOutcome AppendWhole(int fd, std::string_view bytes, std::int64_t oldSize)
{
    bool written = WriteAll(fd, bytes);
    // A pipe or a device cannot be flushed and needs not be: only a file's
    // own failure to reach the disk counts.
    if (written && ::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS) written = false;
    if (written) return AppendOutcome::Appended;
    const int failure = errno;
    const bool cut = ::ftruncate(fd, static_cast<off_t>(oldSize)) == 0;
    errno = failure;
    return cut ? AppendOutcome::CutBack : AppendOutcome::PartMayRemain;
}

RegularFile OpenRegularFile(const char* file, int flags, mode_t mode, OnInterrupt interrupt)
{
    RegularFile opened;
    int fd;
    do {
        fd = ::open(file, flags | O_NONBLOCK | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR && interrupt == OnInterrupt::Retry);
    if (fd < 0) return opened;
    if (::fstat(fd, &opened.status) != 0) {
        const int failure = errno;
        ::close(fd);
        errno = failure;
        opened.outcome = RegularFileOpen::NoStatus;
        return opened;
    }
    if (!S_ISREG(opened.status.st_mode)) {
        ::close(fd);
        opened.outcome = RegularFileOpen::NotRegular;
        return opened;
    }
    if ((flags & O_NONBLOCK) == 0) {
        const int now = ::fcntl(fd, F_GETFL);
        if (now == -1 || ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK) != 0) {
            const int failure = errno;
            ::close(fd);
            errno = failure;
            opened.outcome = RegularFileOpen::NoStatus;
            return opened;
        }
    }
    opened.outcome = RegularFileOpen::Opened;
    opened.fd = fd;
    return opened;
}

FileRead ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes)
{
    // One byte past the bound tells a file at the bound from a larger one.
    const std::size_t room = std::min(maxBytes, std::numeric_limits<std::size_t>::max() - 1) + 1;

    const RegularFile opened = OpenRegularFile(file.c_str(), O_RDONLY);
    switch (opened.outcome) {
    case RegularFileOpen::Opened: break;
    case RegularFileOpen::CannotOpen:
        return readFailure(errno == ENOENT || errno == ENOTDIR ? FileReadError::Missing : FileReadError::CannotOpen);
    case RegularFileOpen::NoStatus: return readFailure(FileReadError::CannotRead);
    case RegularFileOpen::NotRegular: return readFailure(FileReadError::NotRegular);
    }
    const int fd = opened.fd;
    const struct stat& info = opened.status;
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    if (size >= room) {
        ::close(fd);
        return readFailure(FileReadError::TooLarge);
    }

    // A byte more than the size, so the read that finds the end needs no
    // more room.
    std::size_t capacity = static_cast<std::size_t>(size) + 1;
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t got = 0;
    for (;;) {
        if (got == capacity) {
            // The file grew while being read: take the rest too, up to the bound.
            if (capacity >= room) {
                ::close(fd);
                return readFailure(FileReadError::TooLarge);
            }
            std::size_t bigger = capacity <= room / 2 ? std::max<std::size_t>(capacity * 2, 4096) : room;
            bigger = std::min(bigger, room);
            auto grown = std::make_unique_for_overwrite<char[]>(bigger);
            std::memcpy(grown.get(), data.get(), got);
            data = std::move(grown);
            capacity = bigger;
        }
        ssize_t n = ::read(fd, data.get() + got, capacity - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return readFailure(FileReadError::CannotRead);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    FileRead result;
    result.data_ = std::move(data);
    result.size_ = got;
    return result;
}

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string_view tempName,
                         FileWriteFailure* failure, const BeforeReplace& beforeReplace)
{
    const std::filesystem::path folder = target.parent_path();
    std::filesystem::path temporary = folder / std::filesystem::path(std::string(tempName));
    auto fail = [&](FileWriteFailure::Step step, int error) {
        if (failure != nullptr) *failure = FileWriteFailure{step, error, temporary, target};
        return false;
    };
    if (!isPlainName(tempName, target)) return fail(FileWriteFailure::Step::Create, EINVAL);

    int fd = createUnique(folder, tempName, temporary);
    if (fd < 0) return fail(FileWriteFailure::Step::Create, errno);

    // Removes the temporary file; errno of the failed step is what is told.
    auto abandon = [&](FileWriteFailure::Step step, int error, bool open) {
        if (open) ::close(fd);
        ::unlink(temporary.c_str());
        return fail(step, error);
    };

    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0) {
        return abandon(FileWriteFailure::Step::Permissions, errno, true);
    }
    if (!WriteAll(fd, bytes)) return abandon(FileWriteFailure::Step::Write, errno, true);
    if (::fsync(fd) != 0) return abandon(FileWriteFailure::Step::Flush, errno, true);
    if (::close(fd) != 0) return abandon(FileWriteFailure::Step::Close, errno, false);
    if (beforeReplace && !beforeReplace(temporary)) return abandon(FileWriteFailure::Step::Prepare, 0, false);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon(FileWriteFailure::Step::Rename, errno, false);

    // The rename itself reaches the disk with the folder.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::vector<std::string> RemoveStaleFiles(const std::filesystem::path& folder,
                                          const std::function<bool(std::string_view name)>& isLeftover,
                                          std::time_t cutoff)
{
    std::vector<std::string> removed;
    // Every look and the removal go through the folder's own descriptor and
    // never through a link, so neither a renamed folder on the way nor a link
    // planted under a temporary name leads anywhere else.
    const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return removed;
    DIR* dir = ::fdopendir(dirFd);
    if (dir == nullptr) {
        ::close(dirFd);
        return removed;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!isLeftover(name)) continue;
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_mtime >= cutoff) continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0) removed.emplace_back(name);
    }
    ::closedir(dir);
    return removed;
}

std::vector<std::string> RemoveStaleTemporaries(const std::filesystem::path& folder,
                                                const std::vector<std::string_view>& tempNames, std::time_t cutoff)
{
    return RemoveStaleFiles(
        folder, [&tempNames](std::string_view name) { return isTemporaryName(name, tempNames); }, cutoff);
}

}  // namespace platform
