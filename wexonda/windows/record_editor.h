// The record editor's work without a window: the 22 boxes and the tags they
// edit, the class names, loading the boxes from the current record, and the
// save, new-record and delete commands.
//
// A save appends one line to "wexonda.usr" in the working directory: byte
// 181 and the callsign, then every other non-empty field as its tag byte and
// its text, in ascending tag order, then CR LF.
#pragma once

#include <array>
#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "wexonda/state/fields.h"

namespace wexonda {

struct Session;

inline constexpr std::size_t kEditorBoxCount = 22;

// How a box's text goes into its field on save.
enum class BoxRule { AsTyped, Callsign, Class, UpperCase };

struct EditorBox {
    const char* name;   // the control's name
    const char* label;  // the caption beside it
    unsigned char tag;
    BoxRule rule;
};

// In the order the boxes are filled and saved.
const std::array<EditorBox, kEditorBoxCount>& EditorBoxes();

// What the window shows: the 22 boxes in EditorBoxes() order and the notes,
// Windows-1252 bytes; the notes' line breaks are CR LF.
struct EditorTexts {
    std::array<std::string, kEditorBoxCount> boxes;
    std::string notes;
};

// The bytes a box can hold: 32 to 180. A tag byte would start a field of
// its own and a line break a record of its own in "wexonda.usr".
bool IsEditableByte(unsigned char byte);
// text without the bytes no box can hold.
std::string EditableText(std::string_view text);

// The class box of a record: for an individual record (its type holds "I")
// the name of the class letter the class field begins with, else the field.
std::string ClassBoxText(const Fields& fields);
// The class field for a box: a class name of an individual record becomes
// its letter again.
std::string StoredClass(std::string_view recordType, std::string_view box);

// "yyyymmdd" of now in local time.
std::string RecordDateText(std::time_t now);

// The editor's messages.
inline constexpr std::string_view kNoCallsignMessage = "You must enter a callsign to save the record.";
inline constexpr std::string_view kNoDigitMessage = "You must have at least one number in the callsign.";
inline constexpr std::string_view kNothingToSaveMessage = "Nothing to save, enter something other than a callsign.";
inline constexpr std::string_view kNothingToDeleteMessage = "No callsign entered, no record to delete.";
inline constexpr std::string_view kDeletedMessage = "Record deleted.";
inline constexpr std::string_view kCannotWriteMessage =
    "The record could not be saved: wexonda.usr cannot be written.";
inline constexpr std::string_view kNotesNotSavedMessage =
    "The record was saved, but its notes could not be written to notes.txt.";

// The editor of one opening. It works on the record as it was when the boxes
// were loaded, so that a lookup made while it is open changes neither what it
// saves nor what it leaves in `Fields`.
class RecordEditor {
public:
    using Clock = std::function<std::time_t()>;

    RecordEditor(Session& session, Clock now);

    // What a command asks of the window afterwards.
    struct Outcome {
        bool close = false;             // the editor is done: close it as Exit does
        bool focusCallsignBox = false;  // a refusal about the callsign
    };

    // FormEdit.LoadFields: takes the current record and gives the texts of
    // its boxes and its notes.
    EditorTexts LoadFields();
    // ButtonSave_Click. A refused save changes nothing; a line that cannot be
    // written leaves the edits for another try.
    Outcome Save(const EditorTexts& texts);
    // ButtonNewRecord_Click: the record is emptied; the window empties its
    // boxes and puts the focus into the callsign box.
    void NewRecord();
    // ButtonDelete_Click with the callsign box's text; reloaded receives the
    // emptied boxes when the lines are removed.
    Outcome Delete(std::string_view callsignBox, EditorTexts& reloaded);
    // MenuExit_Click and the close box: the main window's callsign box gets
    // the focus.
    void Exit();

private:
    bool appendLine(const std::string& line);

    Session& session_;
    Clock now_;
    Fields record_;  // the record the boxes were loaded from
};

}  // namespace wexonda
