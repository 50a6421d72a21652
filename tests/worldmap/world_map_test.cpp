// The map's entry point as a recording of its drawing calls: destination,
// home, paths, heading and distance texts, the small map's dot, the load.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/number_text.h"
#include "tests/support/temp_dir.h"
#include "wexonda/geography/geo_functions.h"
#include "wexonda/geography/path_distance.h"
#include "wexonda/state/session.h"
#include "wexonda/worldmap/map_view.h"
#include "wexonda/worldmap/recording_surface.h"
#include "wexonda/worldmap/world_map.h"

namespace wexonda {
namespace {

// One recorded call of the small map's dot.
struct Icon {
    double lon, lat;
    std::uint32_t colour;
};

// Stands in for the main window's view and records each small-map dot, in order.
class IconView : public MainView {
public:
    void SetWorldMapIconDot(double lon, double lat, std::uint32_t colour) override
    {
        dots.push_back({lon, lat, colour});
    }
    std::vector<Icon> dots;
};

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Splits on runs of whitespace, so quoted text with spaces comes back as several words.
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

double number(const std::string& text)
{
    double v = 0;
    // If parsing fails, v keeps 0.
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Exact decimal text of a position, so the map reads back the same double.
std::string exact(double v)
{
    char buffer[40];
    // Seventeen significant digits are enough for any double to read back as the same value.
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

int count(const std::vector<std::string>& lines, const std::string& prefix, const std::string& suffix = "")
{
    int n = 0;
    for (const std::string& l : lines) {
        // Tests the prefix at position 0 only. An empty suffix matches every line that has the
        // prefix.
        if (l.rfind(prefix, 0) == 0 && l.size() >= suffix.size() &&
            l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
            ++n;
    }
    return n;
}

// The widest jump in longitude (map units) of any drawn line from the pen.
double widestSegment(const std::vector<std::string>& lines)
{
    double penX = 0, widest = 0;
    for (const std::string& l : lines) {
        const std::vector<std::string> w = words(l);
        if (w.empty()) continue;
        // A dot or move puts the pen at its x without drawing. A line is measured from the pen and
        // then moves it.
        if (w[0] == "dot" || w[0] == "move") penX = number(w[1]);
        if (w[0] == "line") {
            widest = std::max(widest, std::abs(number(w[1]) - penX));
            penX = number(w[1]);
        }
    }
    return widest;
}

std::vector<std::string> texts(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        if (l.rfind("text ", 0) != 0) continue;
        const std::size_t quote = l.find('"');
        // Assumes the line ends in a closing quote and drops it. For example, text 1 2 "AB" has
        // its quote at index 9 and size 13, giving substr(10, 2) = AB.
        out.push_back(l.substr(quote + 1, l.size() - quote - 2));
    }
    return out;
}

class WorldMapTest : public ::testing::Test {
protected:
    WorldMapTest()
    {
        // The drive makes the capitals list path C:\ham0\countrys.nam. The view records the
        // small-map dots, and the home is 40 N 75 W.
        S().lookup.DatabaseDrive = "C:";
        S().main.view = &icons;
        S().settings.Latitude = "40 N";
        S().settings.Longitude = "75 W";
    }

    Session& S() { return *ts.session; }

    // One UpdateMap; the lines it drew after its redraw (the picture, the
    // scale and, at the whole world, the marker pass's font name).
    std::vector<std::string> update(std::string lat, std::string lon, std::string label)
    {
        // Loading first means the load's own drawing is discarded below and not counted as part of
        // the update.
        map.EnsureLoaded();
        surface.TakeLines();
        map.UpdateMap(lat, lon, label);
        std::vector<std::string> lines = splitLines(surface.TakeLines());
        std::size_t after = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Keeps the position after the last scale line, so only the drawing after the final
            // redraw is returned.
            if (lines[i].rfind("scale ", 0) == 0) after = i + 1;
        }
        if (after < lines.size() && lines[after].rfind("font Courier New ", 0) == 0) ++after;
        return {lines.begin() + static_cast<long>(after), lines.end()};
    }

    testing_support::TestSession ts;
    IconView icons;
    RecordingSurface surface;
    WorldMap map{*ts.session, surface, [] { return 2026; }};
};

TEST_F(WorldMapTest, LoadShowsTheWholeWorldAndLogsAMissingCapitalsList)
{
    // A zoomed view set before loading must be replaced by the whole world.
    S().map.view.LonSpan = 90;  // the load sets the whole world whatever was there
    map.EnsureLoaded();
    EXPECT_TRUE(S().map.loaded);
    EXPECT_EQ(S().map.view, WholeWorldView());
    EXPECT_TRUE(S().map.countryItems.empty());
    // A missing list is logged with its full path and a CRLF line end.
    EXPECT_NE(ts.log.content.find("Could not find C:\\ham0\\countrys.nam\r\n"), std::string::npos);
    EXPECT_NE(surface.Lines().find("picture base 0 0 798 397"), std::string::npos);
    // With no list items there is nothing to select, so the selection is -1.
    map.SelectFirstCountry();
    EXPECT_EQ(S().map.countrySelection, -1);
}

TEST_F(WorldMapTest, LoadReadsTheCapitalsListThroughTheHook)
{
    testing_support::WriteFile(ts.Drive('C') / "ham0" / "countrys.nam",
                               "Zimbabwe (-17.83,31.05)\r\nUnited States (38.9,-77.0)\r\n");
    int windows = 0;
    // The load must call this hook exactly once.
    S().map.loadWindow = [&] { ++windows; };
    map.SelectFirstCountry();
    map.EnsureLoaded();
    EXPECT_EQ(windows, 1);
    // Each line of the file becomes an item after a leading blank item.
    EXPECT_EQ(S().map.countryItems,
              (std::vector<std::string>{"", "Zimbabwe (-17.83,31.05)", "United States (38.9,-77.0)"}));
    EXPECT_EQ(S().map.countrySelection, 0);
    EXPECT_EQ(ts.log.content.find("Could not find"), std::string::npos);
}

TEST_F(WorldMapTest, AnEmptyCapitalsListHoldsTheBlankItemAndIsLogged)
{
    // An empty file yields only the blank item and is logged just like a missing one.
    testing_support::WriteFile(ts.Drive('C') / "ham0" / "countrys.nam", "");
    map.EnsureLoaded();
    EXPECT_EQ(S().map.countryItems, (std::vector<std::string>{""}));
    EXPECT_NE(ts.log.content.find("Could not find C:\\ham0\\countrys.nam"), std::string::npos);
}

TEST_F(WorldMapTest, EdgeCases)
{
    const double hx = lon2x(-75), hy = lat2y(40);
    const std::string homeDot = "dot " + MapNumberText(hx) + ' ' + MapNumberText(hy) + " C00000";
    struct Case {
        const char* name;
        const char* lat;
        const char* lon;
        bool home;
        bool destinationMark;  // dot, label and the small map's dot
        bool paths;
    };
    // A zero latitude or longitude still draws the paths but no destination mark. A destination at
    // home draws the mark but no paths.
    const std::vector<Case> cases = {
        {"empty texts", "", "", true, false, false},
        {"latitude 0", "0", "10", true, false, true},
        {"longitude 0", "51.5", "0", true, false, true},
        {"destination at home", "40", "-75", true, true, false},
        {"no home", "51.5", "-0.1", false, true, false},
        {"ordinary", "51.5", "-0.1", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S().settings.Latitude = c.home ? "40 N" : "";
        S().settings.Longitude = c.home ? "75 W" : "";
        icons.dots.clear();
        const std::vector<std::string> lines = update(c.lat, c.lon, "W1AW");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "width 2");
        // Blue dots come from the destination mark or from path points, so either one suffices.
        EXPECT_EQ(count(lines, "dot ", " 0000FF") > 0, c.destinationMark || c.paths);
        EXPECT_EQ(icons.dots.size(), c.destinationMark ? 1u : 0u);
        EXPECT_EQ(count(lines, "text ", "\"W1AW\""), c.destinationMark ? 1 : 0);
        // The red home dot appears three times when paths are drawn and once when they are not.
        EXPECT_EQ(count(lines, homeDot), c.home ? (c.paths ? 3 : 1) : 0);
        EXPECT_EQ(count(lines, "line ") > 0, c.paths);
        EXPECT_EQ(texts(lines).size(), (c.destinationMark ? 1u : 0u) + (c.paths ? 2u : 0u));
    }
}

TEST_F(WorldMapTest, EmptyTextsDrawTheHomeDotOnly)
{
    const std::string hx = MapNumberText(lon2x(-75)), hy = MapNumberText(lat2y(40));
    const std::vector<std::string> lines = update("", "", "");
    // Red home dot at width 6, then a white width-2 dot on top of it, then the refresh. No blue
    // mark, label or path.
    EXPECT_EQ(lines, (std::vector<std::string>{"width 2", "textcolour C00000", "width 6",
                                               "dot " + hx + ' ' + hy + " C00000", "textcolour FFFFFF", "width 2",
                                               "dot " + hx + ' ' + hy + " FFFFFF", "refresh"}));
    EXPECT_EQ(S().map.LabelLat, "");
}

TEST_F(WorldMapTest, ShortPathOfAThousandMiles)
{
    // A destination just over 1000 nautical miles out, so the points fall
    // every 25 nautical miles from 0 to 1000.
    const double lat = PathPointLat(40, -75, 51.5, -0.1, 1000.001, false);
    const double lon = PathPointLon(40, -75, 51.5, -0.1, 1000.001, false);
    // The destination goes in as exact text so the map reads back the very doubles that were
    // computed.
    const std::vector<std::string> lines = update(exact(lat), exact(lon), "G1AA");

    // Forty segments between the 41 step points, plus the line to the end point.
    EXPECT_EQ(count(lines, "line ", " 00C000"), 41);
    std::size_t first = 0, last = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("line ", 0) != 0) continue;
        if (first == 0) first = i;
        last = i;
    }
    // The path starts from the red home dot, drawn just before at width 2.
    EXPECT_EQ(lines[first - 1], "width 2");
    EXPECT_EQ(lines[first - 2], "dot " + MapNumberText(lon2x(-75)) + ' ' + MapNumberText(lat2y(40)) + " C00000");
    EXPECT_EQ(lines[last], "line " + MapNumberText(lon2x(lon)) + ' ' + MapNumberText(lat2y(lat)) + " 00C000");
    // No single segment may jump more than 45 map units in x, which would mean a line across the
    // map.
    EXPECT_LE(widestSegment(lines), 45);

