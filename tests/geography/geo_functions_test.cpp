// Geography functions: the documented examples as exact texts, the degenerate
// positions, and great-circle results measured against GeographicLib on a
// sphere whose unit is the nautical mile.
#include "wexonda/geography/geo_functions.h"

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/number_text.h"

namespace {

using namespace wexonda;
using platform::FormatNumber;

const double kTruePi = 4.0 * std::atan(1.0);

// Difference of two directions in degrees, folded into 0..180.
double angleDifference(double a, double b)
{
    double diff = std::fmod(std::fabs(a - b), 360.0);
    return diff > 180 ? 360 - diff : diff;
}

TEST(GeoFunctions, DocumentedPathExample)
{
    // Washington to London.
    double heading = BeamHeading(38.9, -77.0, 51.5, -0.1);
    EXPECT_EQ(FormatNumber(heading, "###.000"), "49.357");
    EXPECT_EQ(FormatNumber(GreatCircleDistance(38.9, -77.0, 51.5, -0.1), "####.0"), "3182.4");
    EXPECT_EQ(FormatNumber(BeamHeadingRadians(38.9, -77.0, 51.5, -0.1) * 180 / kTruePi, "###.000"), "49.357");

    double lat = PathPointLat(38.9, -77.0, 51.5, -0.1, 500, false);
    double lon = PathPointLon(38.9, -77.0, 51.5, -0.1, 500, false);
    EXPECT_EQ(FormatLatitude(lat), "44.011 N");
    // 68.20449 west: "near 68.205", and three decimals show 68.204.
    EXPECT_NEAR(lon, -68.205, 0.001);
    EXPECT_EQ(FormatLongitude(lon), "68.204 W");

    // The whole way along the short path arrives at London; the long path
    // leaves on the reverse heading.
    double total = GreatCircleDistance(38.9, -77.0, 51.5, -0.1);
    EXPECT_NEAR(PathPointLat(38.9, -77.0, 51.5, -0.1, total, false), 51.5, 1e-9);
    EXPECT_NEAR(PathPointLon(38.9, -77.0, 51.5, -0.1, total, false), -0.1, 1e-9);
    EXPECT_NEAR(PathPointLat(38.9, -77.0, 51.5, -0.1, 21600 - total, true), 51.5, 1e-9);
    EXPECT_NEAR(PathPointLon(38.9, -77.0, 51.5, -0.1, 21600 - total, true), -0.1, 1e-9);
}

TEST(GeoFunctions, ReverseHeading)
{
    EXPECT_NEAR(ReverseHeading(200.7), 20.7, 1e-12);
    EXPECT_EQ(ReverseHeading(180), 360);
    EXPECT_EQ(ReverseHeading(90), 270);
    EXPECT_EQ(ReverseHeading(0), 180);
    EXPECT_EQ(ReverseHeading(360), 180);
}

TEST(GeoFunctions, GridSquare)
{
    struct Case {
        double lat, lon;
        const char* square;
    };
    const Case cases[] = {
        {38.9, -77.0, "FM18mv"},
        {-90, -180, "AA00aa"},
        {51.5, -0.1, "IO91wm"},
        {-33.9, 151.2, "QF56oc"},
        {0, 0, "JJ00aa"},          // a border point belongs to the square above and east
        {89.9999, 179.9999, "RR99xx"},
        {90, 0, ""},
        {0, 180, ""},
        {-90.1, 0, ""},
        {0, -180.1, ""},
        {std::numeric_limits<double>::quiet_NaN(), 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GridSquare(c.lat, c.lon), c.square) << c.lat << " " << c.lon;
    }
}

TEST(GeoFunctions, CoordinateTexts)
{
    EXPECT_EQ(FormatLongitude(0), ".000 E");
    EXPECT_EQ(FormatLatitude(-0.25), ".250 S");
    EXPECT_EQ(FormatLatitude(0.5), ".500 N");
    EXPECT_EQ(FormatLatitude(38.9), "38.900 N");
    EXPECT_EQ(FormatLatitude(-0.0), ".000 N");
    EXPECT_EQ(FormatLatitude(-0.0001), ".000 S");  // the sign of the number decides, not the rounded text
    EXPECT_EQ(FormatLongitude(-77.0364), "77.036 W");
    EXPECT_EQ(FormatLongitude(-77.0365), "77.037 W");  // half away from zero
    EXPECT_EQ(FormatLongitude(179.9996), "180.000 E");
    EXPECT_EQ(FormatLongitude(151.2), "151.200 E");
}

TEST(GeoFunctions, DecimalToDMS)
{
    struct Case {
        const char* text;
        bool isLatitude;
        const char* dms;
    };
    const Case cases[] = {
        {"38.5", true, "38d 30' N"},
        {"-77.0364", false, "77d 2' 11\" W"},
        {"38", true, "38d N"},
        {"-0.5", true, "0d 30' S"},
        {"-77", false, "77d W"},
        {"151.2", false, "151d 12' E"},
        {".5", true, "0d 30' N"},
        {" .5", true, "0d 30' N"},
        {"-.5", false, "0d 30' W"},
        {" -12.25", true, "12d 15' S"},
        {"38.0", true, "38d 0' N"},
        // 0.999 * 60 is 59.94 only at 15 digits; seconds truncate, 56.4 -> 56.
        {"10.999", true, "10d 59' 56\" N"},
        {"45.123456", false, "45d 7' 24\" E"},
        // Odd texts follow the same rules: the fraction's leading number.
        {"12.x", true, "12d 0' N"},
        {"", false, "0d E"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecimalToDMS(c.text, c.isLatitude), c.dms) << '"' << c.text << '"';
    }
}

TEST(GeoFunctions, ArcFunctions)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ArcSin(1), 2 * std::atan(1.0));
    EXPECT_EQ(ArcSin(-1), -2 * std::atan(1.0));
    EXPECT_EQ(ArcCos(1), 0);
    EXPECT_EQ(ArcCos(-1), 4 * std::atan(1.0));
    // Rounding just outside the domain is taken as the border value.
    EXPECT_EQ(ArcCos(1.0000000000000002), 0);
    EXPECT_EQ(ArcCos(-1.0000000000000002), 4 * std::atan(1.0));
    EXPECT_EQ(ArcSin(1.0000000000000002), 2 * std::atan(1.0));
    EXPECT_EQ(ArcSin(nan), 0);
    EXPECT_EQ(ArcCos(nan), 0);
    for (double x = -0.999; x < 1; x += 0.037) {
        EXPECT_NEAR(ArcSin(x), std::asin(x), 1e-14) << x;
        EXPECT_NEAR(ArcCos(x), std::acos(x), 1e-14) << x;
    }

    // ArcTan2 is the usual angle less a quarter turn, modulo a full turn.
    const double values[] = {-3, -1, -0.25, 0, 0.25, 1, 3};
    for (double y : values) {
        for (double x : values) {
            double expected = std::atan2(y, x == 0 ? 1e-9 : x) - kTruePi / 2;
            double diff = std::remainder(ArcTan2(y, x) - expected, 2 * kTruePi);
            EXPECT_NEAR(diff, 0, 1e-14) << y << " " << x;
        }
    }

    EXPECT_NEAR(DegToRad(180), 3.14159265358979, 1e-15);
    EXPECT_NEAR(RealMod(7, 3), 1, 1e-15);
    EXPECT_NEAR(RealMod(-1, 3), 2, 1e-15);
    EXPECT_NEAR(RealMod(-7, 3), 2, 1e-15);
}

