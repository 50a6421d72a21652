// The map's vector layers and country markers, read from the data files of
// the database folder and drawn on a MapSurface in map units.
//
// "uscoun.dat" (county outlines, drawn by PlotFile): single-byte text, CR LF.
//   A header line holds at least one "*"; its fields, separated by "*", are
//   1 ignored, 2 the block's name (unchanged, not trimmed), 3 and 4 two
//   longitudes and 5 and 6 two latitudes bounding the block (either order),
//   7 the 1-based byte offset of the next header line. Every other line is a
//   point line: the longitude up to the first blank, the latitude after it.
//   A block's first point line is its name's anchor, the rest one open
//   outline.
// "wc.dat", "cb.dat" (outlines, PlotFile2): a header line starts with the
//   four characters "# -b"; from the fifth character five TAB-separated
//   fields: longitude A, longitude B, latitude C, latitude D, 1-based byte
//   offset of the next header. Point lines: longitude, TAB, latitude. A
//   block's point lines are one open outline.
// "state.dat" (lines, PlotFileType3): fixed 6-byte records, no header:
//   bytes 0-1 code, 2-3 latitude, 4-5 longitude, each signed 16-bit
//   little-endian, positions in minutes of arc. A code above 10 starts a new
//   line at its point, 10 or less continues it; a latitude or longitude of 0
//   is no point. A last record shorter than 6 bytes is ignored.
// "gcmcountrys" (country markers, PlotCountries): country-table lines:
//   columns 1-6 the prefix, from column 13 the name, then the sections
//   "[" code, "!" ITU, "@" CQ, "#" continent, "$" latitude, "%" longitude,
//   "]" ignored. A line without a latitude or a longitude is not drawn.
// "countrys.nam" (capitals list, SplitCapitalLine): name, "(", latitude,
//   ",", longitude, ")" a line.
//
// Numbers are read with the leading-number rule; a point that does not come
// out as a finite position is no point. A file that is missing or cannot be
// read skips its layer; a next-header offset at or before its own header's
// start stops the file, since following it would read the same blocks again.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace wexonda {

class MapSurface;
struct Session;

// The visible area in degrees, as the view holds it.
struct MapLayerView {
    double TopLat = 90;
    double LeftLon = -180;
    double RightLon = 180;
    double BottomLat = -90;
    double LonSpan = 360;
};

// What a layer routine draws on and where it reports.
struct MapLayerContext {
    Session& session;     // drives (paths resolve through them) and the log
    MapSurface& surface;  // its scale already set to the view
    MapLayerView view;
    // The paths whose failure was logged this run; a failure is logged once
    // a path a run. Without a set every failure is logged.
    std::set<std::string>* loggedFailures = nullptr;
};

enum class MapLayerStatus {
    Opened,   // read to its end
    Missing,  // missing or not readable: the layer was skipped
    Stopped,  // a bad next-header offset or a read error ended it early
};

// One file's reading, for the tool's line
// `layer NAME opened|missing|stopped blocks=N skipped=M bytes=B`.
struct MapLayerResult {
    std::string name;  // the file name without its folder
    MapLayerStatus status = MapLayerStatus::Missing;
    // Blocks drawn (outline files), lines started (state.dat) or markers
    // drawn (gcmcountrys).
    std::uint64_t blocks = 0;
    // Blocks skipped outside the view (outline files), records that are no
    // point (state.dat), lines without a position (gcmcountrys).
    std::uint64_t skipped = 0;
    std::uint64_t bytes = 0;  // bytes read from the file
};

// "opened", "missing" or "stopped".
std::string_view MapLayerStatusText(MapLayerStatus status);
// The tool's line without a line end:
// "layer wc.dat opened blocks=12 skipped=3 bytes=4096".
std::string MapLayerLine(const MapLayerResult& result);

// path is the system's path text, e.g. DatabaseDrive & "\ham0\uscoun.dat".
MapLayerResult PlotFile(MapLayerContext& context, std::string_view path);
MapLayerResult PlotFile2(MapLayerContext& context, std::string_view path);
MapLayerResult PlotFileType3(MapLayerContext& context, std::string_view path);
// Reads DatabaseDrive & "\ham0\gcmcountrys"; at a view wider than 180
// degrees only sets the font name, opens nothing and returns nothing.
std::optional<MapLayerResult> PlotCountries(MapLayerContext& context);

// Splits a marker line into its latitude and longitude sections and the
// text before the first section; the line's other sections are dropped.
// Never touches the country facts of the current callsign.
void ParseCountryInfo(std::string_view line, std::string& lat, std::string& lon, std::string& rest);

// One line of the capitals list.
struct CapitalLine {
    std::string name;       // before the first "("
    std::string latitude;   // between that "(" and the first "," after it
    std::string longitude;  // after that ",", without the line's last character
};
// Nothing for a line without "(" or without a "," after it.
std::optional<CapitalLine> SplitCapitalLine(std::string_view line);

}  // namespace wexonda