    const std::string heading = platform::FormatNumber(BeamHeading(40, -75, lat, lon), "###.0");
    const std::vector<std::string> shown = texts(lines);
    ASSERT_EQ(shown.size(), 3u);
    // Five spaces separate the label from the heading. 1000.001 nautical miles shows as 1150
    // miles.
    EXPECT_EQ(shown[1], "G1AA     Heading: " + heading + ", Distance: 1150 miles");
    EXPECT_EQ(shown[2], "\xA9 2026 Wexonda");
    // The white box behind the heading text, then the text in black.
    EXPECT_EQ(count(lines, "box ", " FFFFFF FFFFFF"), 1);
    EXPECT_EQ(count(lines, "font Arial 8 bold"), 1);
    EXPECT_EQ(count(lines, "font Arial 6 bold"), 1);
}

TEST_F(WorldMapTest, KilometresAndTheLongPath)
{
    // Switches distances to kilometres and adds the long path, with its own heading text and box.
    S().settings.CheckDisplayKilometers = 1;
    S().map.options.CheckDisplayLongPath = 1;
    const double lat = PathPointLat(40, -75, 51.5, -0.1, 1000.001, false);
    const double lon = PathPointLon(40, -75, 51.5, -0.1, 1000.001, false);
    const std::vector<std::string> lines = update(exact(lat), exact(lon), "G1AA");

    const double h = BeamHeading(40, -75, lat, lon);
    const std::vector<std::string> shown = texts(lines);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1], "G1AA     Heading: " + platform::FormatNumber(h, "###.0") + ", Distance: 1851 km.");
    EXPECT_EQ(shown[2], "Long Path Heading: " + platform::FormatNumber(ReverseHeading(h), "###.0") +
                            ", Long Path Distance: 38223 km.");
    // One white box sits behind each of the two heading texts.
    EXPECT_EQ(count(lines, "box ", " FFFFFF FFFFFF"), 2);
    // 20600 nautical miles of long path every 25: 825 points, a line from
    // each but the first and where the path jumps the date line, plus the
    // final one.
    EXPECT_GT(count(lines, "line ", " 0000FF"), 800);
    // At least one move shows where the long path jumps the date line instead of drawing across
    // the map.
    EXPECT_GE(count(lines, "move "), 1);
    EXPECT_LE(widestSegment(lines), 45);
    // The long-path text is red, after the black heading text.
    std::size_t red = 0;
    // Keeps the last switch to red (0x0000FF with red in the low byte), which must be followed at
    // once by the long-path text.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "textcolour 0000FF") red = i;
    }
    ASSERT_GT(red, 0u);
    EXPECT_EQ(lines[red + 1].rfind("text ", 0), 0u);
    EXPECT_NE(lines[red + 1].find("Long Path Heading: "), std::string::npos);
}

