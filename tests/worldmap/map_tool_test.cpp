// wexonda-map as a person runs it: its output against a golden file, the
// picture's pixels, its exit codes, and a picture of real map data.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/map_files.h"
#include "tests/support/qt_application.h"
#include "tests/support/spawn.h"
#include "tests/support/screenshots.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdb/country_table.h"
#include "tools/mkmap/map_data.h"

namespace {

using testing_support::Spawn;
using testing_support::SpawnResult;

// Fixture for running the tool binary. Each test gets a fresh temporary directory: D/ham0 holds
// the map data, and work is the tool's working directory, where its log ends up.
class MapToolTest : public ::testing::Test {
protected:
    MapToolTest()
    {
        testing_support::QtTestApplication();
        // Both directories exist before any test writes a file or spawns the tool in Work(); the
        // map-data test below writes nothing into ham0 but still needs the working directory.
        std::filesystem::create_directories(Ham0());
        std::filesystem::create_directories(Work());
    }

    std::filesystem::path Ham0() const { return dir.Path() / "D" / "ham0"; }
    std::filesystem::path Work() const { return dir.Path() / "work"; }

    // A few map data files: two outline blocks (one far outside the usual
    // views), three line records, one marker and one capital; no cb.dat and
    // no uscoun.dat.
    void WriteSmallMapData()
    {
        using testing_support::MapBlock;
        // Each header gives longitude from/to and then latitude from/to. The first block's three
        // points lie inside its -80..-70 by 35..45 box. The second block sits at 100..110 east,
        // -10..0.
        const auto wc = testing_support::BuildMapBlockFile({
            MapBlock{"# -b -80\t-70\t35\t45\t", {"-80\t35", "-75\t40", "-70\t45"}, std::nullopt, true},
            MapBlock{"# -b 100\t110\t-10\t0\t", {"100\t-10", "110\t0"}, std::nullopt, true},
        });
        testing_support::WriteFile(Ham0() / "wc.dat", wc.bytes);
        // Records of code, latitude and longitude minutes, 16-bit little-endian.
        std::string state;
        // Three records of three values each: (12, 2400, -4500), (3, 2460, -4440) and (3, 0,
        // -4380). For example, 40 * 60 = 2400 minutes is 40 degrees. The third record's latitude
        // is 0.
        for (int value : {12, 40 * 60, -75 * 60, 3, 41 * 60, -74 * 60, 3, 0, -73 * 60}) {
            // Going through int16_t and then uint16_t keeps the two's-complement bits of negative
            // values. For example, -4500 becomes 0xEE6C and is written as 0x6C then 0xEE.
            const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
            state.push_back(static_cast<char>(bits & 0xFF));
            state.push_back(static_cast<char>(bits >> 8));
        }
        testing_support::WriteFile(Ham0() / "state.dat", state);
        // One marker line and one capital line, each ending in CRLF as in the files the tool
        // reads.
        testing_support::WriteFile(Ham0() / "gcmcountrys", "K     K     United States [K!8@5#NA$38.9%-77.0]\r\n");
        testing_support::WriteFile(Ham0() / "countrys.nam", "United States (38.9,-77.0)\r\n");
    }

    // The tool sees only DOS-style drives. WEXONDA_DRIVES maps C and D to subdirectories of the
    // temp directory, for example "C=/tmp/t/C;D=/tmp/t/D", so D:\ham0 is Ham0(). C is never
    // created here.
    SpawnResult Run(std::vector<std::string> args)
    {
        const std::string drives = "C=" + (dir.Path() / "C").string() + ";D=" + (dir.Path() / "D").string();
        return Spawn({WEXONDA_MAP_PATH, std::move(args), Work(), {{"WEXONDA_DRIVES", drives}}});
    }

    testing_support::TempDir dir;
};

// getline splits on '\n' only. A trailing newline adds no empty line, and empty text gives an
// empty vector.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A box's corners follow the installed fonts' widths; only its colours are
// compared.
std::string comparable(const std::string& line)
{
    // rfind with position 0 is a prefix test, so only lines starting with "box " are reduced, to
    // their last 13 characters. A "box " line shorter than 13 characters would make substr throw
    // std::out_of_range.
    if (line.rfind("box ", 0) != 0) return line;
    return "box " + line.substr(line.size() - 13);
}

TEST_F(MapToolTest, GoldenOutput)
{
    WriteSmallMapData();
    // A destination near home keeps the paths, and the file, short.
    const SpawnResult r = Run({"--home", "38.9 N", "77.0 W", "--date", "2026-06-01", "--km", "update", "41.7", "-72.7",
                               "W1\"A\\W", "zoomin", "north", "zoomout", "zoomout", "view", "-90", "45", "90",
                               "pointzoom", "100", "130", "update", "", "", ""});
    // The tool's stderr is printed when the status is not 0.
    ASSERT_EQ(r.status, 0) << r.err;
    const std::filesystem::path golden = std::filesystem::path(WEXONDA_MAP_GOLDEN) / "small_map.txt";
    // If WEXONDA_UPDATE_GOLDEN is set to any value, even an empty one, this run's output
    // overwrites the golden file first, so the comparison that follows cannot fail.
    if (std::getenv("WEXONDA_UPDATE_GOLDEN")) testing_support::WriteFile(golden, r.out);
    const std::vector<std::string> expected = linesOf(testing_support::ReadFile(golden));
    const std::vector<std::string> actual = linesOf(r.out);
    // The counts are compared first, so the loop below indexes within both vectors.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // ASSERT stops at the first differing line and reports its 1-based number.
        ASSERT_EQ(comparable(actual[i]), comparable(expected[i])) << "line " << i + 1;
    }
}

