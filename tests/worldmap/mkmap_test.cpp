// wexonda-mkmap's library: point files to outline files (block splits, the
// date line, the read-back), the synthetic counties, the country markers and
// capitals, and the map data written from the installed package.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "platform/text_lines.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdb/country_table.h"
#include "tools/mkmap/counties.h"
#include "tools/mkmap/country_markers.h"
#include "tools/mkmap/map_data.h"
#include "tools/mkmap/outline_file.h"
#include "wexonda/lookup/country.h"
#include "wexonda/worldmap/map_layers.h"
#include "wexonda/worldmap/recording_surface.h"

namespace {

using mkmap::PntRecord;

// One block of an outline file, with its points in file order.
struct Block {
    std::vector<std::string> points;  // "lon\tlat"
};

// A "# -b" line starts a new block, and every other line becomes a point of the last block, so the
// text must begin with a header. The points compare equal to strings without "\r", so ForEachLine
// passes lines without their line ends.
std::vector<Block> BlocksOf(std::string_view file)
{
    std::vector<Block> blocks;
    platform::ForEachLine(file, [&](std::string_view line) {
        if (line.substr(0, 4) == "# -b") {
            blocks.emplace_back();
        } else {
            blocks.back().points.emplace_back(line);
        }
    });
    return blocks;
}

// A line of count points starting at (lat, lon) minutes, one minute apart.
std::vector<PntRecord> Line(std::size_t count, std::int16_t lat, std::int16_t lon)
{
    // Code 1001 starts a line and 1 continues it. Longitude rises one minute per point, so
    // Line(600, 600, 6000) starts at 10 and 100 degrees.
    std::vector<PntRecord> records;
    for (std::size_t i = 0; i < count; ++i) {
        records.push_back({static_cast<std::int16_t>(i == 0 ? 1001 : 1), lat,
                           static_cast<std::int16_t>(lon + static_cast<std::int16_t>(i))});
    }
    return records;
}

TEST(OutlineFile, PointRecordsAreLittleEndianAndShortRestsIgnored)
{
    // 01 00 is code 1, 02 01 is 0x0102 = 258, and FE FF is -2. The single trailing 07 is not a
    // whole record and is dropped, so the write-back is six bytes.
    const std::vector<PntRecord> records = mkmap::ReadPnt(std::string_view("\x01\x00\x02\x01\xFE\xFF\x07", 7));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].code, 1);
    EXPECT_EQ(records[0].latitude, 258);
    EXPECT_EQ(records[0].longitude, -2);
    EXPECT_EQ(mkmap::PntBytes(records), std::string("\x01\x00\x02\x01\xFE\xFF", 6));
}

TEST(OutlineFile, LongLinesSplitIntoOverlappingBlocks)
{
    mkmap::OutlineStats stats;
    // Blocks hold at most 256 points, and each later block repeats the previous block's last
    // point: 256 + 255 + 89 = 600 distinct points in 602 lines.
    const std::string file = mkmap::OutlineFile({Line(600, 600, 6000)}, &stats);
    const std::vector<Block> blocks = BlocksOf(file);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(stats.blocks, 3u);
    EXPECT_EQ(blocks[0].points.size(), 256u);
    EXPECT_EQ(blocks[1].points.size(), 256u);
    EXPECT_EQ(blocks[2].points.size(), 90u);  // 600 points and the two repeated
    EXPECT_EQ(stats.points, 602u);
    EXPECT_EQ(blocks[1].points.front(), blocks[0].points.back());
    EXPECT_EQ(blocks[2].points.front(), blocks[1].points.back());
    EXPECT_EQ(blocks[0].points.front(), "100.0000\t10.0000");
    std::string error;
    EXPECT_TRUE(mkmap::VerifyOutlineFile(file, stats, &error)) << error;
}

