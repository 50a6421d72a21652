// What a search makes of the user-edited records file, kept per version of
// the file (platform::KeptFiles).
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

namespace wexonda {

struct UserEditedLines {
    std::string bytes;
    struct Line {
        std::size_t offset = 0;
        std::size_t length = 0;
    };
    // The last line of every callsign, as found in bytes (line end dropped).
    std::unordered_map<std::string, Line> lastLine;
};

}  // namespace wexonda
