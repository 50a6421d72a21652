// The map data files and their layers: what each file draws at a view, the
// skips by next-header offset (and the bytes they save), bad offsets and
// malformed lines, the markers and the capitals list.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/map_files.h"
#include "tests/support/temp_dir.h"
#include "tools/mkmap/outline_file.h"
#include "wexonda/worldmap/layer_reader.h"
#include "wexonda/worldmap/map_layers.h"
#include "wexonda/worldmap/recording_surface.h"

namespace {

using testing_support::BuildMapBlockFile;
using testing_support::MapBlock;
using testing_support::TestSession;
using wexonda::MapLayerContext;
using wexonda::MapLayerResult;
using wexonda::MapLayerStatus;
using wexonda::MapLayerView;
using wexonda::RecordingSurface;

// Views as the view arithmetic leaves them.
MapLayerView View(double left, double top, double lonSpan)
{
    // Builds the view as top, left, right edge at left + span, bottom at top − span/2, then the
    // span: View(-96.25, 45, 11.25) gives right -85 and bottom 39.375.
    return MapLayerView{top, left, left + lonSpan, top - lonSpan / 2, lonSpan};
}

class MapLayers : public ::testing::Test {
protected:
    // The layer functions open "D:\\ham0\\…" paths, which this drive setting sends into the
    // temporary D folder that Put writes.
    MapLayers() { ts.session->lookup.DatabaseDrive = "D:"; }

    void Put(std::string_view name, std::string_view bytes)
    {
        testing_support::WriteFile(ts.Drive('D') / "ham0" / std::string(name), bytes);
    }

    MapLayerContext Context(const MapLayerView& view)
    {
        // Every context made in one test shares the logged set, so a file's log line is written
        // once however many contexts plot it.
        return MapLayerContext{*ts.session, surface, view, &logged};
    }

    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        // TakeLines also empties the surface's record, so each call returns only what was drawn
        // since the previous one.
        std::string text = surface.TakeLines();
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

    TestSession ts{"CD"};
    RecordingSurface surface;
    std::set<std::string> logged;
};

// A county header holds the name and four bounds between asterisks; its first point is the name
// anchor, so dots and lines start at the second point.
MapBlock County(std::string name, std::string bounds, std::vector<std::string> points)
{
    return MapBlock{"C*" + name + "*" + bounds + "*", std::move(points), std::nullopt, true};
}

// Outline headers carry their bounds, tab-separated, after "# -b ".
MapBlock Outline(std::string bounds, std::vector<std::string> points)
{
    return MapBlock{"# -b " + bounds + "\t", std::move(points), std::nullopt, true};
}

TEST_F(MapLayers, CountyBlockIsSkippedOnlyWhenBothLongitudesLieOutside)
{
    const auto file = BuildMapBlockFile({
        County("Near", "-80*-78*40*41", {"-79 40.5", "-80 40", "-78 41"}),
        County("Far", "-88*-87*40*41", {"-87.5 40.5", "-88 40", "-87 41"}),
    });
    Put("uscoun.dat", file.bytes);
    struct Case {
        double left;
        int dots;  // second point lines of the drawn blocks
    };
    // Right edges -85 and -79: the first block is out, then in; the second
    // block is inside both views.
    for (const Case& c : {Case{-96.25, 1}, Case{-90.25, 2}}) {
        SCOPED_TRACE(c.left);
        MapLayerContext context = Context(View(c.left, 45, 11.25));
        const MapLayerResult result = wexonda::PlotFile(context, "D:\\ham0\\uscoun.dat");
        EXPECT_EQ(result.status, MapLayerStatus::Opened);
        EXPECT_EQ(result.blocks, static_cast<std::uint64_t>(c.dots));
        EXPECT_EQ(result.skipped, static_cast<std::uint64_t>(2 - c.dots));
        int dots = 0;
        // rfind at position 0 matches only at the start, so this counts lines that begin with "dot
        // ".
        for (const std::string& line : Lines()) dots += line.rfind("dot ", 0) == 0;
        EXPECT_EQ(dots, c.dots);
    }
}

TEST_F(MapLayers, CountyNamesOnlyBelowTenDegrees)
{
    Put("uscoun.dat", BuildMapBlockFile({County("Fairfax", "-78*-77*38*39", {"-77.5 38.5", "-78 38", "-77 39"})}).bytes);
    // Points come out as longitude + 180 and latitude + 90 whatever the view: "-78 38" becomes dot
    // 102 128.
    MapLayerContext wide = Context(View(-84, 42, 11.25));
    wexonda::PlotFile(wide, "D:\\ham0\\uscoun.dat");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"width 1", "textcolour 000000", "dot 102 128 000000",
                                                 "line 103 129 000000"}));

    // At a 5.625-degree span the anchor -77.5 38.5 gets a blue dot and the name in Arial 8; at
    // 11.25 neither is drawn.
    MapLayerContext deep = Context(View(-80, 41, 5.625));
    wexonda::PlotFile(deep, "D:\\ham0\\uscoun.dat");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"width 1", "textcolour 000000", "width 2", "dot 102.5 128.5 0000FF",
                                                 "width 1", "font Arial 8 regular", "text 102.5 128.5 \"Fairfax\"",
                                                 "dot 102 128 000000", "line 103 129 000000"}));
}

