// The map's view arithmetic: pans, zooms, recentring, the buttons and the
// zoom read-out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/map_view_of.h"
#include "wexonda/worldmap/map_view.h"

namespace wexonda {
namespace {

using testing_support::MapViewOf;

// The spans are tied together: LatSpan is half of LonSpan, RightLon is LeftLon + LonSpan, and
// BottomLat is TopLat - LonSpan / 2. For example, (-90, 45, 90) gives right 0 and bottom 0.
void expectView(const MapView& v, double left, double top, double lonSpan)
{
    EXPECT_DOUBLE_EQ(v.LeftLon, left);
    EXPECT_DOUBLE_EQ(v.TopLat, top);
    EXPECT_DOUBLE_EQ(v.LonSpan, lonSpan);
    EXPECT_DOUBLE_EQ(v.LatSpan, lonSpan / 2);
    EXPECT_DOUBLE_EQ(v.RightLon, left + lonSpan);
    EXPECT_DOUBLE_EQ(v.BottomLat, top - lonSpan / 2);
}

TEST(MapUnits, ConvertBothWays)
{
    // Latitude is shifted by 90 and longitude by 180. For example, 38.5 gives 128.5, and 180 gives
    // 360. These values are exact in double, so EXPECT_EQ is enough.
    EXPECT_EQ(lat2y(-90), 0);
    EXPECT_EQ(lat2y(38.5), 128.5);
    EXPECT_EQ(lon2x(-180), 0);
    EXPECT_EQ(lon2x(180), 360);
    EXPECT_EQ(x2Lon(lon2x(-77.25)), -77.25);
    EXPECT_EQ(y2Lat(lat2y(12.5)), 12.5);
}

TEST(MapView, ZoomInFromTheWholeWorldCentresOnZero)
{
    MapState map;
    // The whole world (-180, 90, 360) halves to a span of 180 around the centre (0, 0): left is 0
    // - 90 = -90 and top is 0 + 45 = 45.
    ZoomIn(map);
    expectView(map.view, -90, 45, 180);
    EXPECT_EQ(map.LabelZoomPercent, "50%");
}

TEST(MapView, ZoomOutFromAnyHalfWorldGivesTheWholeWorld)
{
    // Doubling any 180-wide view gives 360, which leaves no room to move, so the view is always
    // held at (-180, 90).
    for (double left : {-180.0, -100.0, -37.5, 0.0}) {
        for (double top : {90.0, 40.0, 0.0}) {
            MapState map;
            map.view = MapViewOf(left, top, 180);
            ZoomOut(map);
            SCOPED_TRACE(std::to_string(left) + " " + std::to_string(top));
            expectView(map.view, -180, 90, 360);
            EXPECT_FALSE(ToggleButtons(map.view).CommandZoomMinus);
            EXPECT_EQ(map.LabelZoomPercent, "100%");
        }
    }
}

TEST(MapView, RecenterKeepsTheViewInsideTheWorld)
{
    struct Case {
        const char* lat;
        const char* lon;
        double lonSpan;
        double left, top;
    };
    // Worked cases. For 38.5 and -77.25 at span 45, left is -77.25 - 22.5 = -99.75 and top is 38.5
    // + 11.25 = 49.75. For 89 and 179 at span 90, left would be 134 with the right edge at 224, so
    // it is held at 180 - 90 = 90, and top is held at 90. For -89 and -179, the bottom would fall
    // below -90, so top is -90 + 22.5 = -67.5.
    const std::vector<Case> cases = {
        {"89", "179", 90, 90, 90},        // flush against the north-east corner
        {"abc", "abc", 90, -45, 22.5},    // no number: latitude 0, longitude 0
        {"38.5 N", "-77.25", 45, -99.75, 49.75},
        {"-89", "-179", 45, -180, -67.5},  // flush against the south-west corner
        {"1e400", "-1e400", 90, -180, 90},  // out of range: held at the edges
    };
    for (const Case& c : cases) {
        MapView v = MapViewOf(-180, 90, c.lonSpan);
        RecenterMap(v, c.lat, c.lon);
        SCOPED_TRACE(std::string(c.lat) + " " + c.lon);
        expectView(v, c.left, c.top, c.lonSpan);
    }
}

TEST(MapView, PansMoveAQuarterAndStopAtTheEdges)
{
    struct Case {
        void (*pan)(MapView&);
        double left, top, lonSpan;
        double newLeft, newTop;
    };
    // A pan moves by a quarter of the span: east or west by LonSpan / 4 (90 gives 22.5), north or
    // south by LatSpan / 4 (45 gives 11.25). PanWest from -170 would reach -192.5 and is held at
    // -180.
    const std::vector<Case> cases = {
        {PanNorth, -90, 45, 90, -90, 56.25},
        {PanSouth, -90, 45, 90, -90, 33.75},
        {PanEast, -90, 45, 90, -67.5, 45},
        {PanWest, -90, 45, 90, -112.5, 45},
        {PanNorth, -90, 90, 90, -90, 90},     // at the top already
        {PanSouth, -90, -45, 90, -90, -45},   // at the bottom
        {PanEast, 90, 45, 90, 90, 45},        // at the date line
        {PanWest, -170, 45, 90, -180, 45},    // held at -180
    };
    for (const Case& c : cases) {
        MapView v = MapViewOf(c.left, c.top, c.lonSpan);
        c.pan(v);
        expectView(v, c.newLeft, c.newTop, c.lonSpan);
    }
}

TEST(MapView, ButtonZoomStopsAtFiveDegreesThePointZoomGoesOn)
{
    MapState map;
    int zooms = 0;
    // 360 halved six times is 360 / 64 = 5.625, the span at which the zoom-in button goes off.
    while (ToggleButtons(map.view).CommandZoomPlus) {
        ZoomIn(map);
        ++zooms;
    }
    EXPECT_EQ(zooms, 6);
    EXPECT_EQ(map.view.LonSpan, 5.625);
    EXPECT_EQ(map.LabelZoomPercent, "2%");
    // The clicked point is one degree inside the view's lower-left corner, so the centred zooms
    // that follow stay inside the world.
    const double x = lon2x(map.view.LeftLon + 1), y = lat2y(map.view.BottomLat + 1);
    PointZoom(map, x, y);
    EXPECT_EQ(map.view.LonSpan, 2.8125);
    EXPECT_EQ(map.LabelZoomPercent, "1%");
    PointZoom(map, x, y);
    EXPECT_EQ(map.view.LonSpan, 1.40625);
    // 1.40625 / 360 is about 0.39%, which rounds to 0, and the read-out then shows no digits at
    // all.
    EXPECT_EQ(map.LabelZoomPercent, "%");
}

TEST(MapView, PointZoomCentresOnTheClick)
{
    MapState map;
    // From the whole world, the span halves to 180 around the click: left is -77 - 90 = -167 and
    // top is 38 + 45 = 83. The second click at latitude 85 would put top at 107.5, so it is held
    // at 90.
    PointZoom(map, lon2x(-77), lat2y(38));
    expectView(map.view, -167, 83, 180);
    // Near the pole the view is held inside the world.
    PointZoom(map, lon2x(100), lat2y(85));
    expectView(map.view, 55, 90, 90);
}

TEST(MapView, PointZoomStopsWhereTheDoublesWouldLoseTheView)
{
    MapState map;
    // After 100 clicks the span stays at kPointZoomMinLonSpan and the edges remain strictly
    // ordered.
    for (int i = 0; i < 100; ++i) PointZoom(map, lon2x(179.999), lat2y(89.999));
    EXPECT_EQ(map.view.LonSpan, kPointZoomMinLonSpan);
    EXPECT_GT(map.view.RightLon, map.view.LeftLon);
    EXPECT_GT(map.view.TopLat, map.view.BottomLat);
    EXPECT_EQ(map.LabelZoomPercent, "%");
}

TEST(MapView, ZoomReadouts)
{
    // The percent is LonSpan / 360 rounded half up: 45 gives 12.5, shown as 13%, and 1.8 gives
    // 0.5, shown as 1%. A result of 0 prints just "%".
    const std::vector<std::pair<double, std::string>> cases = {
        {360, "100%"}, {180, "50%"}, {90, "25%"}, {45, "13%"}, {22.5, "6%"},
        {11.25, "3%"}, {5.625, "2%"}, {2.8125, "1%"}, {1.8, "1%"}, {1.40625, "%"},
    };
    for (const auto& [span, text] : cases) EXPECT_EQ(ZoomReadout(MapViewOf(-180, 90, span)), text) << span;
}

TEST(MapView, ButtonStates)
{
    struct Case {
        double left, top, lonSpan;
        MapButtons buttons;
    };
    // At the whole world only the last flag is on, and at span 90 every flag is on. (0, -84.375,
    // 11.25) has its bottom at -84.375 - 5.625 = -90. (174.375, 0, 5.625) has its right edge at
    // 180 and is at the button zoom limit.
    const std::vector<Case> cases = {
        {-180, 90, 360, {false, false, false, false, false, true}},
        {-90, 45, 90, {true, true, true, true, true, true}},
        {-180, 90, 180, {false, true, false, true, true, true}},
        {0, -84.375, 11.25, {true, false, true, true, true, true}},
        {174.375, 0, 5.625, {true, true, true, false, true, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToggleButtons(MapViewOf(c.left, c.top, c.lonSpan)), c.buttons) << c.left << " " << c.top;
    }
}

}  // namespace
}  // namespace wexonda
