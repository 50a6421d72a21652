// The lines of a file's bytes as the system's text files are read: LF ends a
// line and one CR before it (or before the end) is dropped, so files written
// with LF alone read alike.
#pragma once

#include <cstring>
#include <string_view>
#include <type_traits>

namespace platform {

// Calls visit(line) for every line of text. A last line without a line end
// counts; the empty rest after a final LF does not. A visit that returns
// bool stops the walk by returning false.
template <typename Visit>
void ForEachLine(std::string_view text, Visit&& visit)
{
    std::size_t start = 0;
    while (start < text.size()) {
        const void* found = std::memchr(text.data() + start, '\n', text.size() - start);
        std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if constexpr (std::is_same_v<std::invoke_result_t<Visit&, std::string_view>, bool>) {
            if (!visit(line)) return;
        } else {
            visit(line);
        }
        start = end + 1;
    }
}

}  // namespace platform
