// Fresh files over the plain system calls: the copy goes from descriptor to
// descriptor, so no name is looked up twice.
#include "platform/fresh_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "platform/file_io.h"

namespace platform {

int CreateFreshFile(const std::filesystem::path& file, mode_t mode)
{
    ::unlink(file.c_str());
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

bool CopyToFreshFile(const std::filesystem::path& source, const std::filesystem::path& copy)
{
    // Non-blocking: a pipe at the source's name must not hold the program.
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return false;
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return false;
    }
    const int out = CreateFreshFile(copy);
    if (out < 0) {
        ::close(in);
        return false;
    }
    std::array<char, 64 * 1024> buffer{};
    bool copied = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) copied = false;
        if (n <= 0) break;
        if (!WriteAll(out, std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
            copied = false;
            break;
        }
    }
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    copied = copied && ::futimens(out, times) == 0 && ::fsync(out) == 0;
    if (::close(out) != 0) copied = false;
    ::close(in);
    if (!copied) ::unlink(copy.c_str());
    return copied;
}

}  // namespace platform
