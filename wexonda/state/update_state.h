// The update status shared with the lookup and the download.
#pragma once

#include <array>
#include <chrono>
#include <string>

namespace wexonda {

struct UpdateState {
    // Names yyyymm of the monthly update files present, entries 1..12,
    // oldest first; "" where a month is missing. Entry 0 is unused.
    std::array<std::string, 13> UpdateFiles;
    std::array<std::string, 13> NeededFiles;
    bool UpdatesNeeded = false;

    // The download in progress: the archive's address, its local name
    // (yyyymm.exe in the working directory), when the current transfer (or
    // the archive's removal) started, and the month the next report carries.
    std::string DownloadURL;
    std::string DownloadFileName;
    std::chrono::steady_clock::time_point DownloadStartTime{};
    std::string ReportMonth;
};

}  // namespace wexonda
