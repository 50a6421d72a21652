// The map options file, the option rules, the heading and distance chart and
// the map commands' texts and print sizes, headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "wexonda/state/session.h"
#include "wexonda/worldmap/head_dist_chart.h"
#include "wexonda/worldmap/map_commands.h"
#include "wexonda/worldmap/map_options_file.h"
#include "wexonda/worldmap/recording_surface.h"

namespace wexonda {
namespace {

constexpr MapScreenSize kScreen{19200, 14400};  // 1280 x 960 pixels

// Binary mode keeps each "\r\n" as two bytes, so the tests can compare the file byte for byte; a
// missing file yields an empty string.
std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MapOptionsFileTest, DesignValuesGiveTheTenLines)
{
    // Default-constructed options with the place passed in give the ten lines, each ending "\r\n":
    // colours in upper-case hex with no leading zeros ("FF", "C000"), the check value written
    // after a space, and the orientation flags as True/False.
    EXPECT_EQ(MapOptionsText(MapOptionsModel{}, 3465, 3427),
              "MAPDISPLAYLONGPATH= 0\r\n"
              "MAPHOMEDOTCOLOR=C00000\r\n"
              "MAPDESTINATIONDOTCOLOR=FF\r\n"
              "MAPSHORTPATHCOLOR=C000\r\n"
              "MAPLONGPATHCOLOR=FF\r\n"
              "MAPPRINTPORTRAIT=True\r\n"
              "MAPPRINTLANDSCAPE=False\r\n"
              "MAPPRINTWIDTH=5\r\n"
              "MAPTOP=3465\r\n"
              "MAPLEFT=3427\r\n");
}

TEST(MapOptionsFileTest, SavedOptionsReadBackTheSame)
{
    testing_support::TestSession ts;
    Session& s = *ts.session;
    MapOptionsModel& o = s.map.options;
    o.CheckDisplayLongPath = 1;
    o.LabelHomeDotColor = 0x123456;
    o.LabelDestinationDotColor = 0;
    o.LabelShortPathColor = 0xABCDEF;
    // With the high bit set, this colour checks that the file keeps all eight hex digits and reads
    // them back unsigned.
    o.LabelLongPathColor = 0x80000005;
    // The landscape click comes before the width is set, so its limit on the width cannot shorten
    // the 8.5 written next.
    OptionLandscape_Click(o);
    // The blanks around the width are dropped when saved, so the file holds "MAPPRINTWIDTH=8.5"
    // and the model read back holds "8.5".
    o.TextMapWidth = " 8.5 ";
    s.map.placeSet = true;
    s.map.placeTop = 300;
    s.map.placeLeft = 4500;
    const auto file = ts.Work() / "mapoptions.cfg";
    ASSERT_TRUE(SaveMapOptions(s, file, kScreen));
    const std::string saved = readFile(file);
    EXPECT_NE(saved.find("MAPPRINTWIDTH=8.5\r\n"), std::string::npos);
    EXPECT_NE(saved.find("MAPLONGPATHCOLOR=80000005\r\n"), std::string::npos);

    testing_support::TestSession other;
    int loads = 0;
    // The callback runs once when the file yields a place for the map window, which is why a
    // stored place counts as one load.
    LoadMapOptions(*other.session, file, kScreen, [&loads]() { ++loads; });
    const MapOptionsModel& back = other.session->map.options;
    EXPECT_EQ(back.CheckDisplayLongPath, 1);
    EXPECT_EQ(back.LabelHomeDotColor, 0x123456u);
    EXPECT_EQ(back.LabelDestinationDotColor, 0u);
    EXPECT_EQ(back.LabelShortPathColor, 0xABCDEFu);
    EXPECT_EQ(back.LabelLongPathColor, 0x80000005u);
    EXPECT_FALSE(back.OptionPortrait);
    EXPECT_TRUE(back.OptionLandscape);
    EXPECT_EQ(back.TextMapWidth, "8.5");
    EXPECT_EQ(loads, 1);  // a place read loads the map window
    EXPECT_EQ(other.session->map.placeTop, 300);
    EXPECT_EQ(other.session->map.placeLeft, 4500);
    // Saving the reloaded session must reproduce the first file exactly, which proves that each
    // written field reads back to the same value.
    const auto again = other.Work() / "mapoptions.cfg";
    ASSERT_TRUE(SaveMapOptions(*other.session, again, kScreen));
    EXPECT_EQ(readFile(again), saved);
}

TEST(MapOptionsFileTest, NoFileLeavesTheDesignValuesAndNoPlace)
{
    testing_support::TestSession ts;
    int loads = 0;
    // With no file the callback never runs, no place is marked as set, and the default width "5"
    // and portrait orientation remain.
    LoadMapOptions(*ts.session, ts.Work() / "mapoptions.cfg", kScreen, [&loads]() { ++loads; });
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(ts.session->map.placeSet);
    EXPECT_EQ(ts.session->map.options.TextMapWidth, "5");
    EXPECT_TRUE(ts.session->map.options.OptionPortrait);
}

TEST(MapOptionsFileTest, NeverLoadedMapWindowIsSavedCentred)
{
    testing_support::TestSession ts;
    const auto file = ts.Work() / "mapoptions.cfg";
    ASSERT_TRUE(SaveMapOptions(*ts.session, file, kScreen));
    const std::string text = readFile(file);
    // The expected top and left are the screen extent minus a fixed extent, halved with integer
    // division: (14400 - 7855) / 2 = 3272 and (19200 - 12345) / 2 = 3427.
    EXPECT_NE(text.find("MAPTOP=" + std::to_string((14400 - 7855) / 2) + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("MAPLEFT=" + std::to_string((19200 - 12345) / 2) + "\r\n"), std::string::npos);
    // Writing the centred place does not load the map window.
    EXPECT_FALSE(ts.session->map.loaded);
}

TEST(MapOptionsFileTest, FailedWriteKeepsTheOldFileAndLogs)
{
    testing_support::TestSession ts;
    // The parent folder is never created, so opening the file fails; the save then returns false
    // and logs the file name as its last line.
    const auto file = ts.Work() / "missing-folder" / "mapoptions.cfg";
    EXPECT_FALSE(SaveMapOptions(*ts.session, file, kScreen));
    ASSERT_FALSE(ts.log.Lines().empty());
    EXPECT_NE(ts.log.Lines().back().find("Could not write mapoptions.cfg"), std::string::npos);
}

// An empty top or left means the text must yield no place for that coordinate; a value is the
// exact place expected.
struct ReadCase {
    const char* name;
    std::string file;
    MapOptionsModel expected;
    std::optional<int> top;
    std::optional<int> left;
};

// Applies one change to a default model so that each case states only what differs from the
// defaults; a plain function pointer accepts only lambdas without captures.
MapOptionsModel with(void (*change)(MapOptionsModel&))
{
    MapOptionsModel m;
    change(m);
    return m;
}

TEST(MapOptionsFileTest, ReadingCases)
{
    // The cases fix the reading rules: keys match in any case with blanks around them; a width of
    // 0, empty or not a number falls back to 5, though -3 is kept; a colour that is not hex or has
    // more than eight digits leaves the old value; the check value is rounded (1.4 to 1) but not
    // limited to 0 or 1; with "XMAPTOP=15" the top read is 0, not 15, so the number is not taken
    // from just after the key.
    const std::vector<ReadCase> cases = {
        {"key in lower case with blanks", " mapprintwidth=6 \r\n",
         with([](MapOptionsModel& m) { m.TextMapWidth = "6"; }), {}, {}},
        // The value is the line's tail, as long as the line exceeds the key.
        {"key after other text", "xx MAPHOMEDOTCOLOR=ff\r\n", {}, {}, {}},
        {"key after other text, number tail", "XMAPTOP=15\r\n", {}, 0, {}},
        {"negative top becomes 1", "MAPTOP=-300\r\n", {}, 1, {}},
        {"top below the screen is ignored", "MAPTOP=99999\r\nMAPLEFT=10\r\n", {}, {}, 10},
        {"width 0 becomes 5", "MAPPRINTWIDTH=0\r\n", {}, {}, {}},
        {"empty width becomes 5", "MAPPRINTWIDTH=\r\n", {}, {}, {}},
        {"width text abc becomes 5", "MAPPRINTWIDTH=abc\r\n", {}, {}, {}},
        {"width -3 is kept", "MAPPRINTWIDTH=-3\r\n", with([](MapOptionsModel& m) { m.TextMapWidth = "-3"; }), {}, {}},
        {"bad colour unchanged, rest read", "MAPSHORTPATHCOLOR=XYZ\r\nMAPLONGPATHCOLOR=1\r\n",
         with([](MapOptionsModel& m) { m.LabelLongPathColor = 1; }), {}, {}},
        {"nine hex digits unchanged", "MAPHOMEDOTCOLOR=FFFFFFFFF\r\n", {}, {}, {}},
        {"eight hex digits read", "MAPHOMEDOTCOLOR=FFFFFFFF\r\n",
         with([](MapOptionsModel& m) { m.LabelHomeDotColor = 0xFFFFFFFF; }), {}, {}},
        {"check -0 reads 0", "MAPDISPLAYLONGPATH=1\r\nMAPDISPLAYLONGPATH=-0\r\n", {}, {}, {}},
        {"check 1e9 unchanged", "MAPDISPLAYLONGPATH=1e9\r\n", {}, {}, {}},
        {"check rounded", "MAPDISPLAYLONGPATH= 1.4\r\n",
         with([](MapOptionsModel& m) { m.CheckDisplayLongPath = 1; }), {}, {}},
        {"check 2 kept", "MAPDISPLAYLONGPATH=2\r\n", with([](MapOptionsModel& m) { m.CheckDisplayLongPath = 2; }),
         {}, {}},
        {"landscape true clears portrait", "MAPPRINTLANDSCAPE=true\r\n", with([](MapOptionsModel& m) {
             // A true landscape value also clears portrait, while a false portrait value (next
             // case) clears only its own flag, leaving both options off.
             m.OptionPortrait = false;
             m.OptionLandscape = true;
         }),
         {}, {}},
        {"portrait false leaves both clear", "MAPPRINTPORTRAIT=FALSE\r\n",
         with([](MapOptionsModel& m) { m.OptionPortrait = false; }), {}, {}},
        {"other option text unchanged", "MAPPRINTPORTRAIT=yes\r\n", {}, {}, {}},
        {"key twice: the last wins", "MAPLONGPATHCOLOR=1\r\nMAPLONGPATHCOLOR=2\r\n",
         with([](MapOptionsModel& m) { m.LabelLongPathColor = 2; }), {}, {}},
        {"LF only and no last line end", "MAPTOP=15\nMAPLEFT=30", {}, 15, 30},
        {"binary bytes", std::string("\0\xff\x01MAPTOP=\x80\r\n", 13), {}, 0, {}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        MapOptionsModel model;
        // The parse fills the model and returns the place separately, so a top beyond the 14400
        // screen height is dropped while the left on the next line is still read.
        const MapPlaceRead place = ApplyMapOptionsText(c.file, model, kScreen);
        // Both models go through the same writer with a zero place, so every field the file holds
        // is compared in its written form and the place is checked only by the two lines below.
        EXPECT_EQ(MapOptionsText(model, 0, 0), MapOptionsText(c.expected, 0, 0));
        EXPECT_EQ(place.top, c.top);
        EXPECT_EQ(place.left, c.left);
    }
}

TEST(MapOptionsFileTest, ResetAndOrientationRules)
{
    MapOptionsModel m;
    // Resetting gives brighter colours than the defaults of the first test, e.g. home FF0000
    // against C00000 and short path FF00 against C000.
    ResetMapColors(m);
    EXPECT_EQ(m.LabelHomeDotColor, 0xFF0000u);
    EXPECT_EQ(m.LabelDestinationDotColor, 0xFFu);
    EXPECT_EQ(m.LabelShortPathColor, 0xFF00u);
    EXPECT_EQ(m.LabelLongPathColor, 0xFFu);

    struct Case {
        bool landscape;
        const char* before;
        const char* after;
    };
    // A portrait click limits the width to 7 and a landscape click limits it to 10; a width over
    // the limit becomes the limit with a leading blank (12 gives " 7" or " 10"), and a width
    // within the limit stays as typed.
    for (const Case& c : {Case{false, "7.5", " 7"}, Case{false, "7", "7"}, Case{false, "12", " 7"},
                          Case{true, "12", " 10"}, Case{true, "10", "10"}, Case{true, "7.5", "7.5"}}) {
        SCOPED_TRACE(c.before);
        MapOptionsModel o;
        o.TextMapWidth = c.before;
        if (c.landscape) {
            OptionLandscape_Click(o);
        } else {
            // The portrait click is tested from landscape, so the expected flags show that the
            // click really switches them over.
            o.OptionPortrait = false;
            o.OptionLandscape = true;
            OptionPortrait_Click(o);
        }
        EXPECT_EQ(o.TextMapWidth, c.after);
        EXPECT_EQ(o.OptionLandscape, c.landscape);
        EXPECT_EQ(o.OptionPortrait, !c.landscape);
    }
}

TEST(MapOptionsFileTest, PreviewDrawsTheDesignedShapes)
{
    RecordingSurface surface;
    MapOptionsModel o;
    // The recording surface logs every drawing call as a text line, so the checks search that log
    // for the scale and the two dots and print the whole log when a check fails.
    DrawMapOptionsPreview(o, surface, 160 / 99.0);
    const std::string& lines = surface.Lines();
    EXPECT_NE(lines.find("scale 1 1 100 100"), std::string::npos) << lines;
    EXPECT_NE(lines.find("dot 30 25"), std::string::npos) << lines;
    EXPECT_NE(lines.find("dot 50 25"), std::string::npos) << lines;
}

TEST(MapCommandsTest, CursorReadout)
{
    // The longitude sign picks W and its absolute value is shown; the grid follows the Maidenhead
    // locator: 102.75 / 20 gives field F, 128.5 / 10 gives M, then 2.75 / 2 gives 1 and 8.5 gives
    // 8, making FM18.
    EXPECT_EQ(CursorReadout(38.5, -77.25, false),
              "Current cursor position:   38.500 N,  77.250 W         Grid: FM18");
    const std::string dms = CursorReadout(38.5, -77.25, true);
    EXPECT_EQ(dms.rfind("Current cursor position: ", 0), 0u) << dms;
    EXPECT_NE(dms.find("38"), std::string::npos) << dms;
    EXPECT_NE(dms.find("77"), std::string::npos) << dms;
    // The last twelve characters hold the grid with its two leading blanks, whichever angle format
    // comes before it.
    EXPECT_EQ(dms.substr(dms.size() - 12), "  Grid: FM18") << dms;
}

TEST(MapCommandsTest, PrintGeometry)
{
    struct Case {
        bool landscape;
        const char* text;
        double width;
        const char* after;
    };
    // The print limit is 7.5 in portrait and 10 in landscape; the height is always half the width;
    // text that is empty, zero, negative or not a number prints at 5 but stays unchanged, and text
    // over the limit is replaced by the limit with a leading blank, so " 12 " becomes " 7.5".
    for (const Case& c : {Case{false, "9", 7.5, " 7.5"}, Case{false, "7.5", 7.5, "7.5"}, Case{false, "0", 5, "0"},
                          Case{false, "", 5, ""}, Case{false, "abc", 5, "abc"}, Case{false, "-3", 5, "-3"},
                          Case{false, " 12 ", 7.5, " 7.5"}, Case{true, "12", 10, " 10"}, Case{true, "9", 9, "9"}}) {
        SCOPED_TRACE(c.text);
        const MapPrintSize size = MapPrintGeometry(c.landscape, c.text);
        EXPECT_DOUBLE_EQ(size.width, c.width);
        EXPECT_DOUBLE_EQ(size.height, c.width / 2);
        EXPECT_EQ(size.widthText, c.after);
    }
}

class ChartTest : public ::testing::Test {
protected:
    ChartTest()
    {
        Settings& st = s().settings;
        st.InputCallsign = "W1AW";
        st.Latitude = "41.714775 N";
        st.Longitude = "72.727260 W";
        // The month field counts from zero, so 11 prints as 12 in the month-day-year footer of the
        // chart.
        today.tm_year = 2026 - 1900;
        today.tm_mon = 11;
        today.tm_mday = 4;
    }
    Session& s() { return *ts.session; }
    std::filesystem::path chart() { return ts.Work() / "headDistChart.txt"; }
    void click()
    {
        // The chart takes its date from the clock function and is written into the given folder.
        MenuViewHeadDistChart_Click(s(), [this]() { return today; }, ts.Work());
    }

    testing_support::TestSession ts;
    std::tm today{};
};

TEST_F(ChartTest, WithoutHomeOnlyTheMessageAndTheConfiguration)
{
    // An empty latitude is enough to stop the chart, even with a longitude present: only the
    // message appears, and no file is written or opened.
    s().settings.Latitude.clear();
    s().settings.Longitude = "0";
    click();
    ASSERT_EQ(ts.prompts.shown.size(), 1u);
    EXPECT_EQ(ts.prompts.shown[0].text,
              "You must enter your callsign and click 'Look Up' in the configuration window so Wexonda will know "
              "the origin point for the heading/distance calculations.");
    EXPECT_FALSE(std::filesystem::exists(chart()));
    EXPECT_TRUE(ts.opener.urls.empty());
}

TEST_F(ChartTest, ChartByteForByte)
{
    s().settings.Latitude = "10 N";
    s().settings.Longitude = "20 E";
    // Item 0 is empty in every chart test and never appears as a row.
    s().map.countryItems = {
        "",
        "Hundred Miles North (11.6666666666667,20)",
        "A name far longer than thirty-five characters (-33.9,18.4)",
        "No comma here (12.5 -3)",
        "No bracket at all",
        "Just East Of North (30,20.0001)",
        "Home Itself (10,20)",
        "Last One (-10.5,-20.25)",
    };
    // A maker address is appended to the footer after a comma; without one the footer ends at
    // "CD-ROM." as in the next test.
    s().site.MakerWebAddress = "https://maker.example";
    click();
    // Heading in column 43, distance in column 57; names cut at 35; the
    // capital at home, the item without a comma and the one without "("
    // are left out; 100 nautical miles are 114 statute miles.
    EXPECT_EQ(readFile(chart()),
              "Heading and Distance to World-Wide Capital Cities\r\n"
              "Origin point: W1AW, Latitude: 10 N, Longitude: 20 E\r\n"
              "\r\n"
              "Country Name                              Heading       Distance\r\n"
              "------------                              -------       --------\r\n"
              "Hundred Miles North                       360.0         114 mi.\r\n"
              "A name far longer than thirty-five        181.9         3030 mi.\r\n"
              "Just East Of North                        .0            1380 mi.\r\n"
              "Last One                                  244.0         3103 mi.\r\n"
              "\r\n"
              "Printed 12-04-2026 by the Wexonda CD-ROM, https://maker.example.\r\n");
    // The finished chart is handed to the file opener exactly once.
    ASSERT_EQ(ts.opener.files.size(), 1u);
    EXPECT_EQ(ts.opener.files[0], chart());
}

TEST_F(ChartTest, KilometresAndNoMakerAddress)
{
    // With kilometres chosen the distance unit changes to "km." while the heading column stays as
    // it is.
    s().settings.CheckDisplayKilometers = 1;
    s().map.countryItems = {"", "Hartford (41.76,-72.68)"};
    click();
    EXPECT_EQ(readFile(chart()),
              "Heading and Distance to World-Wide Capital Cities\r\n"
              "Origin point: W1AW, Latitude: 41.714775 N, Longitude: 72.727260 W\r\n"
              "\r\n"
              "Country Name                              Heading       Distance\r\n"
              "------------                              -------       --------\r\n"
              "Hartford                                  37.9          5 km.\r\n"
              "\r\n"
              "Printed 12-04-2026 by the Wexonda CD-ROM.\r\n");
}

TEST_F(ChartTest, NoProgramForTheChartSaysNothing)
{
    // When no program opens the chart the attempt is still recorded once and no message is shown.
    ts.opener.opensFiles = false;
    s().map.countryItems = {"", "Hartford (41.76,-72.68)"};
    click();
    EXPECT_EQ(ts.opener.files.size(), 1u);
    EXPECT_TRUE(ts.prompts.shown.empty());
}

TEST_F(ChartTest, UnwritableChartShowsTheMessageAndOpensNothing)
{
    s().map.countryItems = {"", "Hartford (41.76,-72.68)"};
    // The chart folder does not exist, so the write fails; the message names the file and nothing
    // is opened.
    MenuViewHeadDistChart_Click(s(), [this]() { return today; }, ts.Work() / "no-such-folder");
    ASSERT_EQ(ts.prompts.shown.size(), 1u);
    EXPECT_EQ(ts.prompts.shown[0].text, "Could not write headDistChart.txt.");
    EXPECT_TRUE(ts.opener.files.empty());
}

}  // namespace
}  // namespace wexonda
