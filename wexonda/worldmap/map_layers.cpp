// The map's vector layers: county outlines with names, the two outline
// files, the line file and the country markers, and the split of a
// capitals-list line.
#include "wexonda/worldmap/map_layers.h"

#include <cmath>
#include <optional>
#include <vector>

#include "platform/drive_map.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "wexonda/base/log.h"
#include "wexonda/state/session.h"
#include "wexonda/worldmap/layer_reader.h"
#include "wexonda/worldmap/map_surface.h"

namespace wexonda {

namespace {

// Headers of the tab-separated outline files start with this; the rest of the line is tab fields.
constexpr std::string_view kOutlineHeader = "# -b";
constexpr int kStateLineStart = 10;  // a code above this starts a new line
// Converts the line file's minutes of arc into degrees.
constexpr double kMinutesPerDegree = 60;
// The longitude span below which county names are drawn.
constexpr double kCountyNameSpan = 10;

// Both backslash and slash count as separators, so a drive path gives its last part.
std::string_view fileNameOf(std::string_view path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void logFailure(MapLayerContext& context, std::string_view path, const std::string& text)
{
    // With a set of logged failures, each path is logged at most once whatever the text. Without a
    // set, every failure is logged.
    if (context.loggedFailures && !context.loggedFailures->insert(std::string(path)).second) return;
    WriteLog(context.session, text);
}

// Opens the file behind a system path; false (the layer skipped, logged)
// when it is missing or cannot be read.
bool openLayer(MapLayerContext& context, std::string_view path, LayerFileReader& reader, MapLayerResult& result)
{
    // Missing is set first, so either early return below reports the layer as missing.
    result.name = fileNameOf(path);
    result.status = MapLayerStatus::Missing;
    // The system path is first resolved through the drive map; a path it cannot resolve is logged
    // as not found.
    const platform::DriveMap::Resolution found = context.session.services.drives.Resolve(path);
    if (found.status != platform::DriveMap::Status::Ok) {
        logFailure(context, path, "!Could not find map file " + std::string(path));
        return false;
    }
    std::string reason;
    if (!reader.Open(found.path, &reason)) {
        logFailure(context, path, "!Could not read map file " + std::string(path) + " (" + reason + ")");
        return false;
    }
    result.status = MapLayerStatus::Opened;
    return true;
}

void finish(MapLayerContext& context, std::string_view path, const LayerFileReader& reader, MapLayerResult& result)
{
    // bytes counts everything read from the file, headers of skipped blocks included. A failed
    // read turns the status into Stopped even after blocks were drawn.
    result.bytes = reader.BytesRead();
    if (reader.Failed()) {
        result.status = MapLayerStatus::Stopped;
        logFailure(context, path, "!Could not read map file " + std::string(path) + " (a read failed)");
    }
}

// Empty fields are kept, and there is always at least one: "a**b" gives "a", "" and "b", and ""
// gives one empty field.
std::vector<std::string_view> splitFields(std::string_view text, char separator)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Bounds as the header holds them: two longitudes, two latitudes.
bool outsideView(const MapLayerView& view, std::string_view lonA, std::string_view lonB, std::string_view latC,
                 std::string_view latD)
{
    // A block is outside only when both values of a pair lie beyond the same edge. A block with
    // latitudes 10 and 20 under a BottomLat of 15 straddles the edge and is drawn.
    const double a = platform::LeadingNumber(lonA);
    const double b = platform::LeadingNumber(lonB);
    const double c = platform::LeadingNumber(latC);
    const double d = platform::LeadingNumber(latD);
    return (c < view.BottomLat && d < view.BottomLat) || (c > view.TopLat && d > view.TopLat) ||
           (a < view.LeftLon && b < view.LeftLon) || (a > view.RightLon && b > view.RightLon);
}

// Moves the reader to a block's next header; false when the offset does not
// lie after the header that gives it (the file then stops).
bool skipBlock(MapLayerContext& context, std::string_view path, LayerFileReader& reader,
               const LayerFileReader::Line& header, std::string_view offsetText, MapLayerResult& result)
{
    // 1-based, whole bytes: a fraction must not land on the header again.
    const double offset = std::floor(platform::LeadingNumber(offsetText));
    // header.start is 0-based and the offset 1-based. For a header at 0-based 100, headerStart is
    // 101: offset 101 stops the file, and offset 250 seeks to 249.
    const double headerStart = static_cast<double>(header.start) + 1;
    // Written as a negation so that an offset that is not a number also stops the file.
    if (!(offset > headerStart)) {
        result.status = MapLayerStatus::Stopped;
        logFailure(context, path,
                   "!Map file " + std::string(path) + " stopped at byte " + std::to_string(header.start + 1) +
                       ": its next-header offset " + std::string(platform::TrimBlanks(offsetText)) +
                       " does not lie after the header");
        return false;
    }
    const double end = static_cast<double>(reader.Size());
    // The comparison is made in double, so an offset past the end is never cast; it seeks to Size,
    // where the next ReadLine returns false.
    reader.Seek(offset - 1 >= end ? reader.Size() : static_cast<std::uint64_t>(offset - 1));
    ++result.skipped;
    return true;
}

struct MapPoint {
    double x = 0;
    double y = 0;
};

// A point line split at the first separator; nothing when there is none
// or when the numbers give no finite position.
std::optional<MapPoint> pointOf(std::string_view line, char separator)
{
    const std::size_t at = line.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    // Adding 180 and 90 turns longitude and latitude into surface coordinates: "-77 38.9" gives x
    // 103 and y 128.9.
    const double x = platform::LeadingNumber(line.substr(0, at)) + 180;
    const double y = platform::LeadingNumber(line.substr(at + 1)) + 90;
    // A non-finite result drops the point.
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    return MapPoint{x, y};
}

// The other attributes of the current font, such as its weight, are kept; only the name and size
// change.
void setFontKeepingWeight(MapSurface& surface, std::string_view name, int size)
{
    MapFont font = surface.CurrentFont();
    font.name = name;
    font.size = size;
    surface.SetFont(font);
}

}  // namespace

// The switch covers all three values; anything else reads as "missing".
std::string_view MapLayerStatusText(MapLayerStatus status)
{
    switch (status) {
    case MapLayerStatus::Opened: return "opened";
    case MapLayerStatus::Missing: return "missing";
    case MapLayerStatus::Stopped: return "stopped";
    }
    return "missing";
}

std::string MapLayerLine(const MapLayerResult& result)
{
    // For example: "layer x opened blocks=3 skipped=1 bytes=4096", with the name as fileNameOf
    // gave it.
    return "layer " + result.name + " " + std::string(MapLayerStatusText(result.status)) +
           " blocks=" + std::to_string(result.blocks) + " skipped=" + std::to_string(result.skipped) +
           " bytes=" + std::to_string(result.bytes);
}

// Headers are star-separated: field 1 is the name, fields 2 to 5 the bounds and field 6 the next
// header's offset. Point lines give longitude and latitude separated by a space. A block's first
// point anchors its name, the second starts the outline and the rest extend it.
MapLayerResult PlotFile(MapLayerContext& context, std::string_view path)
{
    MapLayerResult result;
    LayerFileReader reader;
    if (!openLayer(context, path, reader, result)) return result;
    MapSurface& surface = context.surface;
    surface.SetLineWidth(1);
    surface.SetTextColour(kMapBlack);

    std::string name;
    int pointIndex = 0;  // 0 the name's anchor, 1 the outline's first point
    LayerFileReader::Line line;
    while (reader.ReadLine(line)) {
        // Lines that are too long are passed over without being counted.
        if (line.tooLong) continue;
        if (line.text.find('*') != std::string_view::npos) {
            const std::vector<std::string_view> fields = splitFields(line.text, '*');
            // A header with only one field gives an empty name.
            name.assign(fields.size() > 1 ? fields[1] : std::string_view());
            pointIndex = 0;
            // A header without all seven fields has no bounds to test: its
            // block is drawn.
            if (fields.size() >= 7 && outsideView(context.view, fields[2], fields[3], fields[4], fields[5])) {
                // When skipBlock stops the file, the loop ends with the status Stopped.
                if (!skipBlock(context, path, reader, line, fields[6], result)) break;
                continue;
            }
            ++result.blocks;
            continue;
        }
        const std::optional<MapPoint> point = pointOf(line.text, ' ');
        if (!point) continue;
        if (pointIndex == 0) {
            // Names and their red dots are drawn only below a 10-degree longitude span. The anchor
            // is consumed either way, so the outline starts at the next point.
            if (context.view.LonSpan < kCountyNameSpan) {
                surface.SetLineWidth(2);
                surface.Dot(point->x, point->y, kMapRed);
                surface.SetLineWidth(1);
                setFontKeepingWeight(surface, "Arial", 8);
                surface.Text(point->x, point->y, name);
            }
            pointIndex = 1;
        } else if (pointIndex == 1) {
            // The outline's first point gets a dot, and every later point of the block gets a
            // LineTo.
            surface.Dot(point->x, point->y, kMapBlack);
            pointIndex = 2;
        } else {
            surface.LineTo(point->x, point->y, kMapBlack);
        }
    }
    finish(context, path, reader, result);
    return result;
}

MapLayerResult PlotFile2(MapLayerContext& context, std::string_view path)
{
    MapLayerResult result;
    LayerFileReader reader;
    if (!openLayer(context, path, reader, result)) return result;
    MapSurface& surface = context.surface;
    surface.SetLineWidth(1);

    bool firstPoint = true;
    LayerFileReader::Line line;
    while (reader.ReadLine(line)) {
        if (line.tooLong) continue;
        if (line.text.substr(0, kOutlineHeader.size()) == kOutlineHeader) {
            // Splitting after the marker puts the bounds at fields 0 to 3 and the offset at field
            // 4, one place below PlotFile's layout.
            const std::vector<std::string_view> fields = splitFields(line.text.substr(kOutlineHeader.size()), '\t');
            // Reset at every header, skipped or not, so no block continues the previous one's
            // line.
            firstPoint = true;
            if (fields.size() >= 5 && outsideView(context.view, fields[0], fields[1], fields[2], fields[3])) {
                if (!skipBlock(context, path, reader, line, fields[4], result)) break;
                continue;
            }
            ++result.blocks;
            continue;
        }
        const std::optional<MapPoint> point = pointOf(line.text, '\t');
        if (!point) continue;
        if (firstPoint) {
            surface.Dot(point->x, point->y, kMapBlack);
            firstPoint = false;
        } else {
            surface.LineTo(point->x, point->y, kMapBlack);
        }
    }
    surface.SetLineWidth(1);
    finish(context, path, reader, result);
    return result;
}

MapLayerResult PlotFileType3(MapLayerContext& context, std::string_view path)
{
    MapLayerResult result;
    LayerFileReader reader;
    if (!openLayer(context, path, reader, result)) return result;
    MapSurface& surface = context.surface;

    char record[kLineRecordSize];
    // Records are read until a short read, so a partial record at the end is ignored.
    while (reader.Read(record, kLineRecordSize) == kLineRecordSize) {
        const auto [code, latitude, longitude] = DecodeLineRecord(record);
        // A zero latitude or longitude counts the record as skipped.
        if (latitude == 0 || longitude == 0) {
            ++result.skipped;
            continue;
        }
        // 2400 minutes of latitude gives 40 degrees, so y is 130.
        const double x = longitude / kMinutesPerDegree + 180;
        const double y = latitude / kMinutesPerDegree + 90;
        // A code above kStateLineStart starts a new line with a dot and counts as a block; any
        // other code continues the line.
        if (code > kStateLineStart) {
            surface.Dot(x, y, kMapLightGrey);
            ++result.blocks;
        } else {
            surface.LineTo(x, y, kMapLightGrey);
        }
    }
    finish(context, path, reader, result);
    return result;
}

std::optional<MapLayerResult> PlotCountries(MapLayerContext& context)
{
    const double span = context.view.LonSpan;
    MapSurface& surface = context.surface;
    // The destination label takes this font name at every view, the whole
    // world included, where nothing else of the pass is done.
    if (!(span <= 180)) {
        MapFont font = surface.CurrentFont();
        font.name = "Courier New";
        surface.SetFont(font);
        return std::nullopt;
    }
    // Names are added at spans of 50 degrees or less; the font is 10 point at 20 or less and 8
    // otherwise.
    const bool withName = span <= 50;
    setFontKeepingWeight(surface, "Courier New", span <= 20 ? 10 : 8);
    surface.SetTextColour(kMapCyan);

    // The path is built from DatabaseDrive with backslashes and then resolved through the drive
    // map in openLayer.
    const std::string path = context.session.lookup.DatabaseDrive + "\\ham0\\gcmcountrys";
    MapLayerResult result;
    LayerFileReader reader;
    // A missing file still returns a result, marked missing, whereas the whole-world case above
    // returns nothing.
    if (!openLayer(context, path, reader, result)) return result;

    std::string lat;
    std::string lon;
    std::string rest;
    LayerFileReader::Line line;
    while (reader.ReadLine(line)) {
        // Unlike the outline layers, this layer counts lines that are too long as skipped.
        if (line.tooLong) {
            ++result.skipped;
            continue;
        }
        ParseCountryInfo(line.text, lat, lon, rest);
        const double x = platform::LeadingNumber(lon) + 180;
        const double y = platform::LeadingNumber(lat) + 90;
        // A line without "$" or "%" leaves lat or lon empty and is skipped.
        if (lat.empty() || lon.empty() || !std::isfinite(x) || !std::isfinite(y)) {
            ++result.skipped;
            continue;
        }
        const std::string_view leading = rest;
        // The label is the first six characters, trimmed. With names, a space and the trimmed text
        // from character 12 on are added, so characters 6 to 11 are never shown.
        std::string label(platform::TrimBlanks(leading.substr(0, 6)));
        if (withName) {
            label += ' ';
            if (leading.size() > 12) label += platform::TrimBlanks(leading.substr(12));
        }
        surface.SetLineWidth(2);
        surface.Dot(x, y, kMapRed);
        surface.SetLineWidth(1);
        surface.Text(x, y, label);
        ++result.blocks;
    }
    finish(context, path, reader, result);
    return result;
}

// Copies each character into whichever string the last marker chose. Text before any marker goes
// to rest; '[', '!', '@' and '#' switch to a discarded string; '$' switches to lat and '%' to lon;
// ']' is dropped. For example, "ABC$12.5%-30" gives rest "ABC", lat "12.5" and lon "-30".
void ParseCountryInfo(std::string_view line, std::string& lat, std::string& lon, std::string& rest)
{
    lat.clear();
    lon.clear();
    rest.clear();
    // The line's own code, zones and continent: read past, never kept.
    std::string unused;
    std::string* target = &rest;
    for (char c : line) {
        switch (c) {
        case '[':
        case '!':
        case '@':
        case '#':
            // Clearing keeps the discarded text from growing over a long line.
            unused.clear();
            target = &unused;
            break;
        case '$': target = &lat; break;
        case '%': target = &lon; break;
        case ']': break;
        default: target->push_back(c); break;
        }
    }
}

// The name is everything before the first "(", the latitude runs up to the first comma after it,
// and the longitude is the rest less its last character. "Paris (48.86,2.35)" gives the name
// "Paris " with its space, "48.86" and "2.35".
std::optional<CapitalLine> SplitCapitalLine(std::string_view line)
{
    const std::size_t open = line.find('(');
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t comma = line.find(',', open + 1);
    if (comma == std::string_view::npos) return std::nullopt;
    CapitalLine capital;
    capital.name.assign(line.substr(0, open));
    capital.latitude.assign(line.substr(open + 1, comma - open - 1));
    std::string_view longitude = line.substr(comma + 1);
    // An empty longitude stays empty.
    if (!longitude.empty()) longitude.remove_suffix(1);
    capital.longitude.assign(longitude);
    return capital;
}

}  // namespace wexonda
