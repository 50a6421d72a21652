// Monthly update pairs and the user-edited records file "wexonda.usr" laid
// over the current record.
//
// "wexonda.usr": one tagged record a line, CR LF; a line starts with 181 and
// the callsign (up to the first byte above 181); the last line of a callsign
// counts. "wexonda.out" is the temporary file of a rewrite.
#pragma once

#include <string>
#include <string_view>

namespace wexonda {

struct Session;

// The temporary file of a rewrite, beside "wexonda.usr".
inline constexpr std::string_view kUserEditedRewriteFile = "wexonda.out";

void LookupSuppCall(Session& session, std::string_view call, std::string_view name);
void SearchUserEdited(Session& session, std::string_view call);
void ApplyUserRecord(Session& session, std::string line);
// Removes every line of call; the file is replaced atomically, under the
// user files' lock. False when lines of call may be left: the lock could not
// be had or the file could not be read or rewritten.
bool DeleteUserRecord(Session& session, std::string_view call);

}  // namespace wexonda
