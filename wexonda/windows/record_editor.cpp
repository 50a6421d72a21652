// The record editor's commands: loading the boxes, appending a saved record
// to "wexonda.usr" with its notes, and removing a callsign's saved records.
#include "wexonda/windows/record_editor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/text.h"
#include "wexonda/base/log.h"
#include "wexonda/lookup/notes.h"
#include "wexonda/lookup/overlays.h"
#include "wexonda/lookup/user_files.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

constexpr std::string_view kUserEditedFile = "wexonda.usr";

struct ClassName {
    char letter;
    std::string_view name;
};

constexpr std::array<ClassName, 6> kClassNames = {{
    {'E', "Extra"},
    {'A', "Advanced"},
    {'G', "General"},
    {'P', "Tech. Plus"},
    {'T', "Technician"},
    {'N', "Novice"},
}};

bool isIndividual(std::string_view recordType) { return recordType.find('I') != std::string_view::npos; }

// "wexonda.usr" opened for appending, and still the file at its name once
// open: a program that does not take the lock (an older version) may rename
// a rewrite over it in between, and then the open is made again. -1 when it
// cannot be opened or the name keeps changing.
int openAtName(const std::filesystem::path& path)
{
    constexpr int kTries = 8;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return -1;
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino) {
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

bool hasDigit(std::string_view text) { return text.find_first_of("0123456789") != std::string_view::npos; }

// Whether a field other than the record type and the date holds text: those
// two the save sets itself.
bool hasContent(const Fields& record)
{
    for (int tag = FieldClass; tag <= kLastTag; ++tag) {
        if (tag == FieldRecordType || tag == FieldProcessDate) continue;
        if (!record[tag].empty()) return true;
    }
    return false;
}

std::string recordLine(const Fields& record)
{
    std::string line;
    for (int tag = kFirstTag; tag <= kLastTag; ++tag) {
        if (record[tag].empty()) continue;
        line.push_back(static_cast<char>(tag));
        line.append(record[tag]);
    }
    line.append("\r\n");
    return line;
}

}  // namespace

const std::array<EditorBox, kEditorBoxCount>& EditorBoxes()
{
    static const std::array<EditorBox, kEditorBoxCount> boxes = {{
        {"InputCall", "Callsign:", FieldCallsign, BoxRule::Callsign},
        {"InputClass", "Class:", FieldClass, BoxRule::Class},
        {"InputFirst", "First:", FieldFirstName, BoxRule::AsTyped},
        {"InputMiddle", "Middle:", FieldMiddleName, BoxRule::AsTyped},
        {"InputLast", "Last:", FieldLastName, BoxRule::AsTyped},
        {"InputSuffix", "Suffix:", FieldSuffix, BoxRule::AsTyped},
        {"InputAddress", "Address:", FieldAddress, BoxRule::AsTyped},
        {"InputCity", "City:", FieldCity, BoxRule::AsTyped},
        {"InputState", "State:", FieldState, BoxRule::AsTyped},
        {"InputZip", "Postal Code:", FieldZip, BoxRule::AsTyped},
        {"InputCounty", "County:", FieldCounty, BoxRule::AsTyped},
        {"InputLatitude", "Latitude:", FieldLatitude, BoxRule::AsTyped},
        {"InputLongitude", "Longitude:", FieldLongitude, BoxRule::AsTyped},
        {"InputGridSquare", "Grid Sq:", FieldGridSquare, BoxRule::UpperCase},
        {"InputAreaCode", "Area Code:", FieldAreaCode, BoxRule::AsTyped},
        {"InputEMail", "E-Mail:", FieldEMail, BoxRule::AsTyped},
        {"InputQSL", "QSL Manager:", FieldQSLManager, BoxRule::AsTyped},
        {"InputMailCountry", "Country:", FieldMailCountry, BoxRule::AsTyped},
        {"InputURL", "URL:", FieldURL, BoxRule::AsTyped},
        {"InputPreviousCall", "Previous Call:", FieldPreviousCall, BoxRule::AsTyped},
        {"InputPreviousClass", "Previous Class:", FieldPreviousClass, BoxRule::AsTyped},
        {"InputFaxNumber", "Fax:", FieldFaxNumber, BoxRule::AsTyped},
    }};
    return boxes;
}

bool IsEditableByte(unsigned char byte) { return byte >= 32 && byte <= 180; }

std::string EditableText(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (IsEditableByte(static_cast<unsigned char>(c))) kept.push_back(c);
    }
    return kept;
}

std::string ClassBoxText(const Fields& fields)
{
    const std::string& field = fields[FieldClass];
    if (isIndividual(fields[FieldRecordType]) && !field.empty()) {
        for (const ClassName& c : kClassNames) {
            if (field.front() == c.letter) return std::string(c.name);
        }
    }
    return field;
}

std::string StoredClass(std::string_view recordType, std::string_view box)
{
    if (isIndividual(recordType)) {
        for (const ClassName& c : kClassNames) {
            if (box == c.name) return std::string(1, c.letter);
        }
    }
    return std::string(box);
}

std::string RecordDateText(std::time_t now)
{
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) local = std::tm{};
    return platform::FormatDate(local, "yyyymmdd");
}

RecordEditor::RecordEditor(Session& session, Clock now) : session_(session), now_(std::move(now)) {}