TEST_F(MapLayers, OutlineBlocksAreNeverJoined)
{
    Put("wc.dat", BuildMapBlockFile({Outline("1\t2\t1\t2", {"1\t1", "2\t2"}), Outline("3\t4\t3\t4", {"3\t3", "4\t4"})}).bytes);
    // Both blocks lie inside this view; the second block's first point draws a dot at 183 93, not
    // a line from 182 92.
    MapLayerContext context = Context(View(-45, 45, 90));
    const MapLayerResult result = wexonda::PlotFile2(context, "D:\\ham0\\wc.dat");
    EXPECT_EQ(result.blocks, 2u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"width 1", "dot 181 91 000000", "line 182 92 000000",
                                                 "dot 183 93 000000", "line 184 94 000000", "width 1"}));
}

TEST_F(MapLayers, StateLinesStartAboveCodeTenAndSkipZeroPositions)
{
    // 0.5 degrees are 30 minutes; a zero latitude is no point and does not
    // break the line; a last record of five bytes is ignored.
    std::string bytes = mkmap::PntBytes({{12, 30, -60}, {3, 60, -90}, {3, 0, -95}, {3, 90, -120}, {15, 120, -150}});
    bytes += std::string(5, '\x7F');
    Put("state.dat", bytes);
    MapLayerContext context = Context(View(-90, 45, 90));
    // Records are a code, latitude minutes and longitude minutes: 30 and -60 become 0.5 and -1,
    // drawn at 179 90.5; codes 12 and 15 each start a new line with a dot, while code 3 continues
    // the current one.
    const MapLayerResult result = wexonda::PlotFileType3(context, "D:\\ham0\\state.dat");
    EXPECT_EQ(result.status, MapLayerStatus::Opened);
    EXPECT_EQ(result.blocks, 2u);
    EXPECT_EQ(result.skipped, 1u);
    // The byte count includes the five-byte tail, so the whole file was read.
    EXPECT_EQ(result.bytes, bytes.size());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"dot 179 90.5 CCCCCC", "line 178.5 91 CCCCCC",
                                                 "line 178 91.5 CCCCCC", "dot 177.5 92 CCCCCC"}));
}

