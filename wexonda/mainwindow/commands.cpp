// The main window's own commands.
#include "wexonda/mainwindow/commands.h"

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string_view>

#include "platform/file_io.h"
#include "platform/text.h"
#include "wexonda/lookup/record.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

// Shown by ButtonAdvancedSearch_Click at most once per session, and only while online lookups are
// switched on.
constexpr std::string_view kFieldSearchNote =
    "Note:  The Field Search searches the local CD-ROM database, not the Internet Wexonda database.";

// A file in the program folder on the database drive, opened with its
// associated program. The drive comes from the configuration's drive box, so
// the result is only ever opened as a file, never as an address; a missing
// file opens nothing. False only when the file is there and the desktop has
// no program for it.
bool openProgramFile(Session& session, std::string_view file)
{
    // Each call leaves DatabaseDrive holding the configured drive, so AboutText and
    // MenuBrowsePhotos_Click later build their paths on the drive last set here.
    LookupState& state = session.lookup;
    state.DatabaseDrive = session.settings.InputCDROM;
    // With InputCDROM "D:" and file "rst.txt" the path is "D:\wexonda\rst.txt", which the drive
    // map then turns into a local path.
    const std::string path = state.DatabaseDrive + "\\wexonda\\" + std::string(file);
    try {
        const platform::DriveMap::Resolution found = session.services.drives.Resolve(path);
        // Only a resolution with status Ok reaches the opener; NotFound or any other status falls
        // through to the final true.
        if (found.status == platform::DriveMap::Status::Ok) return session.services.opener.OpenFile(found.path);
    } catch (const std::exception&) {
        // Errors are ignored: nothing opens.
    }
    // True covers the missing file, any other unresolved status and any exception, so only the
    // tally command has something to report.
    return true;
}

