// Moving a file's or folder's modification time into the past, as the files
// the program finds on a disk have: what is read of such a version may be
// kept between uses. And a rewrite that leaves a file's identity as it was.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace testing_support {

inline void SetModifiedAgo(const std::filesystem::path& path, std::chrono::seconds ago)
{
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - ago);
}

// Writes bytes over the start of path in place (the same file, no longer
// than before) and sets its modification time back to what it was: a writer
// within the clock tick of the version before leaves the same identity.
inline void RewriteInPlaceKeepingTime(const std::filesystem::path& path, std::string_view bytes)
{
    const std::filesystem::file_time_type before = std::filesystem::last_write_time(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path.string());
    const bool written = ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    if (!written) throw std::runtime_error("cannot write " + path.string());
    std::filesystem::last_write_time(path, before);
}

}  // namespace testing_support
