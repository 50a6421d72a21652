// wexonda-map's window commands: the read-out, a capital, clicks, the chart
// with the map options file, and the usage errors of the new arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/spawn.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::Spawn;
using testing_support::SpawnResult;

class MapToolCommandsTest : public ::testing::Test {
protected:
    MapToolCommandsTest()
    {
        std::filesystem::create_directories(dir.Path() / "D" / "ham0");
        std::filesystem::create_directories(dir.Path() / "work");
        // Two capitals are enough for the capital command and the chart; the chart tests elsewhere
        // show the first item is never listed.
        std::ofstream(dir.Path() / "D" / "ham0" / "countrys.nam", std::ios::binary)
            << "Paris (48.86,2.35)\r\nRome (41.9,12.5)\r\n";
    }
    SpawnResult Run(std::vector<std::string> args)
    {
        // The tool runs in the work folder, and the environment variable maps drive D to the
        // temporary folder that holds ham0.
        return Spawn({WEXONDA_MAP_PATH, std::move(args), dir.Path() / "work",
                      {{"WEXONDA_DRIVES", "D=" + (dir.Path() / "D").string()}}});
    }
    testing_support::TempDir dir;
};

TEST_F(MapToolCommandsTest, ReadoutCapitalClickAndChart)
{
    std::ofstream(dir.Path() / "work" / "opts.cfg", std::ios::binary) << "MAPPRINTWIDTH=6\r\n";
    const SpawnResult r = Run({"--home", "38.9 N", "77.0 W", "--call", "W1AW", "--date", "2026-12-04", "--options",
                               "opts.cfg", "readout", "102.75", "128.5", "capital", "2", "click", "10", "10", "chart"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("== readout 102.75 128.5\nCurrent cursor position:   38.500 N,  77.250 W         Grid: FM18\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("destination \"41.9\" \"12.5\" \"Rome  (capital city)\""), std::string::npos);
    // A click at (10, 10) becomes latitude 10 - 90 = -80 and longitude 10 - 180 = -170.
    EXPECT_NE(r.out.find("destination \"-80\" \"-170\" \"(clicked location)\""), std::string::npos);
    EXPECT_NE(r.out.find("== chart\nHeading and Distance to World-Wide Capital Cities\r\n"
                         "Origin point: W1AW, Latitude: 38.9 N, Longitude: 77.0 W\r\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Printed 12-04-2026 by the Wexonda CD-ROM.\r\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "work" / "headDistChart.txt"));
}

TEST_F(MapToolCommandsTest, DmsReadoutAndMessagesOnStandardError)
{
    // In degree-minute-second form the decimal text "38.500 N" does not appear.
    const SpawnResult r = Run({"--dms", "readout", "102.75", "128.5", "chart"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Current cursor position: "), std::string::npos);
    EXPECT_EQ(r.out.find("38.500 N"), std::string::npos);
    // Without a home the chart is only the message.
    EXPECT_NE(r.err.find("You must enter your callsign"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "work" / "headDistChart.txt"));
}

TEST_F(MapToolCommandsTest, UsageErrors)
{
    // Status 2 marks a usage error: a capital number that is not a number or is negative, a click
    // without its second coordinate, a readout that is not a number, or an option given with no
    // value.
    EXPECT_EQ(Run({"capital", "x"}).status, 2);
    EXPECT_EQ(Run({"capital", "-1"}).status, 2);
    EXPECT_EQ(Run({"click", "1"}).status, 2);
    EXPECT_EQ(Run({"readout", "a", "1"}).status, 2);
    EXPECT_EQ(Run({"--options"}).status, 2);
    EXPECT_EQ(Run({"--call"}).status, 2);
}

}  // namespace