TEST(OutlineFile, DateLineJumpsStartANewBlockAndZeroPointsAreDropped)
{
    // 10770 minutes is 179.5 degrees and 10780 is 179.6667. The jump to -10780 crosses the date
    // line. Neither the point with latitude 0 nor the last point, at longitude 0, appears in any
    // block.
    std::vector<PntRecord> line = {{1001, 600, 10770}, {1, 601, 10780}, {1, 0, 10785},
                                   {1, 602, -10780}, {1, 603, -10770}, {1, 604, 0}};
    mkmap::OutlineStats stats;
    const std::string file = mkmap::OutlineFile({line, {{2001, 30, 30}}}, &stats);
    const std::vector<Block> blocks = BlocksOf(file);
    ASSERT_EQ(blocks.size(), 2u);  // the one-point line is left out
    EXPECT_EQ(blocks[0].points, (std::vector<std::string>{"179.5000\t10.0000", "179.6667\t10.0167"}));
    EXPECT_EQ(blocks[1].points, (std::vector<std::string>{"-179.6667\t10.0333", "-179.5000\t10.0500"}));
    // The header holds longitude from/to, then latitude from/to, then a number equal to the byte
    // offset of the next header plus one.
    EXPECT_EQ(file.substr(0, file.find('\r')), "# -b 179.5000\t179.6667\t10.0000\t10.0167\t" +
                                                   std::to_string(file.find("# -b", 1) + 1));
}

TEST(OutlineFile, ReadBackFindsBrokenFiles)
{
    mkmap::OutlineStats stats;
    const std::string file = mkmap::OutlineFile({Line(300, 600, 6000)}, &stats);
    std::string error;
    ASSERT_TRUE(mkmap::VerifyOutlineFile(file, stats, &error)) << error;

    std::string moved = file;
    // This bumps the last digit of the first header's offset (9 becomes 8), so the offset no
    // longer leads to the next header.
    const std::size_t offsetEnd = moved.find('\r');
    moved[offsetEnd - 1] = moved[offsetEnd - 1] == '9' ? '8' : static_cast<char>(moved[offsetEnd - 1] + 1);
    EXPECT_FALSE(mkmap::VerifyOutlineFile(moved, stats, &error));

    std::string outside = file;
    // Raising the first point's latitude to 11 puts it outside its header's box, and the error
    // says so.
    outside.replace(outside.find("100.0000\t10.0000"), 16, "100.0000\t11.0000");
    EXPECT_FALSE(mkmap::VerifyOutlineFile(outside, stats, &error));
    EXPECT_NE(error.find("outside"), std::string::npos) << error;

    mkmap::OutlineStats more = stats;
    // The stats claim one point more than the file holds.
    ++more.points;
    EXPECT_FALSE(mkmap::VerifyOutlineFile(file, more, &error));
}

class MapDataFiles : public ::testing::Test {
protected:
    MapDataFiles() { ts.session->lookup.DatabaseDrive = "D:"; }

    // Writes the layer under D:\ham0 and plots it. uscoun.dat goes through PlotFile and every
    // other name through PlotFile2.
    wexonda::MapLayerResult Draw(std::string_view name, std::string_view bytes, const wexonda::MapLayerView& view)
    {
        testing_support::WriteFile(ts.Drive('D') / "ham0" / std::string(name), bytes);
        wexonda::MapLayerContext context{*ts.session, surface, view, nullptr};
        return name == "uscoun.dat" ? wexonda::PlotFile(context, "D:\\ham0\\" + std::string(name))
                                    : wexonda::PlotFile2(context, "D:\\ham0\\" + std::string(name));
    }

    testing_support::TestSession ts{"D"};
    wexonda::RecordingSurface surface;
};

TEST_F(MapDataFiles, ConvertedOutlinesDrawAsOneChainPerBlock)
{
    mkmap::OutlineStats stats;
    const std::string file = mkmap::OutlineFile({Line(600, 600, 6000), Line(10, -600, -6000)}, &stats);
    // East of 0: the first line's blocks only.
    const wexonda::MapLayerResult result = Draw("wc.dat", file, {45, 0, 180, -45, 180});
    EXPECT_EQ(result.blocks, 3u);
    EXPECT_EQ(result.skipped, 1u);
    const std::string lines = surface.Lines();
    std::size_t dots = 0, segments = 0;
    // This counts "dot " and "line " at the start of every line after a newline. The very first
    // line has no newline before it and is counted separately.
    for (std::size_t at = 0; (at = lines.find('\n', at)) != std::string::npos; ++at) {
        dots += lines.compare(at + 1, 4, "dot ") == 0;
        segments += lines.compare(at + 1, 5, "line ") == 0;
    }
    dots += lines.rfind("dot ", 0) == 0;
    EXPECT_EQ(dots, 3u);
    // One dot per block. A block of n points gives n - 1 segments: 255 + 255 + 89 = 599.
    EXPECT_EQ(segments, 602u - 3u);
}