TEST_F(MapLayers, SkippedPointsAreNeverRead)
{
    std::vector<std::string> many;
    for (int i = 0; i < 20000; ++i) many.push_back("10.1234\t10.5678");  // about 330 000 bytes
    const auto file = BuildMapBlockFile({Outline("10\t11\t10\t11", many), Outline("-50\t-49\t10\t11", {"-50\t10", "-49\t11"})});
    Put("wc.dat", file.bytes);
    // With the right edge at 0, the block at 10..11 is out of view and is passed by jumping to the
    // next header.
    MapLayerContext context = Context(View(-90, 45, 90));
    const MapLayerResult result = wexonda::PlotFile2(context, "D:\\ham0\\wc.dat");
    EXPECT_EQ(result.skipped, 1u);
    EXPECT_EQ(result.blocks, 1u);
    const std::size_t skippedPoints = file.headerStarts[1] - file.headerStarts[0];
    // The bound is the bytes outside the skipped points, plus two first-chunk reads of slack for
    // the reader.
    EXPECT_LE(result.bytes, file.bytes.size() - skippedPoints + 2 * wexonda::LayerFileReader::kFirstChunk);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"width 1", "dot 130 100 000000", "line 131 101 000000", "width 1"}));

    // The same file drawn where the big block is in view reads it all.
    MapLayerContext whole = Context(View(0, 45, 90));
    EXPECT_EQ(wexonda::PlotFile2(whole, "D:\\ham0\\wc.dat").bytes, file.bytes.size());
}

TEST_F(MapLayers, BadOffsetsStopOrMoveOnButNeverLoop)
{
    struct Case {
        std::string offset;  // of the first (skipped) block
        MapLayerStatus status;
        std::uint64_t blocksDrawn;
    };
    const std::vector<Case> cases = {
        {"abc", MapLayerStatus::Stopped, 0},      // 0: before the header
        {"00000001", MapLayerStatus::Stopped, 0},  // the header's own start
        {"1.9", MapLayerStatus::Stopped, 0},       // whole bytes: also the header's start
        {"1e400", MapLayerStatus::Opened, 0},     // past the end
        {"99999999999", MapLayerStatus::Opened, 0},
        {"00000040", MapLayerStatus::Opened, 1},  // mid-line in the points: read on from there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        MapBlock skipped = Outline("10\t11\t10\t11", {"10\t10", "11\t11", "10.5\t10.5"});
        skipped.offset = c.offset;
        Put("cb.dat", BuildMapBlockFile({skipped, Outline("-50\t-49\t10\t11", {"-50\t10", "-49\t11"})}).bytes);
        MapLayerContext context = Context(View(-90, 45, 90));
        // Each case rewrites cb.dat with its own first-block offset; the second block, at
        // -50..-49, is the only one in view.
        const MapLayerResult result = wexonda::PlotFile2(context, "D:\\ham0\\cb.dat");
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.blocks, c.blocksDrawn);
        // Whatever the offset parses to, no drawn coordinate may print as infinite.
        for (const std::string& line : Lines()) EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    }
    // One log line for the file in the run, however often it stopped.
    int stops = 0;
    // The logged set lives across all six cases, so the log is counted once for the whole loop.
    for (const std::string& line : ts.log.Lines()) stops += line.find("cb.dat") != std::string::npos;
    EXPECT_EQ(stops, 1);
}

TEST_F(MapLayers, MalformedLinesAndShortHeaders)
{
    // A header with too few fields draws its block; point lines without a
    // separator are skipped.
    Put("wc.dat", BuildMapBlockFile({MapBlock{"# -b 10\t11", {"10\t10", "no separator", "11\t11"}, std::nullopt, false},
                                     Outline("100\t101\t10\t11", {"100\t10"})})
                      .bytes);
    // The header has a single bound; "-79 40" is the anchor, so drawing starts at "-79 41", which
    // becomes dot 101 131.
    Put("uscoun.dat", "C*Short*-80\r\n-79 40\r\n-79 41\r\nabc\r\n-78 42\r\n");
    MapLayerContext context = Context(View(-90, 45, 90));
    // "# -b 10\t11" lacks two bounds, so its block is drawn even though 10..11 lies past this
    // view's right edge at 0; the full header at 100..101 is skipped.
    const MapLayerResult outlines = wexonda::PlotFile2(context, "D:\\ham0\\wc.dat");
    EXPECT_EQ(outlines.blocks, 1u);
    EXPECT_EQ(outlines.skipped, 1u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"width 1", "dot 190 100 000000", "line 191 101 000000", "width 1"}));

    MapLayerContext counties = Context(View(-90, 45, 90));
    EXPECT_EQ(wexonda::PlotFile(counties, "D:\\ham0\\uscoun.dat").blocks, 1u);
    // "abc" has no blank: skipped; the anchor draws no name at 90 degrees.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"width 1", "textcolour 000000", "dot 101 131 000000",
                                                 "line 102 132 000000"}));
}

