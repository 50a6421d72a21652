// Finding the CD, the destination drive and its free space, and the window
// handlers that need no window.
#include "sarvello/core/form_logic.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <system_error>

#include "platform/cp1252.h"
#include "platform/number_text.h"
#include "platform/text.h"

namespace sarvello {

// Each descriptor is set to -1 whether or not it was open, so a second call closes nothing twice.
void CloseAllFiles(Sarvello& state)
{
    for (int* fd : {&state.sourceFd, &state.targetFd}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

// Starts at argv[1], skipping the program name; {"sarvello", "a", "b"} gives "a b", and no
// arguments give an empty string.
std::string JoinCommandLine(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

// The compare is exact and case-sensitive, so "auto" or "AUTO " is not an automatic run.
bool IsAuto(const Sarvello& state) { return state.CommandLine == "AUTO"; }

namespace {

// Whether X:\wexonda\sarvello.exe is there in any letter case; an unmapped
// letter or a missing root reads as no disc.
bool holdsMarker(const platform::DriveMap& drives, char letter)
{
    // For 'E' this is "E:\wexonda\sarvello.exe", which the drive map turns into a host path.
    const std::string path = std::string(1, letter) + ":\\wexonda\\sarvello.exe";
    const platform::DriveMap::Resolution found = drives.Resolve(path);
    // Any status other than Ok, such as an unmapped letter or a missing root, counts as no disc.
    if (found.status != platform::DriveMap::Status::Ok) return false;
    std::error_code error;
    // With the error_code overload a failed check reads as "not a directory" and does not throw; a
    // directory named like the marker never counts.
    if (std::filesystem::is_directory(found.path, error)) return false;
    return platform::UpperCaseAscii(found.path.filename().string()) == "SARVELLO.EXE";
}

}  // namespace

std::string FindSourceCD(Sarvello& state)
{
    // The loop ends only by returning a drive or through EndProgram after Cancel.
    for (;;) {
        // A disc inserted meanwhile is seen on Retry.
        state.drives.Rescan();
        // Going down from Z, the highest letter holding the marker wins; A, B and C are never
        // tried.
        for (char letter = 'Z'; letter >= 'D'; --letter) {
            if (holdsMarker(state.drives, letter)) return std::string(1, letter) + ":";
        }
        // Any answer but Retry, including closing the box, closes the open files and ends the
        // program.
        if (state.prompts.Ask(kNoCd, platform::Buttons::RetryCancel) != platform::Answer::Retry) {
            CloseAllFiles(state);
            state.exitHook.EndProgram(0);
        }
    }
}

// "  e " gives "E:", "c:" gives "C:", and blanks alone give "!". A longer text such as "CD" stays
// as it is and later fails QueryDiskFree's two-character check.
std::string DestinationDrive(std::string_view boxText)
{
    std::string drive = platform::UpperCase1252(platform::TrimBlanks(boxText));
    if (drive.empty()) return "!";
    if (drive.size() == 1) drive += ':';
    return drive;
}

std::optional<DiskFree> QueryDiskFree(const platform::DriveMap& drives, std::string_view drive)
{
    // Only a letter of either case followed by a colon passes, so "C" or "C:\" returns nothing.
    if (drive.size() != 2 || drive[1] != ':') return std::nullopt;
    const char letter = drive[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return std::nullopt;
    const std::optional<std::filesystem::path> root = drives.Root(letter);
    if (!root) return std::nullopt;
    std::error_code error;
    if (!std::filesystem::is_directory(*root, error)) return std::nullopt;
    struct statvfs info {};
    if (::statvfs(root->c_str(), &info) != 0) return std::nullopt;
    // statvfs has no sectors or clusters, so f_frsize stands as the sector size at one sector per
    // cluster; the product is f_frsize × f_bavail.
    return DiskFree{1, info.f_frsize, info.f_bavail};
}

double FreeBytes(const DiskFree& free)
{
    // kMax is 2147483647.
    constexpr std::uint64_t kMax = std::numeric_limits<std::int32_t>::max();
    // Any zero factor gives 0 before multiplying.
    if (free.sectorsPerCluster == 0 || free.bytesPerSector == 0 || free.freeClusters == 0) return 0;
    std::uint64_t product = 0;
    // 1 × 4096 × 1000000 = 4096000000 exceeds kMax and yields 4294967296; 1 × 4096 × 500000 =
    // 2048000000 is returned as is.
    if (__builtin_mul_overflow(free.sectorsPerCluster, free.bytesPerSector, &product) ||
        __builtin_mul_overflow(product, free.freeClusters, &product) || product > kMax) {
        return kBeyondThirtyTwoBits;
    }
    return static_cast<double>(product);
}

std::string FreeSpaceText(double free, std::string_view drive)
{
    std::string text = platform::FormatNumber(free, "###,###,###,##0") + " bytes available on " + std::string(drive);
    // kAtLeastFrom lies just under kMax, so the capped 4294967296 and any value near the cap get
    // "At least " in front.
    if (free >= kAtLeastFrom) text = "At least " + text;
    return text;
}

double CalculateDiskSpace(Sarvello& state)
{
    const std::string drive = DestinationDrive(state.view->DestinationText());
    // A query set in state.diskFree replaces the statvfs one.
    const std::optional<DiskFree> answer =
        state.diskFree ? state.diskFree(state.drives, drive) : QueryDiskFree(state.drives, drive);
    if (!answer) {
        // "!" from an empty box clears the status without an error; any other text that cannot be
        // queried, such as an unmapped "Q:", shows "Q: is not a valid drive letter."
        state.view->SetStatus(drive == "!" ? std::string() : drive + " is not a valid drive letter.");
        return -1;
    }
    const double free = FreeBytes(*answer);
    state.view->SetStatus(FreeSpaceText(free, drive));
    return free;
}

void Form_Load(Sarvello& state)
{
    // main sets CopySource through FindSourceCD before building the window, so the caption already
    // names the found drive.
    state.view->SetSourceCaption(" (Wexonda CD-ROM found on " + state.CopySource + ") ");
    CalculateDiskSpace(state);
}

void ShowAutoInstruction(Sarvello& state)
{
    if (IsAuto(state)) state.prompts.Message(kAutoInstruction, platform::kProgramTitle, platform::Icon::Information);
}

std::optional<char> TextDestination_KeyPress(char typed)
{
    // Lower case moves to upper case by its ASCII offset; digits, blanks and every other character
    // return nothing, so the box drops them.
    if (typed >= 'a' && typed <= 'z') return static_cast<char>(typed - 'a' + 'A');
    if ((typed >= 'A' && typed <= 'Z') || typed == ':') return typed;
    return std::nullopt;
}

void TextDestination_Change(Sarvello& state) { CalculateDiskSpace(state); }

void CheckSarvellobase_Click(Sarvello& state, bool ticked)
{
    // The warning comes only on untick; the status is refreshed either way.
    if (!ticked) state.prompts.Message(kDatabaseUncheckedWarning);
    CalculateDiskSpace(state);
}

void CommandQuit_Click(Sarvello& state)
{
    CloseAllFiles(state);
    state.exitHook.EndProgram(0);
    // The real hook never returns; should one, the program still ends.
    std::exit(0);
}

}  // namespace sarvello
