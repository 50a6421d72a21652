// Degree texts and self-counting next-block offsets.
#include "tools/mkmap/block_text.h"

#include <charconv>

namespace mkmap {

std::string DegreesText(double degrees)
{
    char out[64];
    const auto done = std::to_chars(out, out + sizeof out, degrees, std::chars_format::fixed, 4);
    return std::string(out, done.ptr);
}

void AppendBlock(std::string& file, std::string_view head, std::string_view body)
{
    const std::size_t start = file.size();
    for (std::size_t digits = 1;; ++digits) {
        // Widths 1, 2, ... are tried because the offset counts its own digits; +2 is CR LF and +1
        // makes it 1-based. Empty file, 10-byte head, 20-byte body: width 1 gives 34, width 2
        // gives 35, which fits.
        const std::string next = std::to_string(start + head.size() + digits + 2 + body.size() + 1);
        if (next.size() == digits) {
            file.append(head).append(next).append("\r\n").append(body);
            return;
        }
    }
}

}  // namespace mkmap