TEST_F(MapLayers, LongLinesAreReadPastWithoutHanging)
{
    std::string bytes = BuildMapBlockFile({Outline("1\t2\t1\t2", {"1\t1"})}).bytes;
    bytes += std::string(50u << 20, '7');  // a 50 MB line without a line end
    bytes += "\r\n2\t2\r\n";
    Put("wc.dat", bytes);
    MapLayerContext context = Context(View(-45, 45, 90));
    const MapLayerResult result = wexonda::PlotFile2(context, "D:\\ham0\\wc.dat");
    // The long line is read through rather than abandoned, so the byte count reaches the end of
    // the file.
    EXPECT_EQ(result.bytes, bytes.size());
    // After the long line, "2\t2" still continues the block as a line rather than starting a new
    // one.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"width 1", "dot 181 91 000000", "line 182 92 000000", "width 1"}));
}

TEST_F(MapLayers, MissingFilesSkipTheirLayerWithOneLogLineARun)
{
    // Both passes use the same logged set, so the log below holds one line per file, not one per
    // pass.
    for (int run = 0; run < 2; ++run) {
        MapLayerContext context = Context(View(-90, 45, 90));
        const MapLayerResult result = wexonda::PlotFile2(context, "D:\\ham0\\wc.dat");
        EXPECT_EQ(result.status, MapLayerStatus::Missing);
        EXPECT_EQ(wexonda::MapLayerLine(result), "layer wc.dat missing blocks=0 skipped=0 bytes=0");
        EXPECT_EQ(wexonda::PlotFileType3(context, "D:\\ham0\\state.dat").status, MapLayerStatus::Missing);
    }
    EXPECT_EQ(ts.log.Lines(), (std::vector<std::string>{"!Could not find map file D:\\ham0\\wc.dat",
                                                        "!Could not find map file D:\\ham0\\state.dat"}));
    // A folder in the file's place cannot be read either.
    std::filesystem::create_directories(ts.Drive('D') / "ham0" / "cb.dat");
    MapLayerContext context = Context(View(-90, 45, 90));
    // The folder exists under the file's name yet still reports Missing.
    EXPECT_EQ(wexonda::PlotFile2(context, "D:\\ham0\\cb.dat").status, MapLayerStatus::Missing);
}

