// The country-marker file "gcmcountrys" and the capitals list
// "countrys.nam", one line per entity of a country table, so that a capital
// chosen on the map lies where a lookup without a position puts the
// station's country.
//
// gcmcountrys: the entity's primary prefix padded to six columns, twice,
// then the table line's name and sections from column 13 on (the position
// the entity's lines give most often). countrys.nam: the name, "(", the
// latitude, ",", the longitude, ")", sorted by name; "(", ")" and "," in a
// name become blanks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/mkdb/country_table.h"

namespace mkmap {

struct CountryMarkers {
    std::vector<std::string> markerLines;   // gcmcountrys
    std::vector<std::string> capitalLines;  // countrys.nam
};

// The primary prefix of an entity is the prefix whose two-letter code
// (mkdb::CountryCodeFor) is the entity's own; an entity without one gets
// the first of its shortest prefixes.
CountryMarkers MakeCountryMarkers(const mkdb::CountryTableBuild& table);

}  // namespace mkmap
