// A file's modification time in local time.
#include "platform/file_time.h"

#include <sys/stat.h>

namespace platform {

std::optional<std::tm> LocalModificationTime(const std::filesystem::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    const std::time_t when = info.st_mtime;
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) return std::nullopt;
    return local;
}

}  // namespace platform