TEST_F(MapLayers, CountryMarkersByZoom)
{
    Put("gcmcountrys", "K     K     United States[us!8@5#NA$38.9%-77.0]\r\n"
                       "DL    DL    Germany[de!28@14#EU$52.5]\r\n");
    struct Case {
        double span;
        std::vector<std::string> lines;
    };
    // Spans 45 and 11.25 label with the code and the name, spans 90 and 180 with the code alone;
    // only 11.25 uses a 10-point font.
    const std::vector<Case> cases = {
        {45, {"font Courier New 8 regular", "textcolour FFFF00", "width 2", "dot 103 128.9 0000FF", "width 1",
              "text 103 128.9 \"K United States\""}},
        {11.25, {"font Courier New 10 regular", "textcolour FFFF00", "width 2", "dot 103 128.9 0000FF", "width 1",
                 "text 103 128.9 \"K United States\""}},
        {90, {"font Courier New 8 regular", "textcolour FFFF00", "width 2", "dot 103 128.9 0000FF", "width 1",
              "text 103 128.9 \"K\""}},
        {180, {"font Courier New 8 regular", "textcolour FFFF00", "width 2", "dot 103 128.9 0000FF", "width 1",
               "text 103 128.9 \"K\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        MapLayerContext context = Context(View(-180, 90, c.span));
        // An empty result means nothing was plotted, as the 360-degree view below shows.
        const std::optional<MapLayerResult> result = wexonda::PlotCountries(context);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->blocks, 1u);
        EXPECT_EQ(result->skipped, 1u);  // Germany has no longitude
        EXPECT_EQ(Lines(), c.lines);
    }
    // The whole world draws nothing but still names the font, and leaves
    // its size and weight as they were.
    surface.SetFont({"Arial", 6, true});
    // Drops the font line that SetFont recorded, so Lines sees only what PlotCountries draws.
    surface.TakeLines();
    MapLayerContext world = Context(View(-180, 90, 360));
    EXPECT_FALSE(wexonda::PlotCountries(world));
    EXPECT_EQ(Lines(), std::vector<std::string>{"font Courier New 6 bold"});
}

TEST_F(MapLayers, MarkersKeepTheWeightAndLeaveTheCountryFactsAlone)
{
    Put("gcmcountrys", "K     K     United States[us!8@5#NA$38.9%-77.0]\r\n");
    wexonda::LookupState& lookup = ts.session->lookup;
    lookup.CountryName = "GERMANY";
    lookup.CountryCode = "de";
    lookup.ITU = "28";
    lookup.CQ = "14";
    lookup.Continent = "EU";
    lookup.cLat = "52.5";
    lookup.cLong = "13.4";
    // Bold is set before plotting; the first line drawn afterwards changes only the face and keeps
    // the bold weight.
    surface.SetFont({"Arial", 8, true});
    surface.TakeLines();
    MapLayerContext context = Context(View(-180, 90, 45));
    // PlotCountries reads gcmcountrys without writing what it parses into the lookup state, so the
    // Germany facts set above must survive.
    wexonda::PlotCountries(context);
    EXPECT_EQ(Lines().front(), "font Courier New 8 bold");
    EXPECT_EQ(lookup.CountryName, "GERMANY");
    EXPECT_EQ(lookup.CountryCode, "de");
    EXPECT_EQ(lookup.ITU, "28");
    EXPECT_EQ(lookup.CQ, "14");
    EXPECT_EQ(lookup.Continent, "EU");
    EXPECT_EQ(lookup.cLat, "52.5");
    EXPECT_EQ(lookup.cLong, "13.4");
}

// All three outputs are overwritten, with empty strings when there is no position; latitude
// follows "$", and longitude follows "%" with "]" dropped, so "Odd%1]2$3" gives latitude 3 and
// longitude 12.
TEST(ParseCountryInfo, SplitsPositionAndLeadingText)
{
    struct Case {
        std::string line, lat, lon, rest;
    };
    const std::vector<Case> cases = {
        {"K     K     United States[us!8@5#NA$38.9%-77.0]", "38.9", "-77.0", "K     K     United States"},
        {"X     X     Nowhere", "", "", "X     X     Nowhere"},
        {"Y     Y     Odd%1]2$3", "3", "12", "Y     Y     Odd"},  // a character after "]" still goes to lon
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        std::string lat = "old", lon = "old", rest = "old";
        wexonda::ParseCountryInfo(c.line, lat, lon, rest);
        EXPECT_EQ(lat, c.lat) << c.line;
        EXPECT_EQ(lon, c.lon) << c.line;
        EXPECT_EQ(rest, c.rest) << c.line;
    }
}

// The name is the text before "(", the latitude lies between "(" and ",", and the longitude
// follows the comma, empty when nothing does; a line with no "(", or no comma after it, gives no
// result.
TEST(SplitCapitalLine, NameLatitudeLongitude)
{
    const auto zimbabwe = wexonda::SplitCapitalLine("Zimbabwe(-17.83,31.05)");
    ASSERT_TRUE(zimbabwe);
    EXPECT_EQ(zimbabwe->name, "Zimbabwe");
    EXPECT_EQ(zimbabwe->latitude, "-17.83");
    EXPECT_EQ(zimbabwe->longitude, "31.05");
    const auto bare = wexonda::SplitCapitalLine("A(1,");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->longitude, "");
    EXPECT_FALSE(wexonda::SplitCapitalLine("No parenthesis 1,2"));
    EXPECT_FALSE(wexonda::SplitCapitalLine("No comma (1 2)"));
    EXPECT_FALSE(wexonda::SplitCapitalLine("Comma, before (1 2)"));
}

}  // namespace
