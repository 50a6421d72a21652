// A server's text for a box: bounded and without control characters.
#include "platform/server_text.h"

#include <algorithm>

namespace platform {

std::string ServerTextForBox(std::string_view text)
{
    std::string shown;
    shown.reserve(std::min(text.size(), kMaxShownServerText));
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\r' && c != '\n') || byte == 0x7F) continue;
        if (shown.size() == kMaxShownServerText) {
            shown.resize(kMaxShownServerText - 3);
            shown += "...";
            break;
        }
        shown += c;
    }
    return shown;
}

}  // namespace platform
