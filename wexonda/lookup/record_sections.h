// Record display sections for other numbers, location, biography and
// interests, and the two database files they read.
//
// Biography: "\ham0\bios\" + last character of the callsign + "\" + callsign
// + ".txt", plain text, lines ending CR or CR LF.
// Interest table "\ham0\interest": CR LF lines; "---" + category name starts
// a category; an item is a 4-character code, one separator character and
// the description.
#pragma once

#include <string>

namespace wexonda {

struct Session;

// Append to text.
void PrintOtherNumbers(Session& session, std::string& text);
void PrintLocation(Session& session, std::string& text);
std::string ReadBiography(Session& session);
void PrintBiography(Session& session, std::string& text);
void PrintInterests(Session& session, std::string& text);

}  // namespace wexonda