TEST_F(WorldMapTest, PathsOverTheDateLineNeverCrossTheMap)
{
    S().settings.Latitude = "35.7 N";
    S().settings.Longitude = "139.7 E";
    S().map.options.CheckDisplayLongPath = 1;
    // Honolulu from Tokyo, and a destination just over the date line.
    for (const auto& [lat, lon] : {std::pair{"21.3", "-157.8"}, std::pair{"40", "-179.9"}, std::pair{"-20", "179"}}) {
        SCOPED_TRACE(lon);
        const std::vector<std::string> lines = update(lat, lon, "X");
        EXPECT_GT(count(lines, "line "), 10);
        EXPECT_LE(widestSegment(lines), 45);
    }
}

TEST_F(WorldMapTest, TheLabelTurnsBoldOnlyAfterTheFirstHeadingText)
{
    // The font in effect when the destination label is written.
    auto labelFont = [](const std::vector<std::string>& lines, const std::string& label) {
        std::string font;
        for (const std::string& l : lines) {
            if (l.rfind("font ", 0) == 0) font = l;
            if (l.rfind("text ", 0) == 0 && l.find('"' + label + '"') != std::string::npos) return font;
        }
        return std::string("no label");
    };
    // Without a home no heading text is drawn: the weight stays regular, at
    // the whole world as at a closer view.
    S().settings.Latitude = "";
    S().settings.Longitude = "";
    EXPECT_EQ(labelFont(update("51.5", "-0.1", "G1AA"), "G1AA"), "font Courier New 8 regular");
    S().settings.Latitude = "40 N";
    S().settings.Longitude = "75 W";
    // The heading text comes after the label.
    EXPECT_EQ(labelFont(update("51.5", "-0.1", "G1AA"), "G1AA"), "font Courier New 8 regular");
    EXPECT_EQ(S().map.view.LonSpan, 360);
    // On the next update the bold set by the earlier heading text is still in effect when the
    // label is written, and stays so after zooming in.
    EXPECT_EQ(labelFont(update("48.9", "2.3", "F1AA"), "F1AA"), "font Courier New 8 bold");
    ZoomIn(S().map);
    EXPECT_EQ(labelFont(update("48.9", "2.3", "F1AA"), "F1AA"), "font Courier New 8 bold");
}