// Identical points, a pole and antipodes have no defined course; the
// functions give course 0 and finite values throughout.
TEST(GeoFunctions, DegeneratePositionsGiveFiniteDocumentedValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double lat1, lon1, lat2, lon2;
        double distance;  // nautical miles
    };
    const Case cases[] = {
        {38.9, -77.0, 38.9, -77.0, 0},        // identical points
        {0, 0, 0, 0, 0},
        {90, 0, 90, 0, 0},
        {90, 0, 40, -77, 3000},               // start at the north pole
        {-90, 45, 10, 100, 6000},             // start at the south pole
        {90, 0, -90, 0, 10800},               // pole to pole
        {38.9, -77.0, -38.9, 103.0, 10800},   // antipodes
        {0, 10, 0, -170, 10800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lat1 << "," << c.lon1 << " -> " << c.lat2 << "," << c.lon2);
        // Near 0 and π the cosine formula resolves about 0.00005 miles.
        EXPECT_NEAR(GreatCircleDistance(c.lat1, c.lon1, c.lat2, c.lon2), c.distance, 1e-4);
        EXPECT_EQ(BeamHeading(c.lat1, c.lon1, c.lat2, c.lon2), 0);
        EXPECT_EQ(BeamHeadingRadians(c.lat1, c.lon1, c.lat2, c.lon2), 0);
        for (bool longPath : {false, true}) {
            EXPECT_TRUE(std::isfinite(PathPointLat(c.lat1, c.lon1, c.lat2, c.lon2, 600, longPath)));
            EXPECT_TRUE(std::isfinite(PathPointLon(c.lat1, c.lon1, c.lat2, c.lon2, 600, longPath)));
        }
    }
    // A point and itself are exactly 0 apart, wherever it lies.
    for (double lat = -89.95; lat < 90; lat += 0.1) {
        EXPECT_EQ(GreatCircleDistance(lat, -77.0364, lat, -77.0364), 0) << lat;
    }

    // Course 0 means a path point from identical points lies due north, the
    // long path due south.
    EXPECT_NEAR(PathPointLat(10, 20, 10, 20, 60, false), 11, 1e-9);
    EXPECT_NEAR(PathPointLon(10, 20, 10, 20, 60, false), 20, 1e-9);
    EXPECT_NEAR(PathPointLat(10, 20, 10, 20, 60, true), 9, 1e-9);

    // Non-finite input never becomes a NaN distance or heading.
    EXPECT_EQ(GreatCircleDistance(nan, 0, 10, 10), 0);
    EXPECT_EQ(BeamHeading(nan, 0, 10, 10), 0);
    EXPECT_EQ(BeamHeading(10, 0, std::numeric_limits<double>::infinity(), 10), 0);
    EXPECT_EQ(platform::FormatNumber(BeamHeading(nan, nan, nan, nan), "###.0"), ".0");
}

