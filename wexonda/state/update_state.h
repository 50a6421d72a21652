// The update status shared with the lookup and the download.
#pragma once

#include <array>
#include <string>

namespace wexonda {

struct UpdateState {
    // Names yyyymm of the monthly update files present, entries 1..12,
    // oldest first; "" where a month is missing. Entry 0 is unused.
    std::array<std::string, 13> UpdateFiles;
    std::array<std::string, 13> NeededFiles;
    bool UpdatesNeeded = false;
};

}  // namespace wexonda