TEST_F(MapDataFiles, CountiesFillTheContiguousStatesAndReadAsCountyBlocks)
{
    std::size_t count = 0;
    // The same seed must give the same text.
    const std::string file = mkmap::SyntheticCounties(mkmap::kCountySeed, &count);
    EXPECT_GT(count, 2500u);
    EXPECT_LT(count, 4500u);
    EXPECT_EQ(file, mkmap::SyntheticCounties(mkmap::kCountySeed, nullptr));  // the same every time
    EXPECT_EQ(file.substr(0, 14), "C*County 0001*");

    // Every block at the whole world; at a small view over Kansas a few,
    // with their names at the deepest zoom.
    EXPECT_EQ(Draw("uscoun.dat", file, {90, -180, 180, -90, 360}).blocks, count);
    surface.TakeLines();
    // This view is top 40, left -100, right -94.375 and bottom 40 - 2.8125 = 37.1875, the 5.625
    // button limit. Every block is either drawn or skipped.
    const wexonda::MapLayerResult kansas = Draw("uscoun.dat", file, {40, -100, -94.375, 37.1875, 5.625});
    EXPECT_GT(kansas.blocks, 30u);
    EXPECT_LT(kansas.blocks, 150u);
    EXPECT_EQ(kansas.blocks + kansas.skipped, count);
    EXPECT_NE(surface.Lines().find("text "), std::string::npos);
    EXPECT_TRUE(mkmap::InContiguousUs(38.5, -98.0));
    EXPECT_FALSE(mkmap::InContiguousUs(50.5, -98.0));
    EXPECT_FALSE(mkmap::InContiguousUs(35.0, -50.0));
}

// The markers of the demo's table (converted from the installed cty.dat)
// and of the built-in one.
void CheckMarkersAgainstLookup(const mkdb::CountryTableBuild& table, const mkmap::CountryMarkers& markers)
{
    ASSERT_FALSE(markers.markerLines.empty());
    EXPECT_EQ(markers.markerLines.size(), markers.capitalLines.size());

    wexonda::LookupState state;
    state.CountryTable = table.lines;
    wexonda::SplitCountryTable(state);
    std::set<std::string> names;
    for (const std::string& line : markers.markerLines) {
        SCOPED_TRACE(line);
        std::string lat, lon, rest;
        wexonda::ParseCountryInfo(line, lat, lon, rest);
        ASSERT_GE(rest.size(), 13u);
        const std::string prefix(platform::TrimBlanks(rest.substr(0, 6)));
        EXPECT_EQ(rest.substr(6, 6), rest.substr(0, 6));
        const std::string name = wexonda::LookupCountry(state, prefix);
        EXPECT_EQ(name, rest.substr(12));
        EXPECT_EQ(state.cLat, lat);
        EXPECT_EQ(state.cLong, lon);
        EXPECT_TRUE(names.insert(name).second);
    }
    for (const std::string& line : markers.capitalLines) {
        SCOPED_TRACE(line);
        const std::optional<wexonda::CapitalLine> capital = wexonda::SplitCapitalLine(line);
        ASSERT_TRUE(capital);
        // A capital whose latitude and longitude add to zero, such as (0, 0), fails this check.
        EXPECT_NE(platform::LeadingNumber(capital->latitude) + platform::LeadingNumber(capital->longitude), 0.0);
    }
    EXPECT_TRUE(std::is_sorted(markers.capitalLines.begin(), markers.capitalLines.end()));
}

