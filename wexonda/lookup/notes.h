// The notes file "notes.txt": blocks of note lines, each opened by a header
// line "-=-=>>" followed directly by the callsign; "-=-=>>----" closes a block
// appended at the end. Lines above the first header belong to no block.
// "notes.new" is the temporary file of a rewrite.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace wexonda {

struct Session;

// The temporary file of a rewrite, beside "notes.txt".
inline constexpr std::string_view kNotesRewriteFile = "notes.new";

// target "DisplayText" appends the heading and the lines, "TextNotes" the
// lines alone, to text; any other target appends nothing.
void PrintNotes(Session& session, std::string_view target, std::string& text);

// Writes notesText as the notes of the current record's callsign; the file
// is replaced atomically, under the user files' lock, and left as it is when
// nothing in it changes. now gives the date and time of the dated line.
// False (with a log line) when the notes could not be written.
bool SaveNotes(Session& session, std::string_view notesText, std::time_t now);

}  // namespace wexonda
