// The copy utility's state: the CD's drive, the command line, the run in
// progress with its open files, and the window as the run sees it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_map.h"
#include "platform/exit_hook.h"
#include "platform/prompts.h"

namespace sarvello {

// What the run reads from and shows in FormSarvello. The window implements
// it; tests script it.
class SarvelloView {
public:
    virtual ~SarvelloView() = default;

    virtual std::string DestinationText() const = 0;        // TextDestination
    virtual void SetDestinationText(std::string_view text) = 0;
    virtual void SetSourceCaption(std::string_view text) = 0;  // LabelSource
    virtual void SetStatus(std::string_view text) = 0;         // LabelStatus
    virtual void SetCopyCaption(std::string_view text) = 0;    // CommandCopy

    virtual bool CopyDatabaseTicked() const = 0;  // CheckSarvellobase
    virtual bool CopyFlagsTicked() const = 0;     // CheckCopyFlags
    virtual bool CopyMapsTicked() const = 0;      // CheckCopyMaps
    virtual bool CopyPhotosTicked() const = 0;    // CheckCopyPhotos

    // BarGraph scaled to (0, 0)-(total, 10), filled from 0 to done; total 0
    // shows an empty bar.
    virtual void ShowBar(std::int64_t total, std::int64_t done) = 0;
    virtual void ClearBar() = 0;

    // Lets the event loop run: the Stop and Exit presses arrive here.
    virtual void Yield() = 0;
};

// GetDiskFreeSpace's answer for a drive root.
struct DiskFree {
    std::uint64_t sectorsPerCluster = 0;
    std::uint64_t bytesPerSector = 0;
    std::uint64_t freeClusters = 0;
};

// The free-space query for the destination drive text ("C:"); nothing when
// the drive cannot be queried.
using DiskFreeQuery = std::function<std::optional<DiskFree>(const platform::DriveMap& drives, std::string_view drive)>;

// The copy utility's process-wide state, made once in main.
struct Sarvello {
    Sarvello(platform::DriveMap& drives, platform::Prompts& prompts, platform::ExitHook& exitHook)
        : drives(drives), prompts(prompts), exitHook(exitHook)
    {
    }
    Sarvello(const Sarvello&) = delete;
    Sarvello& operator=(const Sarvello&) = delete;

    platform::DriveMap& drives;
    platform::Prompts& prompts;
    platform::ExitHook& exitHook;
    SarvelloView* view = nullptr;
    DiskFreeQuery diskFree;  // empty: statvfs of the drive's root

    std::string CommandLine;  // the arguments joined by single blanks
    std::string CopySource;   // the CD's drive, "E:"

    // The run in progress. A press of the copy button while running is the
    // Stop; the run sees stopRequested after its next yield.
    bool running = false;
    bool stopRequested = false;
    std::int64_t FolderTotal = 0;

    // The event loop gets a turn at most this often while a file is copied
    // (and after every file); zero yields at every step.
    std::chrono::nanoseconds yieldInterval = std::chrono::milliseconds(10);
    std::chrono::steady_clock::time_point lastYield{};

    // The files a copy has open, closed by CloseAllFiles when the program
    // ends in the middle; -1 when none.
    int sourceFd = -1;
    int targetFd = -1;
    std::vector<char> buffer;  // the copy buffer, made once
};

// Closes the files a copy has open (the exit hook's cleanup).
void CloseAllFiles(Sarvello& state);

}  // namespace sarvello
