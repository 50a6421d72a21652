// The tagged record: the two operations that turn a raw record text into
// `Fields` (state/fields.h holds the tags and the record's layout).
#pragma once

#include <string>

#include "wexonda/state/fields.h"

namespace wexonda {

// The text without any CR, LF or "*".
std::string CleanRecord(const std::string& text);

// Fills target afresh from record. The caller's text is changed: 181 is
// appended, and put in front when it does not start with one. Tags 181..225
// are read (first occurrence, value trimmed of blanks); 226..255 stay empty;
// an "L" anywhere in the record type empties everything from 184 on.
void ParseRecord(std::string& record, Fields& target);

}  // namespace wexonda