EditorTexts RecordEditor::LoadFields()
{
    record_ = session_.lookup.fields;
    EditorTexts texts;
    for (std::size_t i = 0; i < kEditorBoxCount; ++i) {
        const EditorBox& box = EditorBoxes()[i];
        texts.boxes[i] = box.rule == BoxRule::Class ? ClassBoxText(record_) : record_[box.tag];
    }
    PrintNotes(session_, "TextNotes", texts.notes);
    return texts;
}

RecordEditor::Outcome RecordEditor::Save(const EditorTexts& texts)
{
    platform::Prompts& prompts = session_.services.prompts;
    const std::string call = EditableText(texts.boxes[0]);
    if (platform::TrimBlanks(call).empty()) {
        prompts.Message(kNoCallsignMessage);
        return {.close = false, .focusCallsignBox = true};
    }
    if (!hasDigit(call)) {
        prompts.Message(kNoDigitMessage);
        return {.close = false, .focusCallsignBox = true};
    }

    // Built apart from the record the boxes came from: a save that stops
    // leaves no trace, so a second try does not add a second "U".
    Fields saved = record_;
    for (std::size_t i = 0; i < kEditorBoxCount; ++i) {
        const EditorBox& box = EditorBoxes()[i];
        const std::string text = EditableText(texts.boxes[i]);
        switch (box.rule) {
        case BoxRule::AsTyped: saved[box.tag] = text; break;
        case BoxRule::Callsign: saved[box.tag] = platform::UpperCaseAscii(platform::TrimBlanks(text)); break;
        case BoxRule::Class: saved[box.tag] = StoredClass(record_[FieldRecordType], text); break;
        case BoxRule::UpperCase: saved[box.tag] = platform::UpperCaseAscii(text); break;
        }
    }
    saved[FieldRecordType] += "U";
    const std::time_t now = now_();
    saved[FieldProcessDate] = RecordDateText(now);

    if (!hasContent(saved)) {
        prompts.Message(kNothingToSaveMessage);
        return {};
    }
    if (!appendLine(recordLine(saved))) {
        prompts.Message(kCannotWriteMessage);
        return {};
    }

    // The notes go to the saved callsign, which SaveNotes takes from Fields.
    session_.lookup.fields = saved;
    if (!SaveNotes(session_, texts.notes, now)) {
        // The record is saved; the editor stays open so that the typed
        // notes are not lost with it.
        session_.lookup.fields.Clear();
        prompts.Message(kNotesNotSavedMessage);
        return {};
    }
    prompts.Beep();
    session_.lookup.fields.Clear();
    record_.Clear();
    return {.close = true, .focusCallsignBox = false};
}

void RecordEditor::NewRecord()
{
    record_.Clear();
    session_.lookup.fields.Clear();
}

RecordEditor::Outcome RecordEditor::Delete(std::string_view callsignBox, EditorTexts& reloaded)
{
    platform::Prompts& prompts = session_.services.prompts;
    const std::string call = platform::UpperCaseAscii(platform::TrimBlanks(callsignBox));
    if (call.empty()) {
        prompts.Message(kNothingToDeleteMessage);
        return {};
    }
    if (prompts.Ask("Are you sure you want to delete the record for " + call + "?", platform::Buttons::YesNo) !=
        platform::Answer::Yes) {
        return {};
    }
    if (!DeleteUserRecord(session_, call)) {
        // Nothing was removed (the rewrite keeps the old file whole).
        prompts.Message("The edited record of " + call + " could not be removed from wexonda.usr.");
        return {};
    }
    session_.lookup.fields.Clear();
    reloaded = LoadFields();
    prompts.Message(kDeletedMessage);
    return {.close = true, .focusCallsignBox = false};
}

void RecordEditor::Exit() { session_.main.view->FocusCallInput(); }

// The line is appended whole or not at all: a failed write is cut off again,
// so the file never keeps half a record. A last line without its line end
// (a file written by hand) gets one first, or the new record would be read
// as part of it. The append is made under the user files' lock, into the
// file at the name once locked: a rewrite renamed over the name before then
// would otherwise take the line with the file it replaced.
bool RecordEditor::appendLine(const std::string& line)
{
    const platform::FolderLock lock = LockUserFiles(session_);
    if (!lock) return false;
    platform::DriveMap::Resolution found = session_.services.drives.Resolve(kUserEditedFile);
    if (found.status != platform::DriveMap::Status::Ok && found.status != platform::DriveMap::Status::NotFound) {
        WriteLog(session_, "!Could not write wexonda.usr: no such folder");
        return false;
    }
    const int fd = openAtName(found.path);
    if (fd < 0) {
        WriteLog(session_, "!Could not open wexonda.usr for appending");
        return false;
    }
    struct stat info {};
    bool written = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (written) {
        std::string bytes;
        if (info.st_size > 0) {
            char last = '\n';
            if (::pread(fd, &last, 1, info.st_size - 1) != 1) written = false;
            if (last != '\n') bytes = "\r\n";
        }
        bytes += line;
        if (written) {
            const platform::AppendOutcome appended = platform::AppendWhole(fd, bytes, info.st_size);
            if (appended == platform::AppendOutcome::PartMayRemain) {
                WriteLog(session_, "!Could not cut a failed line off wexonda.usr");
            }
            written = appended == platform::AppendOutcome::Appended;
        }
    }
    if (::close(fd) != 0) written = false;
    if (!written) WriteLog(session_, "!Could not append to wexonda.usr");
    return written;
}

}  // namespace wexonda