TEST(CountryMarkers, EachEntityOnceAtTheLookupsCapital)
{
    std::string source;
    // MakeCountryTable writes into source where its table came from, and the trace shows it on
    // failure.
    const mkdb::CountryTableBuild demo = mkdb::MakeCountryTable({}, &source, nullptr);
    SCOPED_TRACE(source);
    CheckMarkersAgainstLookup(demo, mkmap::MakeCountryMarkers(demo));

    const mkdb::CountryTableBuild table = mkdb::BuiltInCountryTable();
    const mkmap::CountryMarkers markers = mkmap::MakeCountryMarkers(table);
    CheckMarkersAgainstLookup(table, markers);
    // The built-in table's United States and Germany, by primary prefix.
    EXPECT_NE(std::find_if(markers.markerLines.begin(), markers.markerLines.end(),
                           [](const std::string& line) { return line.rfind("K     K     USA[", 0) == 0; }),
              markers.markerLines.end());
    EXPECT_NE(std::find_if(markers.markerLines.begin(), markers.markerLines.end(),
                           [](const std::string& line) { return line.rfind("DL    DL    ", 0) == 0; }),
              markers.markerLines.end());

    const auto usaLine = std::find_if(markers.capitalLines.begin(), markers.capitalLines.end(),
                                      [](const std::string& line) { return line.rfind("USA(", 0) == 0; });
    ASSERT_NE(usaLine, markers.capitalLines.end());
    const std::optional<wexonda::CapitalLine> usa = wexonda::SplitCapitalLine(*usaLine);
    ASSERT_TRUE(usa);
    // The capital's coordinates are written with two decimals.
    EXPECT_EQ(usa->latitude, "38.90");
    EXPECT_EQ(usa->longitude, "-77.04");
}

TEST(MapData, WrittenFromTheInstalledPackage)
{
    const std::filesystem::path marble{std::string(mkmap::kDefaultMarbleData)};
    if (!std::filesystem::exists(marble / "mwdbii" / "PCOAST.PNT")) GTEST_SKIP() << "marble-qt-data is not installed";
    testing_support::TempDir dir;
    std::string summary;
    std::string error;
    ASSERT_TRUE(mkmap::WriteMapData(dir.Path() / "ham0", marble, mkdb::BuiltInCountryTable(), &summary, &error))
        << error;
    // state.dat is a byte-for-byte copy of PUSA48.DIFF.PNT.
    EXPECT_NE(summary.find("state.dat 6421 records"), std::string::npos) << summary;
    EXPECT_EQ(testing_support::ReadFile(dir.Path() / "ham0" / "state.dat"),
              testing_support::ReadFile(marble / "mwdbii" / "PUSA48.DIFF.PNT"));
    for (const char* name : {"wc.dat", "cb.dat", "uscoun.dat", "gcmcountrys", "countrys.nam"}) {
        EXPECT_GT(std::filesystem::file_size(dir.Path() / "ham0" / name), 100u) << name;
    }

    // North America's quarter of the coasts: most blocks are skipped unread.
    platform::DriveMap drives("D=" + dir.Path().string(), dir.Path());
    testing_support::FakePrompts prompts;
    testing_support::FakeOpener opener;
    testing_support::FakeExitHook exit;
    testing_support::MemoryLogSink log;
    wexonda::Session session(wexonda::Services{drives, prompts, opener, exit, log});
    wexonda::RecordingSurface surface;
    // The view is top 45, left -90, right 0, bottom 0, span 90. Reading less than half of wc.dat's
    // bytes shows that skipped blocks are passed over unread.
    wexonda::MapLayerContext context{session, surface, {45, -90, 0, 0, 90}, nullptr};
    const wexonda::MapLayerResult coasts = wexonda::PlotFile2(context, "D:\\ham0\\wc.dat");
    EXPECT_EQ(coasts.status, wexonda::MapLayerStatus::Opened);
    EXPECT_GT(coasts.blocks, 50u);
    EXPECT_GT(coasts.skipped, 300u);
    EXPECT_LT(coasts.bytes, std::filesystem::file_size(dir.Path() / "ham0" / "wc.dat") / 2);
    EXPECT_TRUE(log.content.empty()) << log.content;
}

}  // namespace