// The file's modification time; nullopt when it cannot be read.
std::optional<std::time_t> modificationTime(Session& session, const std::string& systemPath)
{
    try {
        // Any status but Ok, a missing file included, yields nullopt, just like a failing stat
        // below.
        const platform::DriveMap::Resolution found = session.services.drives.Resolve(systemPath);
        if (found.status != platform::DriveMap::Status::Ok) return std::nullopt;
        struct stat info {};
        if (::stat(found.path.c_str(), &info) != 0) return std::nullopt;
        // Whole seconds since the epoch, which GeneralDateText later turns into local time.
        return info.st_mtime;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool isFile(Session& session, const std::string& systemPath)
{
    try {
        const platform::DriveMap::Resolution found = session.services.drives.Resolve(systemPath);
        if (found.status != platform::DriveMap::Status::Ok) return false;
        std::error_code error;
        // The error_code overload makes a vanished or unreadable path give false instead of
        // throwing.
        return std::filesystem::is_regular_file(found.path, error);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

void MenuCopy_Click(Session& session)
{
    session.main.view->SetClipboardText(session.main.view->DisplaySelection());
    session.main.view->FocusCallInput();
}

void MenuCopyNameAndAddress_Click(Session& session)
{
    session.main.view->SetClipboardText(NameAndAddressText(session));
}

void MenuCopyAllInformation_Click(Session& session)
{
    session.main.view->SetClipboardText(session.display.Text());
}

void MenuAddNew_Click(Session& session)
{
    // Fields, photo and display text are emptied first, so nothing from the last lookup is left in
    // the fields or on screen when the editor opens.
    session.lookup.fields.Clear();
    session.view->SetPhotoVisible(false);
    session.display.Set("");
    session.main.windows->ShowRecordEditor();
}

void MenuEditRecord_Click(Session& session)
{
    const std::string& type = session.lookup.fields[FieldRecordType];
    if (type.empty()) {
        session.main.view->FocusCallInput();
        session.services.prompts.Message("Nothing to edit.  Choose 'Add New' to add a new record.");
        return;
    }
    // An "L" anywhere in the record type marks a record not to be listed; such records go no
    // further than this message.
    if (type.find('L') != std::string::npos) {
        session.services.prompts.Message("Cannot edit record - individual has requested not to be listed.");
        session.main.view->FocusCallInput();
        return;
    }
    session.main.view->FocusCallInput();
    session.main.windows->ShowRecordEditor();
}

void ButtonAdvancedSearch_Click(Session& session)
{
    MainState& main = session.main;
    // NoteShown stays set for the rest of the session, so turning online lookups off and on again
    // does not repeat the note.
    if (session.settings.MenuOnlineLookups && !main.NoteShown) {
        session.services.prompts.Message(kFieldSearchNote, platform::kProgramTitle, platform::Icon::Information);
        main.NoteShown = true;
    }
    main.view->FocusCallInput();
    main.windows->ShowFieldSearch();
}

void MenuFieldSearch_Click(Session& session) { ButtonAdvancedSearch_Click(session); }

// Unlike the reference texts and the manual, which stay silent as they always
// have, a tally that nothing can show is told: the user asked to see it.
void MenuViewTally_Click(Session& session)
{
    if (!openProgramFile(session, "tallyham.txt")) {
        session.services.prompts.Message("Could not open tallyham.txt.  No program is set up to open it.");
    }
}

void MenuBrowsePhotos_Click(Session& session)
{
    if (!isFile(session, session.lookup.DatabaseDrive + "\\ham0\\photos\\photos.txt")) {
        session.services.prompts.Message(
            "Could not find photos directory.  Maybe you copied the database to your hard drive, but not the "
            "photos?");
        return;
    }
    // The busy pointer covers only the building and showing of the photo browser and is reset
    // right after it.
    session.view->SetBusyPointer(true);
    session.main.windows->ShowPhotoBrowser();
    session.view->SetBusyPointer(false);
}

void MenuLabelSetup_Click(Session& session) { session.main.windows->ShowLabelLayout(); }

void MenuConfigure_Click(Session& session) { session.main.windows->ShowConfiguration(); }

void MenuDownload_Click(Session& session)
{
    // UpdatesNeeded is only read here; while it is false the command just explains when monthly
    // files appear.
    if (session.updates.UpdatesNeeded) {
        session.main.windows->ShowInternetUpdates();
        return;
    }
    session.services.prompts.Message(
        "You have all the available monthly files as of right now.  Monthly update files are released around "
        "the middle of each following month.  For example, the August updates file would be available for "
        "download by the middle of September.");
}

void MenuOnlineLookups_Click(Session& session)
{
    bool& online = session.settings.MenuOnlineLookups;
    online = !online;
    session.main.view->SetOnlineLookupsTicked(online);
}

void MenuOXBELHelp_Click(Session& session) { openProgramFile(session, "WEXONDA.DOC"); }
void MenuCWProsigns_Click(Session& session) { openProgramFile(session, "cwpro.txt"); }
void MenuPhonetic_Click(Session& session) { openProgramFile(session, "phonetic.txt"); }
void MenuQSignals_Click(Session& session) { openProgramFile(session, "qsignals.txt"); }
void MenuQSLBureaus_Click(Session& session) { openProgramFile(session, "qslburos.txt"); }
void MenuRST_Click(Session& session) { openProgramFile(session, "rst.txt"); }

void MenuCopyLog_Click(Session& session)
{
    const std::filesystem::path file = session.services.drives.WorkDir() / "wexonda.log";
    std::error_code error;
    std::string result;
    // The log is looked for in the working directory; when it is not a regular file the clipboard
    // is still set, to an empty text.
    if (std::filesystem::is_regular_file(file, error)) {
        result = ReadLinesWithCrLf(file);
    } else {
        session.services.prompts.Message("wexonda.log not found in " + session.main.ProgramFolder);
    }
    session.main.view->SetClipboardText(result);
}

void MenuAboutOxbel_Click(Session& session) { session.services.prompts.Message(AboutText(session)); }

std::string NameAndAddressText(const Session& session)
{
    std::string text;
    // LabelLines is read from index 1 to 6, so six lines always come out, empty ones giving a bare
    // CR LF.
    for (std::size_t line = 1; line <= 6; ++line) {
        text += session.lookup.LabelLines[line];
        text += "\r\n";
    }
    return text;
}

std::string ReadLinesWithCrLf(const std::filesystem::path& file)
{
    const platform::FileRead read = platform::ReadWholeFile(file);
    if (!read) return {};
    const std::string_view bytes = read.Bytes();
    std::string result;
    // The extra sixteenth of the size is room for the CRs added to LF-only lines, so a typical
    // file needs no reallocation.
    result.reserve(bytes.size() + bytes.size() / 16);
    std::size_t start = 0;
    while (start < bytes.size()) {
        // Traced on "a\r\nb\nc": "a" ends at the CR, whose LF is skipped; "b" ends at the LF; "c"
        // has no end and gets one, giving "a\r\nb\r\nc\r\n".
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            result.append(bytes.substr(start));
            result += "\r\n";
            break;
        }
        result.append(bytes.substr(start, end - start));
        result += "\r\n";
        start = end + 1;
        // A CR directly followed by LF counts as one line end; without this skip CR LF would yield
        // an extra empty line.
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
    }
    return result;
}

std::string GeneralDateText(std::time_t when)
{
    std::tm local{};
    // A time localtime_r cannot convert gives an empty text, which AboutText treats as unreadable.
    if (localtime_r(&when, &local) == nullptr) return {};
    return platform::GeneralDateText(local);
}

std::string AboutText(Session& session)
{
    const std::string& drive = session.lookup.DatabaseDrive;
    // The fallback stays unless the modification time can be read and also formats to a non-empty
    // date.
    std::string date = "not readable (the database file could not be found or read)";
    if (const std::optional<std::time_t> when = modificationTime(session, drive + "\\ham0\\wexonda.dat")) {
        const std::string text = GeneralDateText(*when);
        if (!text.empty()) date = text;
    }
    std::string about;
    about += "Wexonda CD-ROM software\r\n";
    about += "Version " + session.main.ProgramVersion + "\r\n";
    about += "\r\n";
    // Only the first character of DatabaseDrive is shown, so "D:" shows as "D" and an empty drive
    // shows nothing.
    about += "Current database drive letter: " + drive.substr(0, 1) + "\r\n";
    about += "Wexonda database date: " + date + "\r\n";
    about += "\r\n";
    return about;
}

}  // namespace wexonda
