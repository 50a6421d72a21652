// A builder of the world map's block files for tests (county and outline
// format) whose next-header offsets are computed, so a test may also
// replace one with a bad offset.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct MapBlock {
    // The header up to its offset field: "C*Name*-80*-78*40*41*" or
    // "# -b -80\t-78\t40\t41\t". A header without an offset field leaves
    // it out and sets withOffset false.
    std::string head;
    std::vector<std::string> points;  // point lines without CR LF
    // Replaces the computed offset text (e.g. "abc", "1e400", "0").
    std::optional<std::string> offset;
    bool withOffset = true;
};

struct MapBlockFile {
    std::string bytes;
    std::vector<std::size_t> headerStarts;  // 0-based
};

// Offsets are written with eight digits (leading zeros), which the
// leading-number rule reads as the same number.
inline MapBlockFile BuildMapBlockFile(const std::vector<MapBlock>& blocks)
{
    constexpr std::size_t kDigits = 8;
    MapBlockFile file;
    std::vector<std::size_t> offsetAt(blocks.size(), std::string::npos);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        file.headerStarts.push_back(file.bytes.size());
        file.bytes += blocks[i].head;
        if (blocks[i].withOffset) {
            offsetAt[i] = file.bytes.size();
            file.bytes += blocks[i].offset.value_or(std::string(kDigits, '0'));
        }
        file.bytes += "\r\n";
        for (const std::string& point : blocks[i].points) file.bytes += point + "\r\n";
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (offsetAt[i] == std::string::npos || blocks[i].offset) continue;
        const std::size_t next = i + 1 < blocks.size() ? file.headerStarts[i + 1] : file.bytes.size();
        char text[32];
        std::snprintf(text, sizeof text, "%08zu", next + 1);
        file.bytes.replace(offsetAt[i], kDigits, text);
    }
    return file;
}

}  // namespace testing_support