TEST_F(WorldMapTest, ClickedLocationLabelsTheHeadingText)
{
    // A leading space and a bare ".1" must still parse, and the label also prefixes the heading
    // text.
    const std::vector<std::string> shown = texts(update(" 51.5", "-.1", "(clicked location)"));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "(clicked location)");
    EXPECT_EQ(shown[1].rfind("(clicked location)     Heading: ", 0), 0u);
}

TEST_F(WorldMapTest, DestinationIsKeptForRedrawsAndClearedByEmptyTexts)
{
    update("51.5", "-0.1", "G1AA");
    EXPECT_EQ(S().map.view, WholeWorldView());
    // Zooming in from the whole world halves the span to 180.
    ZoomIn(S().map);
    std::string lat = "currentlat", lon, label;
    // UpdateMap takes the strings by reference. Here it fills them with the kept destination and
    // redraws without recentring.
    map.UpdateMap(lat, lon, label);
    EXPECT_EQ(lat, "51.5");
    EXPECT_EQ(lon, "-0.1");
    EXPECT_EQ(label, "G1AA");
    EXPECT_EQ(S().map.view.LonSpan, 180);  // the kept destination does not recentre
    // The redraw sends the small map the kept destination again, in blue.
    ASSERT_EQ(icons.dots.size(), 2u);
    EXPECT_EQ(icons.dots[1].lon, -0.1);
    EXPECT_EQ(icons.dots[1].lat, 51.5);
    EXPECT_EQ(icons.dots[1].colour, 0x0000FFu);

    lat.clear();
    lon.clear();
    label.clear();
    // All three empty clears the kept destination. The small map is not told, so it keeps showing
    // the old dot.
    map.UpdateMap(lat, lon, label);
    EXPECT_EQ(S().map.LabelLat, "");
    EXPECT_EQ(S().map.LabelLon, "");
    EXPECT_EQ(S().map.LabelCall, "");
    EXPECT_EQ(icons.dots.size(), 2u);  // the small map keeps its dot
}

