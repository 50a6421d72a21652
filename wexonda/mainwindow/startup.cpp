// The start-up sequence and the version texts.
#include "wexonda/mainwindow/startup.h"

#include <sys/stat.h>
#include <sys/utsname.h>

#include <cstdio>
#include <exception>
#include <iterator>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/file_time.h"
#include "platform/prompts.h"
#include "platform/text.h"
#include "wexonda/base/drive_search.h"
#include "wexonda/base/log.h"
#include "wexonda/lookup/country.h"
#include "wexonda/lookup/database_files.h"
#include "wexonda/lookup/notes.h"
#include "wexonda/lookup/overlays.h"
#include "wexonda/lookup/user_files.h"
#include "wexonda/mainwindow/configuration.h"
#include "wexonda/state/session.h"
#include "wexonda/updates/update_archive.h"
#include "wexonda/updates/update_status.h"
#include "wexonda/worldmap/head_dist_chart.h"
#include "wexonda/worldmap/map_options_file.h"

#ifndef WEXONDA_VERSION_MAJOR
#error "WEXONDA_VERSION_MAJOR must be defined by the build"
#endif
#ifndef WEXONDA_VERSION_MINOR
#error "WEXONDA_VERSION_MINOR must be defined by the build"
#endif

namespace wexonda {

namespace {

// The leading decimal digits of text from position, without leading zeros
// beyond one; "" when none. position moves past them.
std::string leadingDigits(std::string_view text, std::size_t& position)
{
    const std::size_t start = position;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') ++position;
    std::string digits(text.substr(start, position - start));
    const std::size_t nonZero = digits.find_first_not_of('0');
    if (nonZero == std::string::npos) return digits.empty() ? digits : "0";
    return digits.substr(nonZero);
}

void runHook(const std::function<void()>& hook)
{
    if (hook) hook();
}

constexpr std::string_view kDatabaseFile = "\\ham0\\wexonda.dat";
constexpr std::string_view kHardDiskDatabase = "c:\\ham0\\wexonda.dat";

// The file behind a system path, when it is a file; nullopt for a missing
// file, a folder, a drive that is not ready or a path the drive map refuses.
std::optional<std::filesystem::path> existingFile(Session& session, const std::string& systemPath)
{
    const platform::DriveMap::Resolution found = session.services.drives.Resolve(systemPath);
    if (found.status != platform::DriveMap::Status::Ok) return std::nullopt;
    std::error_code error;
    if (!std::filesystem::is_regular_file(found.path, error)) return std::nullopt;
    return found.path;
}

// The file's local modification date as yyyymmdd; "" when it has none.
std::string fileDate(Session& session, const std::string& systemPath)
{
    const std::optional<std::filesystem::path> file = existingFile(session, systemPath);
    if (!file) return {};
    const std::optional<std::tm> local = platform::LocalModificationTime(*file);
    if (!local) return {};
    std::string text = platform::FormatDate(*local, "yyyymmdd");
    if (text.size() != 8) return {};
    return text;
}

// The number a yyyymmdd text forms; 0 for "".
long dateNumber(const std::string& yyyymmdd)
{
    long number = 0;
    for (char c : yyyymmdd) number = number * 10 + (c - '0');
    return number;
}

// A check that fails is passed over; the end of the program (a cancelled
// drive search) is no failure and goes through.
template <typename Step>
void skipOnFailure(Session& session, const char* name, Step step)
{
    try {
        step();
    } catch (const std::exception& error) {
        WriteLog(session, std::string(name) + " skipped: " + error.what());
    }
}

// The database on the found drive against a copy on the hard disk; false
// when the drive has no database, after a second drive search.
bool checkDatabaseCopies(Session& session)
{
    std::string& drive = session.lookup.DatabaseDrive;
    const std::string hardDiskDate = fileDate(session, std::string(kHardDiskDatabase));

    const std::string driveFile = drive + std::string(kDatabaseFile);
    if (!existingFile(session, driveFile)) {
        WriteLog(session, "Database not found on drive " + drive);
        drive = FindCD(session);
        return false;
    }
    if (platform::UpperCaseAscii(drive) == "C:") {
        session.display.Append("Running from hard drive.\r\n");
    } else {
        const std::string driveDate = fileDate(session, driveFile);
        if (!hardDiskDate.empty() && hardDiskDate < driveDate) {
            session.services.prompts.Message(
                "Warning:  An old (" + MonthYearText(hardDiskDate) +
                    ") Wexonda database is installed on your C: drive, but a newer database (" +
                    MonthYearText(driveDate) + ") is on your " + drive +
                    " drive.  Be sure to install the latest version of Wexonda so you will have updated data.",
                platform::kProgramTitle, platform::Icon::Exclamation);
        }
    }
    session.display.Append("Using database found on drive " + drive + "\r\n");
    return true;
}

// A program on the database drive newer than the one installed. This
// program cannot start the drive's installer, so instead of a question whose
// Yes could do nothing the user is told which file to install.
void checkNewerProgram(Session& session)
{
    const std::string newer = session.lookup.DatabaseDrive + "\\wexonda\\setup\\wexonda.exe";
    const long installed = dateNumber(fileDate(session, "\\wexonda\\wexonda.exe"));
    const long offered = dateNumber(fileDate(session, newer));
    if (installed == 0 || installed >= offered) return;
    const std::string text = "A newer, updated version of this Wexonda Callsign Lookup software was found on the "
                             "Wexonda CD (" + newer + ").  Please install the newer software.";
    session.services.prompts.Message(text, platform::kProgramTitle, platform::Icon::Information);
}

// The temporary files of the program's own rewrites in the working folder,
// as the modules that write them name them: the configuration, the notes,
// the user-edited records, the heading and distance chart and the map
// options.
constexpr std::string_view kRewriteNames[] = {kConfigRewriteFile, kNotesRewriteFile, kUserEditedRewriteFile,
                                              kHeadDistChartRewriteFile, kMapOptionsRewriteFile};

// Work killed part-way leaves files that nothing else would ever remove: a
// rewrite's temporary (each save draws a name of its own, so no later save
// writes over it), an installation's new files (no later run installs a
// month once it has left the update window) and an old user file's copy.
// An hour is longer than any save, installation or copy still running
// takes. The index an installation keeps aside is left alone: it may be the
// month's only one.
void removeStaleTemporaries(Session& session, std::time_t now)
{
    constexpr std::time_t kHour = 60 * 60;
    const std::filesystem::path& work = session.services.drives.WorkDir();
    const std::vector<std::string_view> names(std::begin(kRewriteNames), std::end(kRewriteNames));
    for (const std::string& removed : platform::RemoveStaleTemporaries(work, names, now - kHour)) {
        WriteLog(session, "Removed the unfinished save " + removed);
    }
    for (const std::string& removed : platform::RemoveStaleFiles(work, IsInstallTemporary, now - kHour)) {
        WriteLog(session, "Removed the unfinished installation file " + removed);
    }
    // A copy carries the old file's date, so one being made by another
    // program starting on this folder looks stale: the copies are swept
    // under the lock they are made under, which a folder without copies
    // (nearly every one) is spared.
    bool anyCopy = false;
    for (std::string_view file : kOldUserFiles) {
        struct stat status {};
        if (::lstat((work / OldUserFileCopyName(file)).c_str(), &status) == 0) anyCopy = true;
    }
    if (!anyCopy) return;
    const auto isOldUserFileCopy = [](std::string_view name) {
        for (std::string_view file : kOldUserFiles) {
            if (name == OldUserFileCopyName(file)) return true;
        }
        return false;
    };
    const platform::FolderLock lock = LockUserFiles(session);
    if (!lock) return;
    for (const std::string& removed : platform::RemoveStaleFiles(work, isOldUserFileCopy, now - kHour)) {
        WriteLog(session, "Removed the unfinished copy of an old user file " + removed);
    }
}

struct PictureCheck {
    const char* logLine;
    const char* file;
    const char* missingLog;
    const char* missingNote;
};

constexpr PictureCheck kPictureChecks[] = {
    {"Look for flags", "\\ham0\\flags\\us.gif", "  Flags NOT found", "Flags NOT found on "},
    {"Look for maps", "\\ham0\\maps\\us.gif", "  Maps NOT found", "Maps NOT found on "},
    {"Look for photos", "\\ham0\\photos\\photos.txt", "  Photos NOT found", "Photographs not found on "},
};

}  // namespace

std::string KernelVersionText(std::string_view release)
{
    std::size_t position = 0;
    const std::string major = leadingDigits(release, position);
    if (major.empty() || position >= release.size() || release[position] != '.') return "0.0";
    ++position;
    const std::string minor = leadingDigits(release, position);
    if (minor.empty()) return "0.0";
    return major + "." + minor;
}

std::string WindowsVersionText()
{
    struct utsname names {};
    if (::uname(&names) != 0) return "0.0";
    return KernelVersionText(names.release);
}

std::string ProgramVersionText()
{
    return std::to_string(WEXONDA_VERSION_MAJOR) + "." + std::to_string(WEXONDA_VERSION_MINOR);
}

void StartupSequence(Session& session, std::time_t now)
{
    MainState& main = session.main;
    LookupView& view = *session.view;
    LookupState& state = session.lookup;

    view.SetBusyPointer(true);

    StartLog(session, now);

    main.WindowsVersion = WindowsVersionText();
    WriteLog(session, "winVersion: " + main.WindowsVersion);

    state.fields.Clear();
    for (std::string& line : state.LabelLines) line.clear();

    main.ProgramVersion = ProgramVersionText();
    WriteLog(session, "ver: " + main.ProgramVersion);
    session.display.Append("Wexonda Lookup version " + main.ProgramVersion + "\r\n");
    view.SetStatusText(" ");

    removeStaleTemporaries(session, now);

    WriteLog(session, "ReadConfiguration");
    runHook(main.startup.ReadConfiguration);
    WriteLog(session, "Finished ReadConfiguration");

    // Cancelling the search ends the program inside it.
    state.DatabaseDrive = FindCD(session);

    runHook(main.startup.LoadWindows);
    main.view->ProcessPendingEvents();

    WriteLog(session, "LoadCountrys");
    LoadCountrys(session);

    // The record area before the first lookup.
    view.SetPhotoVisible(false);
    session.pictures->SetLargePhotoButton(false, false);
    view.SetHitButtonsVisible(false);
    view.SetHitCaption("");
    main.view->SetPrintedCaption("");

    // From here on a failing check is passed over (CheckDatabaseDrive).
    runHook(main.startup.CheckDrive);

    WriteLog(session, "End of Form load");
    main.view->ShowMainWindow();
    view.SetBusyPointer(false);
    if (session.settings.CheckTips == 1) runHook(main.startup.ShowStartupTip);
}

}  // namespace wexonda

namespace wexonda {

void CheckDatabaseDrive(Session& session, const std::function<void()>& enableMenuDownload)
{
    bool driveHasDatabase = false;
    skipOnFailure(session, "Database check", [&]() { driveHasDatabase = checkDatabaseCopies(session); });
    if (driveHasDatabase) skipOnFailure(session, "Program check", [&]() { checkNewerProgram(session); });

    for (const PictureCheck& check : kPictureChecks) {
        skipOnFailure(session, check.logLine, [&]() {
            WriteLog(session, check.logLine);
            if (existingFile(session, session.lookup.DatabaseDrive + check.file)) return;
            WriteLog(session, check.missingLog);
            session.display.Append(check.missingNote + session.lookup.DatabaseDrive + "\r\n");
        });
    }

    skipOnFailure(session, "AuditSuppFiles", [&]() {
        WriteLog(session, "AuditSuppFiles");
        AuditSuppFiles(session, enableMenuDownload);
    });

    if (session.settings.MenuOnlineLookups) {
        session.display.Append("\r\n\r\nWexonda Online Lookups are enabled (toggle in the Options menu.)\r\n");
    }
}

}  // namespace wexonda
