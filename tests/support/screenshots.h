// Where the pictures that tests save for a person to look at go.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace testing_support {

// The file a test saves a screenshot named name to: in the folder that
// WEXONDA_SCREENSHOTS names when it is set (created if need be), else in the
// test's own temporary folder, so that a plain run leaves no picture behind.
inline std::filesystem::path ScreenshotFile(const std::filesystem::path& temporary, std::string_view name)
{
    const char* asked = std::getenv("WEXONDA_SCREENSHOTS");
    if (asked == nullptr || *asked == '\0') return temporary / name;
    std::filesystem::create_directories(asked);
    return std::filesystem::path(asked) / name;
}

}  // namespace testing_support
