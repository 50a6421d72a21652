// Jittered half-degree cells over the contiguous United States.
#include "tools/mkmap/counties.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "tools/mkmap/block_text.h"

namespace mkmap {

namespace {

// A rough outline (longitude, latitude), clockwise from the north-west.
constexpr std::array<std::array<double, 2>, 24> kOutline = {{
    {-124.7, 48.4}, {-123.0, 49.0}, {-95.2, 49.0},  {-89.6, 48.0},  {-82.4, 45.3},  {-82.5, 42.0},
    {-79.0, 43.3},  {-75.0, 45.0},  {-71.5, 45.0},  {-69.2, 47.4},  {-67.0, 44.8},  {-70.0, 41.7},
    {-74.0, 40.5},  {-75.9, 36.9},  {-75.5, 35.2},  {-81.0, 31.5},  {-80.0, 27.0},  {-80.4, 25.2},
    {-82.7, 27.9},  {-84.3, 30.0},  {-89.6, 29.2},  {-97.2, 26.0},  {-106.5, 31.8}, {-117.1, 32.5},
}};
// The grid's bounding box: with kCountyCell 0.5 it spans 117 columns and 50 rows.
constexpr double kWest = -125.0;
constexpr double kEast = -66.5;
constexpr double kSouth = 24.5;
constexpr double kNorth = 49.5;
constexpr double kJitter = 0.12;  // degrees, at most, per corner

// A corner's offset in [-kJitter, kJitter], the same for every cell that
// shares the corner.
double jitter(std::uint64_t seed, long column, long row, int axis)
{
    // Column and row are mixed with fixed multipliers and then scrambled by shift-xor-multiply
    // rounds, so one (column, row, axis) always yields the same value while neighbouring corners
    // differ.
    std::uint64_t x = seed ^ (static_cast<std::uint64_t>(column) * 0x9E3779B97F4A7C15ULL) ^
                      (static_cast<std::uint64_t>(row) * 0xC2B2AE3D27D4EB4FULL) ^ static_cast<std::uint64_t>(axis + 1);
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDULL;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ULL;
    x ^= x >> 33;
    // The top 53 bits over 2^53 give [0, 1); doubled minus one, [-1, 1); scaled, at most kJitter
    // either way.
    return (static_cast<double>(x >> 11) / 9007199254740992.0 * 2 - 1) * kJitter;
}

}  // namespace

bool InContiguousUs(double lat, double lon)
{
    bool inside = false;
    // Even-odd ray casting: each outline edge that straddles lat and crosses it east of the point
    // toggles inside; j trails i so the last corner joins the first.
    for (std::size_t i = 0, j = kOutline.size() - 1; i < kOutline.size(); j = i++) {
        const double xi = kOutline[i][0], yi = kOutline[i][1];
        const double xj = kOutline[j][0], yj = kOutline[j][1];
        // The straddle test guards the division, since yi and yj differ whenever it passes.
        if ((yi > lat) != (yj > lat) && lon < (xj - xi) * (lat - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

std::string SyntheticCounties(std::uint64_t seed, std::size_t* counties)
{
    std::string file;
    std::size_t count = 0;
    // lround keeps 117 and 50 exact even if the quotient lands a hair below.
    const long columns = std::lround((kEast - kWest) / kCountyCell);
    const long rows = std::lround((kNorth - kSouth) / kCountyCell);
    // Rows run north to south and columns west to east, so blocks and county numbers follow
    // reading order.
    for (long row = rows - 1; row >= 0; --row) {
        for (long column = 0; column < columns; ++column) {
            const double west = kWest + column * kCountyCell;
            const double south = kSouth + row * kCountyCell;
            // A cell is kept only when its centre is inside the outline; border cells partly
            // outside still appear whole.
            if (!InContiguousUs(south + kCountyCell / 2, west + kCountyCell / 2)) continue;
            // Corners south-west, north-west, north-east, south-east, and
            // the first again to close the outline.
            const long cornerColumn[] = {column, column, column + 1, column + 1, column};
            const long cornerRow[] = {row, row + 1, row + 1, row, row};
            std::vector<std::array<double, 2>> corners;
            // The sentinels lie far outside any degree value, so the first corner sets all four
            // bounds.
            double lonMin = 1e9, lonMax = -1e9, latMin = 1e9, latMax = -1e9;
            for (int k = 0; k < 5; ++k) {
                // Jitter is keyed by the corner's grid indices, not by the cell, so adjacent cells
                // move a shared corner identically and leave no gaps or overlaps.
                const double lon = kWest + cornerColumn[k] * kCountyCell + jitter(seed, cornerColumn[k], cornerRow[k], 0);
                const double lat = kSouth + cornerRow[k] * kCountyCell + jitter(seed, cornerColumn[k], cornerRow[k], 1);
                corners.push_back({lon, lat});
                lonMin = std::fmin(lonMin, lon);
                lonMax = std::fmax(lonMax, lon);
                latMin = std::fmin(latMin, lat);
                latMax = std::fmax(latMax, lat);
            }
            // Counting before naming makes the first name County 0001.
            ++count;
            char name[32];
            std::snprintf(name, sizeof name, "County %04zu", count);
            // The anchor is the unjittered cell centre.
            std::string body = DegreesText(west + kCountyCell / 2) + " " + DegreesText(south + kCountyCell / 2) + "\r\n";
            for (const auto& corner : corners) body += DegreesText(corner[0]) + " " + DegreesText(corner[1]) + "\r\n";
            // The bounds come from the jittered corners, so they may reach up to kJitter past the
            // cell.
            const std::string head = "C*" + std::string(name) + "*" + DegreesText(lonMin) + "*" + DegreesText(lonMax) + "*" +
                                     DegreesText(latMin) + "*" + DegreesText(latMax) + "*";
            AppendBlock(file, head, body);
        }
    }
    // counties may be null when the caller wants only the text.
    if (counties) *counties = count;
    return file;
}

}  // namespace mkmap