// Random positions spread evenly over the sphere, from a fixed seed.
class RandomPositions {
public:
    double Uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    double Latitude() { return std::asin(2 * Uniform() - 1) * 180 / kTruePi; }
    double Longitude() { return 360 * Uniform() - 180; }

private:
    std::mt19937_64 engine_{20240601};
};

struct Pair {
    double lat1, lon1, lat2, lon2;
};

// Pairs uniform over the sphere, plus short arcs (down to 1E-4 degrees) and
// nearly antipodal ones that uniform pairs seldom give.
std::vector<Pair> OraclePairs(const GeographicLib::Geodesic& sphere)
{
    RandomPositions random;
    std::vector<Pair> pairs;
    for (int i = 0; i < 3000; ++i) {
        pairs.push_back({random.Latitude(), random.Longitude(), random.Latitude(), random.Longitude()});
    }
    for (int i = 0; i < 1500; ++i) {
        double lat1 = random.Latitude();
        double lon1 = random.Longitude();
        double azimuth = 360 * random.Uniform() - 180;
        double arc = i % 3 == 2 ? 179 + 0.9 * random.Uniform()             // 179 .. 179.9
                                : std::pow(10.0, -4 + 4 * random.Uniform());  // 1E-4 .. 1
        double lat2 = 0;
        double lon2 = 0;
        sphere.ArcDirect(lat1, lon1, azimuth, arc, lat2, lon2);
        pairs.push_back({lat1, lon1, lat2, lon2});
    }
    return pairs;
}

TEST(GeoFunctions, AgreeWithGeographicLibOnASphere)
{
    // A sphere on which one minute of arc is one unit: the nautical mile.
    const GeographicLib::Geodesic sphere(10800 / kTruePi, 0);
    int compared = 0;
    int headingsCompared = 0;
    for (const Pair& p : OraclePairs(sphere)) {
        SCOPED_TRACE(::testing::Message() << std::setprecision(17) << p.lat1 << "," << p.lon1 << " -> " << p.lat2
                                          << "," << p.lon2);
        double s12 = 0;
        double azi1 = 0;
        double azi2 = 0;
        double arc = sphere.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, s12, azi1, azi2);
        ++compared;

        double distance = GreatCircleDistance(p.lat1, p.lon1, p.lat2, p.lon2);
        double distanceTolerance = arc >= 0.01 && arc <= 179.9 ? 1e-9 : 1e-6;
        ASSERT_NEAR(distance / 60, arc, distanceTolerance);

        // Below 0.01 degrees the cosine formula has too few digits left to
        // give a direction.
        if (arc < 0.01) continue;
        ++headingsCompared;
        double heading = BeamHeading(p.lat1, p.lon1, p.lat2, p.lon2);
        ASSERT_GE(heading, 0);
        ASSERT_LE(heading, 360);
        ASSERT_LE(angleDifference(heading, azi1), arc < 1 ? 1e-3 : 1e-5);
        EXPECT_NEAR(angleDifference(ReverseHeading(heading), azi1 + 180), 0, arc < 1 ? 1e-3 : 1e-5);

        // Points along the short path and along the long way round.
        for (bool longPath : {false, true}) {
            double along = longPath ? 21600 * (0.05 + 0.9 * (p.lat2 + 90) / 180) : s12 * std::fabs(p.lon2) / 180;
            double expectedLat = 0;
            double expectedLon = 0;
            sphere.Direct(p.lat1, p.lon1, longPath ? azi1 + 180 : azi1, along, expectedLat, expectedLon);
            double lat = PathPointLat(p.lat1, p.lon1, p.lat2, p.lon2, along, longPath);
            double lon = PathPointLon(p.lat1, p.lon1, p.lat2, p.lon2, along, longPath);
            ASSERT_GE(lon, -180);
            ASSERT_LE(lon, 180);
            ASSERT_NEAR(lat, expectedLat, 1e-5) << (longPath ? "long path " : "short path ") << along;
            if (std::fabs(expectedLat) < 89.9) {
                ASSERT_LE(angleDifference(lon, expectedLon), 1e-5) << (longPath ? "long path " : "short path ")
                                                                   << along;
            } else {
                // Near a pole the longitude says little; the point must be.
                double gap = sphere.Inverse(lat, lon, expectedLat, expectedLon, s12);
                ASSERT_LE(gap, 1e-5);
            }
        }
    }
    EXPECT_EQ(compared, 4500);
    EXPECT_GT(headingsCompared, 4000);
}

}  // namespace