TEST_F(MapToolTest, ThePictureShowsTheDestinationDotAndTheWhiteBox)
{
    WriteSmallMapData();
    // The picture is written beside work, not inside it.
    const std::string png = (dir.Path() / "map.png").string();
    const SpawnResult r = Run({"--home", "38.9 N", "77.0 W", "--date", "2026-06-01", "--png", png, "view", "-90",
                               "45", "90", "update", "40", "-60", "TEST"});
    ASSERT_EQ(r.status, 0) << r.err;
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(800, 400));
    // The view is centred on the destination: (40 N, 60 W) is the middle.
    EXPECT_EQ(image.pixelColor(399, 200), QColor(255, 0, 0));
    // (399, 200) and (401, 201) lie on either side of the centre pixel (400, 200) of the 800 by
    // 400 picture, so the red dot covers at least these points.
    EXPECT_EQ(image.pixelColor(401, 201), QColor(255, 0, 0));
    // The heading text's box near the lower left corner: white around black
    // letters.
    int white = 0, dark = 0, other = 0;
    // The area is 54 columns (x 6..59) by 10 rows (y 378..387), 540 pixels in all. Pixels that are
    // light grey or moderately saturated (30 to 60) fall into no count.
    for (int y = 378; y < 388; ++y) {
        for (int x = 6; x < 60; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == QColor(Qt::white)) ++white;
            else if (c.lightness() < 128 && c.saturation() < 30) ++dark;
            else if (c.saturation() > 60) ++other;
        }
    }
    EXPECT_GT(white, 200);
    EXPECT_GT(dark, 20);
    // No strongly saturated pixel is allowed anywhere inside the area.
    EXPECT_EQ(other, 0);
}

TEST_F(MapToolTest, ExitCodes)
{
    // Each of these command lines ends with status 2 before any picture is made: no arguments, an
    // unknown command, update with two values where the other tests give three, a view span of 100
    // where the others use 90, a non-numeric pointzoom, month 13, and a two-letter drive.
    EXPECT_EQ(Run({}).status, 2);
    EXPECT_EQ(Run({"fly"}).status, 2);
    EXPECT_EQ(Run({"update", "1", "2"}).status, 2);
    EXPECT_EQ(Run({"view", "-90", "45", "100"}).status, 2);
    EXPECT_EQ(Run({"pointzoom", "abc", "1"}).status, 2);
    EXPECT_EQ(Run({"--date", "2026-13-01", "north"}).status, 2);
    EXPECT_EQ(Run({"--drive", "DD", "north"}).status, 2);
    // The picture's directory does not exist, so saving fails with status 1. The north command
    // still ran and is echoed in the output.
    const SpawnResult r = Run({"--png", (dir.Path() / "no" / "such" / "map.png").string(), "north"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("== north\n"), std::string::npos);
}

TEST_F(MapToolTest, MissingMapDataIsLoggedOnceAFile)
{
    // No map data was written, so every layer is missing.
    const SpawnResult r = Run({"view", "-90", "45", "90", "east", "zoomin"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("layer wc.dat missing blocks=0 skipped=0 bytes=0\n"), std::string::npos);
    const std::string log = testing_support::ReadFile(Work() / "wexonda.log");
    // The log lands in the tool's working directory and names the file by its drive path.
    EXPECT_NE(log.find("Could not find D:\\ham0\\countrys.nam"), std::string::npos);
    std::size_t wc = 0;
    // Each search starts one character past the last hit, so every occurrence is counted. Across
    // view, east and zoomin there must be exactly one mention of wc.dat.
    for (std::size_t at = log.find("wc.dat"); at != std::string::npos; at = log.find("wc.dat", at + 1)) ++wc;
    EXPECT_EQ(wc, 1u) << log;
}

TEST_F(MapToolTest, RealMapDataAtNinetyDegrees)
{
    // This test runs only where the map source data is installed.
    if (!std::filesystem::exists(std::filesystem::path(mkmap::kDefaultMarbleData) / "mwdbii" / "PCOAST.PNT"))
        GTEST_SKIP() << "no map source data";
    std::string source, summary, error;
    const mkdb::CountryTableBuild table = mkdb::MakeCountryTable({}, &source, nullptr);
    // The real layers are built into Ham0() first, so the tool reads them through D:\ham0.
    ASSERT_TRUE(mkmap::WriteMapData(Ham0(), mkmap::kDefaultMarbleData, table, &summary, &error)) << error;
    const std::string png = testing_support::ScreenshotFile(dir.Path(), "demo_map_90.png").string();
    const SpawnResult r = Run({"--home", "38.9 N", "77.0 W", "--long-path", "--date", "2026-06-01", "--png", png,
                               "update", "51.5", "-0.1", "G1AA", "view", "-90", "45", "90"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Four layers must report "opened". uscoun.dat must not appear at all at this 90-degree span.
    for (const char* name : {"wc.dat", "cb.dat", "state.dat", "gcmcountrys"})
        EXPECT_NE(r.out.find(std::string("layer ") + name + " opened"), std::string::npos) << name;
    EXPECT_EQ(r.out.find("layer uscoun.dat"), std::string::npos);
    // All six button flags are set, as in the 90-degree case of the view tests.
    EXPECT_NE(r.out.find("\nbuttons 111111\n"), std::string::npos);
    const QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(800, 400));
    // The picture's path is printed so a person can look at it.
    std::cout << "[ picture  ] " << png << "\n";
}

}  // namespace
