// The synthetic county file "uscoun.dat": no public-domain package holds
// county outlines, so the contiguous United States are covered with
// half-degree cells whose corners are jittered, named "County nnnn".
//
// Each block: the header "C*County nnnn*LON1*LON2*LAT1*LAT2*NEXT" (NEXT
// the 1-based byte offset of the next header, the file's size plus one
// after the last), the name's anchor "LON LAT" at the cell's centre, then
// the closed outline, one "LON LAT" line per corner, all with CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace mkmap {

inline constexpr double kCountyCell = 0.5;

std::string SyntheticCounties(std::uint64_t seed, std::size_t* counties);

// Whether a point lies inside the rough outline of the contiguous United
// States the counties fill.
bool InContiguousUs(double lat, double lon);

}  // namespace mkmap
