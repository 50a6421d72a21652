// Every lookup moves the world map, headless, and the map leaves the
// record and the country facts as the lookup made them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/lookup_fixture.h"
#include "wexonda/lookup/country.h"
#include "wexonda/lookup/lookup.h"
#include "wexonda/worldmap/recording_surface.h"
#include "wexonda/worldmap/world_map.h"

namespace {

// Every test here starts with a loaded countries table, two main records and a home position, and
// the session's map pointer set, so each LookupCall also redraws the map.
class LookupMovesMapTest : public testing_support::LookupFixture {
protected:
    LookupMovesMapTest()
    {
        // Both prefixes belong to the United States with the capital at 38.9, -77.0; LoadCountrys
        // must come after the file exists.
        testing_support::WriteFile(ts.Drive('C') / "ham0" / "countrys",
                                   "K     KZ    UNITED STATES[K!8@5#NA$38.9%-77.0]\r\n"
                                   "W     WZ    UNITED STATES[W!8@5#NA$38.9%-77.0]\r\n");
        wexonda::LoadCountrys(S());
        // Only W1AW carries its own position in fields 200 and 201, so the two lookups take
        // different paths.
        WriteMain({"K1ABC|197=20070101|184=KATE", "W1AW|197=20070101|184=HIRAM|200=41.7|201=-72.7"});
        testing_support::WriteFile(ts.Drive('C') / "ham0" / "countrys.nam", "United States (38.9,-77.0)\r\n");
        S().settings.Latitude = "40 N";
        S().settings.Longitude = "75 W";
        S().worldMap = &map;
    }

    wexonda::RecordingSurface surface;
    // The year callback returns a fixed value, so nothing drawn depends on the clock.
    wexonda::WorldMap map{S(), surface, [] { return 2026; }};
};

TEST_F(LookupMovesMapTest, TheStationsPositionOrTheCapital)
{
    wexonda::LookupCall(S(), "W1AW");
    const wexonda::MapState& m = S().map;
    EXPECT_TRUE(m.loaded);
    EXPECT_EQ(m.LabelLat, "41.7");
    EXPECT_EQ(m.LabelLon, "-72.7");
    EXPECT_EQ(m.LabelCall, "W1AW");
    EXPECT_EQ(m.countrySelection, 0);
    EXPECT_NE(surface.Lines().find("W1AW     Heading: "), std::string::npos);
    EXPECT_EQ(S().lookup.CountryCode, "W");
    EXPECT_EQ(S().lookup.cLat, "38.9");
    EXPECT_EQ(S().lookup.fields[wexonda::FieldLatitude], "41.7");

    // With no position of its own, K1ABC is placed at its country's capital instead.
    wexonda::LookupCall(S(), "K1ABC");
    EXPECT_EQ(m.LabelLat, "38.9");
    EXPECT_EQ(m.LabelLon, "-77.0");
    EXPECT_EQ(m.LabelCall, "(capital city)");
    EXPECT_EQ(S().lookup.CountryCode, "K");
    EXPECT_EQ(S().lookup.cLong, "-77.0");
}

}  // namespace
