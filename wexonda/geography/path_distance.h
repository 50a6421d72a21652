// The arithmetic the record display, the world map and the heading chart
// share: home captions as signed number texts, and the short- and long-path
// distances in whole miles or kilometres.
#pragma once

#include <string>

namespace wexonda {

// A home caption such as "12.5 S" as a signed number text ("-12.5"): a "-"
// in front when it ends in the negative hemisphere's letter, then cut at its
// first blank.
std::string signedCaption(std::string caption, char negativeHemisphere);

struct PathDistances {
    double nautical = 0;      // short path, nautical miles
    double longNautical = 0;  // 21600 - nautical
    double miles = 0;         // whole statute miles of the short path
    double kilometres = 0;    // taken from the whole miles
    double longMiles = 0;     // 24900 - miles
    double longKilometres = 0;
};

PathDistances DistancesOf(double nautical);

// "1150 miles" or, with kilometres, "1851 km." (pattern "######").
std::string DistanceText(double miles, double kilometres, bool inKilometres);

}  // namespace wexonda
