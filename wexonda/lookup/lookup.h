// The lookup driver: a callsign to the shown record, from the main database,
// the monthly update files and the user-edited records, or the online service.
#pragma once

#include <string_view>

namespace wexonda {

struct Session;

// call is upper-cased and trimmed by the caller, which also keeps CurrentCall.
void LookupCall(Session& session, std::string_view call);

}  // namespace wexonda
