// World Data Bank II point files to the outline file format, and the check
// that reads an outline file back.
#include "tools/mkmap/outline_file.h"

#include <algorithm>
#include <cmath>

#include "platform/number_text.h"
#include "platform/text_lines.h"
#include "tools/mkmap/block_text.h"

namespace mkmap {

namespace {

// A record whose code is above this starts a new line, and a block break with it.
constexpr int kLineStart = 10;
constexpr std::string_view kHeader = "# -b";

struct Point {
    std::string lon;  // as written
    std::string lat;
};

// PNT coordinates are whole minutes of arc; for example, -7230 becomes -120.5 degrees before
// DegreesText formats it.
std::string degreesText(std::int16_t minutes)
{
    return DegreesText(minutes / 60.0);
}

// Appends one block at the end of file.
void appendBlock(std::string& file, const std::vector<Point>& points)
{
    // The bounds start at the infinities, so the first point sets all four. OutlineFile only calls
    // this with two or more points.
    double lonMin = HUGE_VAL, lonMax = -HUGE_VAL, latMin = HUGE_VAL, latMax = -HUGE_VAL;
    std::string body;
    for (const Point& point : points) {
        // The bounds come from the text as written, not from the minutes, so they equal what a
        // reader parses back from the point lines.
        const double lon = platform::LeadingNumber(point.lon);
        const double lat = platform::LeadingNumber(point.lat);
        lonMin = std::min(lonMin, lon);
        lonMax = std::max(lonMax, lon);
        latMin = std::min(latMin, lat);
        latMax = std::max(latMax, lat);
        body += point.lon;
        body += '\t';
        body += point.lat;
        body += "\r\n";
    }
    // The bounds are written like the points, so they hold them exactly.
    AppendBlock(file,
                std::string(kHeader) + " " + DegreesText(lonMin) + "\t" + DegreesText(lonMax) + "\t" +
                    DegreesText(latMin) + "\t" + DegreesText(latMax) + "\t",
                body);
}

}  // namespace

// Steps over whole 6-byte records only; the reserve is the count of whole records.
std::vector<PntRecord> ReadPnt(std::string_view bytes)
{
    std::vector<PntRecord> records;
    records.reserve(bytes.size() / wexonda::kLineRecordSize);
    for (std::size_t at = 0; at + wexonda::kLineRecordSize <= bytes.size(); at += wexonda::kLineRecordSize) {
        records.push_back(wexonda::DecodeLineRecord(bytes.data() + at));
    }
    return records;
}

// Writes code, latitude and longitude in that order, each as two bytes with the low byte first.
// For example, 300 (0x012C) gives 2C 01.
std::string PntBytes(const std::vector<PntRecord>& records)
{
    std::string bytes;
    bytes.reserve(records.size() * 6);
    for (const PntRecord& record : records) {
        for (std::int16_t value : {record.code, record.latitude, record.longitude}) {
            const auto bits = static_cast<std::uint16_t>(value);
            bytes.push_back(static_cast<char>(bits & 0xFF));
            bytes.push_back(static_cast<char>(bits >> 8));
        }
    }
    return bytes;
}

std::string OutlineFile(const std::vector<std::vector<PntRecord>>& sources, OutlineStats* stats)
{
    std::string file;
    OutlineStats counted;
    std::vector<Point> block;
    // Writes the open block only when it has at least two points, and empties it either way, so a
    // lone point is dropped and never counted.
    const auto flush = [&] {
        if (block.size() >= 2) {
            appendBlock(file, block);
            ++counted.blocks;
            counted.points += block.size();
        }
        block.clear();
    };
    for (const std::vector<PntRecord>& records : sources) {
        // lastLongitude restarts for each source, so the jump test never compares points from two
        // files. It is only read while a block is open.
        std::int16_t lastLongitude = 0;
        for (const PntRecord& record : records) {
            // A record with a zero coordinate is skipped entirely: it neither breaks the line nor
            // updates lastLongitude.
            if (record.latitude == 0 || record.longitude == 0) continue;
            Point point{degreesText(record.longitude), degreesText(record.latitude)};
            // The test splits on a start code or on a longitude jump above 10800 minutes (180
            // degrees). Going from 10790 to -10790 is a jump of 21580, so the new point opens a
            // fresh block instead of drawing a line across the map.
            if (record.code > kLineStart || (!block.empty() && std::abs(record.longitude - lastLongitude) > 180 * 60)) {
                flush();
            } else if (block.size() == kMaxBlockPoints) {
                Point last = block.back();
                flush();
                block.push_back(std::move(last));
            }
            block.push_back(std::move(point));
            lastLongitude = record.longitude;
        }
        // Each source closes its open line, so a line never runs from one source into the next.
        flush();
    }
    if (stats) *stats = counted;
    return file;
}

bool VerifyOutlineFile(std::string_view bytes, const OutlineStats& expected, std::string* error)
{
    OutlineStats found;
    // Header offsets are 1-based; expectedHeader holds the 0-based byte position.
    std::size_t expectedHeader = 0;  // where the next header must start
    std::size_t at = 0;
    double lonMin = 0, lonMax = 0, latMin = 0, latMax = 0;
    bool ok = true;
    std::string problem;
    platform::ForEachLine(bytes, [&](std::string_view line) {
        const std::size_t start = at;
        // Counts two bytes for each line end, matching the CR LF that the writer puts after every
        // line.
        at += line.size() + 2;
        if (line.substr(0, kHeader.size()) == kHeader) {
            if (start != expectedHeader) {
                problem = "a header at byte " + std::to_string(start + 1) + " that no offset names";
                // Only the first problem is kept; ok carries the verdict into the checks after the
                // walk.
                return ok = false;
            }
            std::vector<double> fields;
            std::string_view rest = line.substr(kHeader.size());
            // Splits the text after "# -b" at each tab; the fifth field is the offset after the
            // last tab.
            for (std::size_t tab; (tab = rest.find('\t')) != std::string_view::npos; rest.remove_prefix(tab + 1)) {
                fields.push_back(platform::LeadingNumber(rest.substr(0, tab)));
            }
            fields.push_back(platform::LeadingNumber(rest));
            if (fields.size() != 5) {
                problem = "a header at byte " + std::to_string(start + 1) + " without five fields";
                return ok = false;
            }
            lonMin = fields[0];
            lonMax = fields[1];
            latMin = fields[2];
            latMax = fields[3];
            // The offset must lie past its own header's 1-based start, so a header at byte 1 must
            // name 2 or more. The negated comparison also rejects a NaN.
            if (!(fields[4] > static_cast<double>(start + 1))) {
                problem = "a header at byte " + std::to_string(start + 1) + " whose offset does not lie after it";
                return ok = false;
            }
            expectedHeader = static_cast<std::size_t>(fields[4]) - 1;
            ++found.blocks;
            return true;
        }
        const std::size_t tab = line.find('\t');
        // A point line needs a tab, a header before it, and a start before the next header's
        // offset.
        if (tab == std::string_view::npos || found.blocks == 0 || start >= expectedHeader) {
            problem = "a line at byte " + std::to_string(start + 1) + " that is no point of a block";
            return ok = false;
        }
        const double lon = platform::LeadingNumber(line.substr(0, tab));
        const double lat = platform::LeadingNumber(line.substr(tab + 1));
        // Each point must lie inside its block's bounds and inside the world's range of ±180 and
        // ±90 degrees.
        if (lon < lonMin || lon > lonMax || lat < latMin || lat > latMax || lon < -180 || lon > 180 || lat < -90 ||
            lat > 90) {
            problem = "a point at byte " + std::to_string(start + 1) + " outside its block's bounds";
            return ok = false;
        }
        ++found.points;
        return true;
    });
    // After the last block, the offset must name the end of the file. A file with no blocks skips
    // this test and is left to the count comparison.
    if (ok && expectedHeader != bytes.size() && found.blocks > 0) {
        problem = "the last block's offset " + std::to_string(expectedHeader + 1) + " is not the end of the file";
        ok = false;
    }
    // Comparing against the writer's counts catches points or blocks that were dropped or added.
    if (ok && (found.blocks != expected.blocks || found.points != expected.points)) {
        problem = "read back " + std::to_string(found.blocks) + " blocks and " + std::to_string(found.points) +
                  " points instead of " + std::to_string(expected.blocks) + " and " + std::to_string(expected.points);
        ok = false;
    }
    if (!ok && error) *error = problem;
    return ok;
}

}  // namespace mkmap
