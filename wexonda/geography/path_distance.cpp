// Short- and long-path distances and the home caption texts.
#include "wexonda/geography/path_distance.h"

#include <cmath>

#include "platform/number_text.h"

namespace wexonda {

std::string signedCaption(std::string caption, char negativeHemisphere)
{
    if (!caption.empty() && caption.back() == negativeHemisphere) caption.insert(0, 1, '-');
    std::size_t blank = caption.find(' ');
    if (blank != std::string::npos) caption.erase(blank);
    return caption;
}

PathDistances DistancesOf(double nautical)
{
    PathDistances d;
    d.nautical = nautical;
    d.longNautical = 21600 - nautical;
    // Whole statute miles first; kilometres are taken from the whole miles.
    d.miles = std::floor(nautical * 1.15);
    d.kilometres = d.miles * 1.6094;
    d.longMiles = 24900 - d.miles;
    d.longKilometres = d.longMiles * 1.6094;
    return d;
}

std::string DistanceText(double miles, double kilometres, bool inKilometres)
{
    if (inKilometres) return platform::FormatNumber(kilometres, "######") + " km.";
    return platform::FormatNumber(miles, "######") + " miles";
}

}  // namespace wexonda
