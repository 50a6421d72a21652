// Geography on a sphere: great-circle distance (nautical miles), beam
// headings, points along a path, the Maidenhead grid square and the texts of
// latitudes and longitudes. Positions in decimal degrees, north and east
// positive.
#pragma once

#include <string>
#include <string_view>

namespace wexonda {

double DegToRad(double x);
double RealMod(double y, double x);
double ArcSin(double x);
double ArcCos(double x);
double ArcTan2(double y, double x);

double GreatCircleDistance(double lat1, double lon1, double lat2, double lon2);
double BeamHeading(double lat1, double lon1, double lat2, double lon2);
double BeamHeadingRadians(double lat1, double lon1, double lat2, double lon2);
double ReverseHeading(double heading);
double PathPointLat(double lat1, double lon1, double lat2, double lon2, double dist, bool longPath);
double PathPointLon(double lat1, double lon1, double lat2, double lon2, double dist, bool longPath);

std::string GridSquare(double lat, double lon);
std::string FormatLatitude(double lat);
std::string FormatLongitude(double lon);
std::string DecimalToDMS(std::string_view text, bool isLatitude);

}  // namespace wexonda
