// Great-circle arithmetic on a sphere (the aviation formulas, with west-
// positive longitudes inside), the Maidenhead locator and coordinate texts.
#include "wexonda/geography/geo_functions.h"

#include <cmath>

#include "platform/number_text.h"
#include "platform/text.h"

namespace wexonda {

namespace {

// The program's own constants, kept as written so that results match to the
// last digit; the arc functions below use arctan-derived values instead.
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;

// Where the heading formula divides by sin d · cos φ1, these mark a factor
// that is zero but for rounding. The cosine formula resolves no arc below
// about 1.5E-8 radians (0.00005 nautical miles), near 0 or near π, so a
// smaller sin d means identical or antipodal points; at a pole the truncated
// constant leaves cos φ1 near 1.6E-15 instead of 0.
constexpr double kNoArc = 1e-7;
constexpr double kAtPole = 1e-12;

double halfPi() { return 2.0 * std::atan(1.0); }
double fullPi() { return 4.0 * std::atan(1.0); }

double sgn(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// The central angle between two points in radians, from the latitudes and the
// negated longitudes in radians.
double centralAngle(double phi1, double lambda1, double phi2, double lambda2)
{
    // sin² + cos² is not always 1 in doubles; a point and itself are 0 apart.
    if (phi1 == phi2 && lambda1 == lambda2) return 0;
    return ArcCos(std::sin(phi1) * std::sin(phi2) + std::cos(phi1) * std::cos(phi2) * std::cos(lambda1 - lambda2));
}

std::string withoutBlanks(std::string_view text)
{
    std::string result;
    for (char c : text) {
        if (c != ' ') result += c;
    }
    return result;
}

}  // namespace

double DegToRad(double x) { return x * kPi / 180; }

double RealMod(double y, double x)
{
    double result = y - x * std::floor(y / x);
    if (result < 0) result += x;
    return result;
}

// A NaN argument (from a non-finite position) gives 0 rather than spreading.
double ArcSin(double x)
{
    if (std::isnan(x)) return 0;
    if (x >= 1) return halfPi();
    if (x <= -1) return -halfPi();
    return std::atan(x / std::sqrt(1 - x * x));
}

double ArcCos(double x)
{
    if (std::isnan(x)) return 0;
    if (x >= 1) return 0;
    if (x <= -1) return fullPi();
    return std::atan(-x / std::sqrt(1 - x * x)) + halfPi();
}

double ArcTan2(double y, double x)
{
    if (x == 0) x = 1e-9;
    return (std::atan(std::fabs(y) / std::fabs(x)) * sgn(y) - halfPi()) * sgn(x);
}

double GreatCircleDistance(double lat1, double lon1, double lat2, double lon2)
{
    double d = centralAngle(DegToRad(lat1), DegToRad(-lon1), DegToRad(lat2), DegToRad(-lon2));
    return d * 180 * 60 / kPi;
}

// Identical points, antipodes and a start point at a pole have no defined
// initial course; they get course 0 (north) so that every caller sees a
// finite heading.
double BeamHeadingRadians(double lat1, double lon1, double lat2, double lon2)
{
    double phi1 = DegToRad(lat1);
    double phi2 = DegToRad(lat2);
    double lambda1 = DegToRad(-lon1);
    double lambda2 = DegToRad(-lon2);
    double d = centralAngle(phi1, lambda1, phi2, lambda2);
    double sinD = std::sin(d);
    double cosPhi1 = std::cos(phi1);
    // Also catches NaN.
    if (!(std::fabs(sinD) >= kNoArc && std::fabs(cosPhi1) >= kAtPole)) return 0;
    double quotient = (std::sin(phi2) - std::sin(phi1) * std::cos(d)) / (sinD * cosPhi1);
    if (!std::isfinite(quotient)) return 0;
    double c = ArcCos(quotient);
    if (std::sin(lambda2 - lambda1) < 0) return c;
    return kTwoPi - c;
}

double BeamHeading(double lat1, double lon1, double lat2, double lon2)
{
    return BeamHeadingRadians(lat1, lon1, lat2, lon2) * 180 / kPi;
}

double ReverseHeading(double heading)
{
    double reverse = heading + 180;
    if (reverse > 360) reverse -= 360;
    return reverse;
}

namespace {

// The path point as latitude and negated longitude, both in radians.
struct PathPoint {
    double phi;
    double lambda;
};

PathPoint pathPoint(double lat1, double lon1, double lat2, double lon2, double dist, bool longPath)
{
    double tc = BeamHeadingRadians(lat1, lon1, lat2, lon2);
    if (longPath) tc = DegToRad(ReverseHeading(tc * 180 / kPi));
    double d = dist * kPi / 10800;
    double phi1 = DegToRad(lat1);
    double lambda1 = DegToRad(-lon1);
    double phi = ArcSin(std::sin(phi1) * std::cos(d) + std::cos(phi1) * std::sin(d) * std::cos(tc));
    double dlambda = ArcTan2(std::sin(tc) * std::sin(d) * std::cos(phi1), std::cos(d) - std::sin(phi1) * std::sin(phi));
    double lambda = RealMod(lambda1 - dlambda + kPi, kTwoPi) - kPi;
    return {phi, lambda};
}

}  // namespace

double PathPointLat(double lat1, double lon1, double lat2, double lon2, double dist, bool longPath)
{
    return pathPoint(lat1, lon1, lat2, lon2, dist, longPath).phi * 180 / kPi;
}

// ArcTan2 is offset by a quarter turn; the 90 takes it back out.
double PathPointLon(double lat1, double lon1, double lat2, double lon2, double dist, bool longPath)
{
    double lon = -pathPoint(lat1, lon1, lat2, lon2, dist, longPath).lambda * 180 / kPi + 90;
    if (lon > 180) lon -= 360;
    return lon;
}

std::string GridSquare(double lat, double lon)
{
    // The nudge puts a point on a border into the square above and east.
    double x = lon + 0.000001;
    double y = lat + 0.000001;
    // Written so that NaN falls out as well.
    if (!(x >= -180 && x < 180 && y >= -90 && y < 90)) return "";
    x = x / 20 + 9;
    y = y / 10 + 9;
    std::string square;
    square += static_cast<char>('A' + static_cast<int>(std::floor(x)));
    square += static_cast<char>('A' + static_cast<int>(std::floor(y)));
    x = (x - std::floor(x)) * 10;
    y = (y - std::floor(y)) * 10;
    square += static_cast<char>('0' + static_cast<int>(std::floor(x)));
    square += static_cast<char>('0' + static_cast<int>(std::floor(y)));
    square += static_cast<char>('a' + static_cast<int>(std::floor((x - std::floor(x)) * 24)));
    square += static_cast<char>('a' + static_cast<int>(std::floor((y - std::floor(y)) * 24)));
    return square;
}

std::string FormatLatitude(double lat)
{
    if (platform::GeneralNumberText(lat).starts_with('-')) {
        return platform::FormatNumber(std::fabs(lat), "##.000") + " S";
    }
    return platform::FormatNumber(lat, "##.000") + " N";
}

std::string FormatLongitude(double lon)
{
    if (platform::GeneralNumberText(lon).starts_with('-')) {
        return platform::FormatNumber(std::fabs(lon), "###.000") + " W";
    }
    return platform::FormatNumber(lon, "###.000") + " E";
}

// Minutes and seconds are truncated. The minutes go through the general
// number text, whose 15 significant digits turn 0.0364 · 60 into 2.184 (not
// 2.18399...), so the seconds come out as the decimal text suggests.
std::string DecimalToDMS(std::string_view text, bool isLatitude)
{
    std::string degrees;
    std::string minutes;
    std::string seconds;
    std::size_t point = text.find('.');
    if (point == std::string_view::npos) {
        degrees = std::string(text);
    } else {
        degrees = std::string(text.substr(0, point));
        double m = platform::LeadingNumber(text.substr(point)) * 60;
        minutes = platform::GeneralNumberText(m);
        std::size_t minutesPoint = minutes.find('.');
        if (minutesPoint != std::string::npos) {
            double s = std::floor(platform::LeadingNumber(std::string_view(minutes).substr(minutesPoint)) * 60);
            seconds = platform::GeneralNumberText(s);
            minutes = platform::GeneralNumberText(std::floor(m));
        }
    }

    // ".5" and "-.5" have no degree digits.
    const std::string_view bareDegrees = platform::TrimBlanks(degrees);
    if (bareDegrees.empty() || bareDegrees == "-") degrees = "0";

    char hemisphere = isLatitude ? 'N' : 'E';
    if (platform::TrimLeadingBlanks(text).starts_with('-')) {
        hemisphere = isLatitude ? 'S' : 'W';
        std::size_t minus = degrees.find('-');
        if (minus != std::string::npos) degrees.erase(minus, 1);
    }

    std::string result = std::string(platform::TrimBlanks(degrees)) + "d";
    if (!minutes.empty()) result += " " + withoutBlanks(minutes) + "'";
    if (!seconds.empty()) result += " " + withoutBlanks(seconds) + "\"";
    result += ' ';
    result += hemisphere;
    return result;
}

}  // namespace wexonda
