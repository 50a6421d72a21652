// The outline files "wc.dat" and "cb.dat" from World Data Bank II point
// files (.PNT), and their read-back.
//
// A .PNT file is a run of 6-byte records in the layout of the line file
// "state.dat" (wexonda::LineRecord). A code above 10 starts a new line at
// its point, 10 or less continues it.
//
// The outline file written from them: blocks of a header line "# -b", a
// blank, then longitude min, TAB, longitude max, TAB, latitude min, TAB,
// latitude max, TAB, the 1-based byte offset of the next header (the file's
// size plus one after the last block), CR LF; then one line per point:
// longitude, TAB, latitude, CR LF. Degrees with four decimals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "wexonda/worldmap/layer_reader.h"

namespace mkmap {

using PntRecord = wexonda::LineRecord;

// Every whole record; a shorter rest is ignored.
std::vector<PntRecord> ReadPnt(std::string_view bytes);
std::string PntBytes(const std::vector<PntRecord>& records);

// A block holds at most this many points.
inline constexpr std::size_t kMaxBlockPoints = 256;

struct OutlineStats {
    std::size_t blocks = 0;
    std::size_t points = 0;  // point lines, the repeated first points included
};

// The lines of all sources in turn, split where the longitude jumps by more
// than 180 degrees (the line crosses the date line) and into blocks of at
// most kMaxBlockPoints points, each block after such a split starting at the
// previous block's last point. Records with a latitude or longitude of 0
// are no points. A line of a single point is left out.
std::string OutlineFile(const std::vector<std::vector<PntRecord>>& sources, OutlineStats* stats);

// Reads an outline file back: every header's offset names the next header
// (or the end), every point lies inside its block's bounds, and the counts
// match. False and *error otherwise.
bool VerifyOutlineFile(std::string_view bytes, const OutlineStats& expected, std::string* error);

}  // namespace mkmap