TEST_F(WorldMapTest, ANewDestinationRecentresTheView)
{
    map.EnsureLoaded();
    ZoomIn(S().map);
    // Two zooms leave a span of 90 by 45.
    ZoomIn(S().map);
    update("38.9", "-77", "W3AA");
    // The view is centred on the destination: -77 - 45 = -122 and 38.9 + 22.5 = 61.4.
    EXPECT_DOUBLE_EQ(S().map.view.LeftLon, -77 - 45);
    EXPECT_DOUBLE_EQ(S().map.view.TopLat, 38.9 + 22.5);
}

TEST(PlotPath, PointsEveryStepAndTheEndPoint)
{
    RecordingSurface surface;
    const double lat = PathPointLat(40, -75, 51.5, -0.1, 1000, false);
    const double lon = PathPointLon(40, -75, 51.5, -0.1, 1000, false);
    // The dot puts the pen at the start, as the map does before it plots a path.
    surface.Dot(lon2x(-75), lat2y(40), 0xC00000);
    // Stepping from 0 to 1000 by 25 gives 41 points, 40 segments between them and one line to the
    // end point.
    PlotPath(surface, 40, -75, lat, lon, 0, 1000, 25, 0x00C000, false);
    const std::vector<std::string> lines = splitLines(surface.Lines());
    EXPECT_EQ(count(lines, "line "), 41);  // 40 between the 41 points, then the end point
    EXPECT_EQ(count(lines, "move "), 0);
    EXPECT_EQ(lines.back(), "line " + MapNumberText(lon2x(lon)) + ' ' + MapNumberText(lat2y(lat)) + " 00C000");
}

TEST(PlotPath, TheFinalSegmentJumpsTheDateLineToo)
{
    RecordingSurface surface;
    // The last point before the end lies short of the date line, the end
    // point beyond it.
    const double d = GreatCircleDistance(0.5, 170, 0.5, -179.9);
    surface.Dot(lon2x(170), lat2y(0.5), 0xC00000);
    // Stepping stops 60 nautical miles short, so the last step point lies before the date line and
    // the end point lies beyond it. The last call must then be a move, not a line.
    PlotPath(surface, 0.5, 170, 0.5, -179.9, 0, d - 60, 25, 0x00C000, false);
    const std::vector<std::string> lines = splitLines(surface.Lines());
    EXPECT_EQ(lines.back(), "move " + MapNumberText(lon2x(-179.9)) + ' ' + MapNumberText(lat2y(0.5)));
    EXPECT_LE(widestSegment(lines), 45);
}

TEST(PathDistances, MilesAndKilometres)
{
    struct Case {
        double nautical;
        const char* miles;
        const char* km;
        const char* longMiles;
    };
    const std::vector<Case> cases = {
        {1000, "1150 miles", "1851 km.", "23750 miles"},
        {100, "114 miles", "183 km.", "24786 miles"},  // 100 * 1.15 is just below 115
        {0.5, " miles", " km.", "24900 miles"},
    };
    for (const Case& c : cases) {
        const PathDistances d = DistancesOf(c.nautical);
        // The long path is what remains of 21600 nautical miles.
        EXPECT_EQ(d.longNautical, 21600 - c.nautical);
        EXPECT_EQ(DistanceText(d.miles, d.kilometres, false), c.miles);
        EXPECT_EQ(DistanceText(d.miles, d.kilometres, true), c.km);
        // At 0.5 nautical miles the number text is empty and only the unit shows.
        EXPECT_EQ(DistanceText(d.longMiles, d.longKilometres, false), c.longMiles);
    }
}

TEST(SignedCaption, HemispheresAndBlanks)
{
    // The letter passed in marks the negative hemisphere. The hemisphere suffix is dropped, and a
    // blank caption stays blank.
    EXPECT_EQ(signedCaption("38.9 N", 'S'), "38.9");
    EXPECT_EQ(signedCaption("12.5 S", 'S'), "-12.5");
    EXPECT_EQ(signedCaption("77.0 W", 'W'), "-77.0");
    EXPECT_EQ(signedCaption("", 'W'), "");
}

}  // namespace
}  // namespace wexonda
