// Moving a file's or folder's modification time into the past, as the files
// the program finds on a disk have: what is read of such a version may be
// kept between uses.
#pragma once

#include <chrono>
#include <filesystem>

namespace testing_support {

inline void SetModifiedAgo(const std::filesystem::path& path, std::chrono::seconds ago)
{
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - ago);
}

}  // namespace testing_support
