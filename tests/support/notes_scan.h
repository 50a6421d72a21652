// The notes of one callsign found by walking the whole notes file line by
// line: the plain reading the notes index must always agree with.
#pragma once

#include <string>
#include <string_view>

#include "platform/text_lines.h"

namespace testing_support {

// What PrintNotes appends for call and target "DisplayText" (heading) or
// "TextNotes" (lines alone).
inline std::string ScanNotes(std::string_view content, std::string_view call, bool heading)
{
    constexpr std::string_view kHeaderMark = "-=-=>>";
    std::string text;
    bool in = false;
    platform::ForEachLine(content, [&](std::string_view line) {
        if (line.starts_with(kHeaderMark)) {
            in = line.substr(kHeaderMark.size()) == call;
            if (in && heading) text.append("\r\n---- NOTES ----\r\n\r\n");
        } else if (in) {
            text.append(line).append("\r\n");
        }
    });
    return text;
}

}  // namespace testing_support
