// Opening a document or an address with the desktop's associated program.
#include "wexonda/base/document.h"

#include <array>
#include <exception>

#include "wexonda/state/session.h"

namespace wexonda {

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool isAddress(std::string_view target)
{
    static constexpr std::array<std::string_view, 3> kSchemes = {"http://", "https://", "mailto:"};
    for (std::string_view scheme : kSchemes) {
        if (startsWithIgnoringCase(target, scheme)) return true;
    }
    return false;
}

}  // namespace

void OpenDocument(Session& session, std::string_view target)
{
    if (isAddress(target)) {
        session.services.opener.OpenUrl(target);
        return;
    }
    // Anything else is a file on one of the system's drives; other schemes
    // never reach the desktop.
    try {
        platform::DriveMap::Resolution found = session.services.drives.Resolve(target);
        if (found.status == platform::DriveMap::Status::Ok) session.services.opener.OpenFile(found.path);
    } catch (const std::exception&) {
        // Opening a document never fails visibly.
    }
}

}  // namespace wexonda
