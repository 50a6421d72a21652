// The user-edited records file as a search last read it, kept while the file
// stays the same version.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "wexonda/state/file_slot.h"

namespace wexonda {

struct UserEditedLines {
    bool valid = false;   // bytes and lastLine describe the file of identity
    FileIdentity identity;
    std::string bytes;
    struct Line {
        std::size_t offset = 0;
        std::size_t length = 0;
    };
    // The last line of every callsign, as found in bytes (line end dropped).
    std::unordered_map<std::string, Line> lastLine;
};

}  // namespace wexonda
