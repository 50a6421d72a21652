// Opening a document, web address or mail address with its associated program.
#pragma once

#include <string_view>

namespace wexonda {

struct Session;

// An "http://", "https://" or "mailto:" address goes to the opener as it is;
// anything else is a system path resolved through the drive map. Nothing is
// reported when it cannot be opened.
void OpenDocument(Session& session, std::string_view target);

}  // namespace wexonda
