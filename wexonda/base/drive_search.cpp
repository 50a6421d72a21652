// The database drive search: every drive letter from Z: down to C: is probed
// for its data file, the newest one wins, and without any the user is asked
// to insert the CD.
#include "wexonda/base/drive_search.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>

#include "platform/file_time.h"
#include "platform/text.h"
#include "wexonda/base/log.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

constexpr std::string_view kNoDisk = "NoDisk";

// What a directory query for the drive's data file answers: "NoDisk" when the
// drive has no disk, "" when the file is absent, else the file's name as it is
// stored on the disk.
struct Probe {
    std::string result{kNoDisk};
    std::filesystem::path file;
};

Probe probeDrive(const platform::DriveMap& drives, char letter)
{
    Probe probe;
    try {
        std::string path(1, letter);
        path += ":\\ham0\\wexonda.dat";
        platform::DriveMap::Resolution found = drives.Resolve(path);
        switch (found.status) {
        case platform::DriveMap::Status::Ok: {
            std::error_code error;
            // A directory query for files never names a folder.
            if (std::filesystem::is_regular_file(found.path, error)) {
                probe.result = found.path.filename().string();
                probe.file = found.path;
            } else {
                probe.result.clear();
            }
            break;
        }
        case platform::DriveMap::Status::NotFound:
            probe.result.clear();
            break;
        case platform::DriveMap::Status::NoDisk:
        case platform::DriveMap::Status::Rejected:
            break;
        }
    } catch (const std::exception&) {
        // An unreadable drive is one without a disk.
        probe = Probe{};
    }
    return probe;
}

// The file's local modification date as yyyymmdd; nullopt when unreadable.
std::optional<std::string> modificationDate(const std::filesystem::path& file)
{
    const std::optional<std::tm> local = platform::LocalModificationTime(file);
    if (!local) return std::nullopt;
    std::string text = platform::FormatDate(*local, "yyyymmdd");
    if (text.size() != 8) return std::nullopt;
    return text;
}

// One pass over the drives; returns the best drive letter or 0.
char scanDrives(Session& session)
{
    platform::DriveMap& drives = session.services.drives;
    std::string bestDate;
    char bestDrive = 0;
    for (char letter = 'Z'; letter >= 'C'; --letter) {
        WriteLogStart(session, std::string("Look for wexonda.dat on drive ") + letter);
        Probe probe = probeDrive(drives, letter);
        WriteLog(session, " -- Result: " + probe.result);
        if (probe.result.empty() || probe.file.empty()) continue;

        std::optional<std::string> date = modificationDate(probe.file);
        if (!date) continue;
        session.display.Append(std::string("Database found on drive ") + letter + ", dated " +
                               MonthYearText(*date) + "\r\n");
        // Only a newer date replaces the best, so a tie goes to the drive
        // scanned first: the higher letter, normally the CD.
        if (*date > bestDate) {
            bestDate = *date;
            bestDrive = letter;
        }
    }
    return bestDrive;
}

}  // namespace

std::string FindCD(Session& session)
{
    for (;;) {
        WriteLog(session, "FindCD");
        // A disk mounted since the last scan must be seen.
        try {
            session.services.drives.Rescan();
        } catch (const std::exception&) {
            // The scan goes on over the table as it was.
        }
        char best = scanDrives(session);
        if (best != 0) {
            session.lookup.DatabaseDrive = std::string(1, best) + ":";
            break;
        }
        if (!AskForDatabaseDisk(session)) return {};
    }

    const std::string& drive = session.lookup.DatabaseDrive;
    WriteLog(session, "Drive letter found by FindCD: " + drive);
    session.settings.InputCDROM = drive;
    if (session.lookup.driveSearchView != nullptr) session.lookup.driveSearchView->RefreshDriveBox();
    return drive;
}

bool AskForDatabaseDisk(Session& session)
{
    WriteLog(session, "Send 'Could not find the Wexonda CD-ROM...Retry/Cancel' message.");
    platform::Answer answer = session.services.prompts.Ask(
        "Could not find the Wexonda CD-ROM.  If the CD-ROM isn't in the CD-ROM drive, please insert it "
        "and press the Retry button.",
        platform::Buttons::RetryCancel);
    if (answer == platform::Answer::Retry) {
        WriteLog(session, "Retry selected");
        return true;
    }
    WriteLog(session, "Cancel selected");
    session.lookup.dataSlot.Close();
    session.lookup.indexSlot.Close();
    session.services.exit.EndProgram(0);
    return false;
}

std::string MonthYearText(std::string_view yyyymmdd)
{
    if (yyyymmdd.size() != 8) return {};
    for (char c : yyyymmdd) {
        if (c < '0' || c > '9') return {};
    }
    auto number = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (yyyymmdd[i] - '0');
        return value;
    };
    int year = number(0, 4);
    unsigned month = static_cast<unsigned>(number(4, 2));
    unsigned day = static_cast<unsigned>(number(6, 2));
    std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    if (!date.ok()) return {};
    return platform::FormatDate(year, month, day, "mmm yyyy");
}

}  // namespace wexonda
