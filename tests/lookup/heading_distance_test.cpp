// The position line and the heading and distance lines of the record display:
// exact texts for the units, the no-result tests, the capital substitution
// and the own-callsign note.
#include "wexonda/lookup/heading_distance.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "wexonda/state/session.h"

namespace {

using namespace wexonda;

// The main window's callsign box as it stands.
class CallBox final : public LookupView {
public:
    std::string text = "K2ABC";
    std::string CallInputText() const override { return text; }
};

// SetUp gives the session this fixture's callsign box as its view and sets the own callsign W1AW
// and own position 38.5 N 77.25 W; the lines cases later replace the own position case by case.
class HeadingDistanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.view = &callBox;
        session.settings.InputCallsign = "W1AW";
        session.settings.Latitude = "38.5 N";
        session.settings.Longitude = "77.25 W";
    }

    // Writes only the looked-up record's latitude and longitude fields, which both PrintLatLong
    // and PrintHeadingDistance read as text.
    void SetRecord(const std::string& latitude, const std::string& longitude)
    {
        session.lookup.fields[FieldLatitude] = latitude;
        session.lookup.fields[FieldLongitude] = longitude;
    }

    std::string HeadingDistance()
    {
        // Starting with a known prefix proves that PrintHeadingDistance appends to the text rather
        // than replacing it; only the appended part is returned for comparison.
        std::string text = "before\r\n";
        PrintHeadingDistance(session, text);
        EXPECT_EQ(text.substr(0, 8), "before\r\n");
        return text.substr(8);
    }

    // Members are initialised in declaration order, so test must stay above session, which binds
    // to the session that test owns.
    testing_support::TestSession test;
    Session& session = *test.session;
    CallBox callBox;
};

// Printed whenever no distance can be worked out: a zero or missing coordinate, a record at the
// own position, or a record whose callsign is the own one.
const char kNoResult[] = "   Distance:              \tHeading:\r\n";
// Printed before the distance lines when the record lacks a full position and the capital's cLat
// and cLong are used instead.
const char kCapitalNote[] = "   (heading and distance to capital of country)\r\n";
// Printed first whenever the own callsign setting is empty, whatever follows it.
const char kCallsignNote[] =
    "   (*You must enter your callsign in the\r\n"
    "    Options Menu for Heading and Distance to work)\r\n";

TEST_F(HeadingDistanceTest, PositionLine)
{
    struct Case {
        const char* latitude;
        const char* longitude;
        int dms;
        const char* line;
    };
    // Negative latitude prints S and negative longitude W, while zero prints E; the integer part
    // of a decimal value is dropped when it is 0 (".250"). With dms 1, -77.0364 gives 0.0364 * 60
    // = 2.184 minutes, then 0.184 * 60 = 11.04 seconds, so 77d 2' 11"; whole minutes such as 151.2
    // (12') show no seconds. Text after a leading number is ignored, and an empty longitude prints
    // as .000 E.
    const Case cases[] = {
        {"38.9", "-77.0364", 0, "   Latitude: 38.900 N     \tLongitude: 77.036 W\r\n"},
        {"38.9", "-77.0364", 1, "   Latitude: 38d 54' N     \tLongitude: 77d 2' 11\" W\r\n"},
        {"38.9", "-77.0364", 2, "   Latitude: 38.900 N     \tLongitude: 77.036 W\r\n"},  // greyed is not checked
        {"-0.25", "0", 0, "   Latitude: .250 S     \tLongitude: .000 E\r\n"},
        {"-.5", "151.2", 1, "   Latitude: 0d 30' S     \tLongitude: 151d 12' E\r\n"},
        {"12.5abc", "", 0, "   Latitude: 12.500 N     \tLongitude: .000 E\r\n"},
        {"", "-77.0364", 0, "\r\n"},  // the longitude is never shown alone
        {"", "", 1, "\r\n"},
    };
    for (const Case& c : cases) {
        SetRecord(c.latitude, c.longitude);
        session.settings.CheckDisplayDMS = c.dms;
        // The "x" prefix again checks that PrintLatLong appends.
        std::string text = "x";
        PrintLatLong(session, text);
        EXPECT_EQ(text, std::string("x") + c.line) << c.latitude << " " << c.longitude << " dms " << c.dms;
    }
}

struct LinesCase {
    const char* name;
    const char* latitude;
    const char* longitude;
    const char* ownLatitude;
    const char* ownLongitude;
    // Copied into CheckDisplayKilometers: 0 gives miles, while 1 and the greyed 2 both give km.
    int kilometres;
    const char* lines;
};

TEST_F(HeadingDistanceTest, DistanceAndHeadingLines)
{
    // Own station 38.5 N 77.25 W unless a case says otherwise; record
    // positions lie at chosen distances and bearings from it.
    const LinesCase cases[] = {
        {"on the equator", "0", "-70", "38.5 N", "77.25 W", 0, kNoResult},
        {"on the prime meridian", "51.5", "0", "38.5 N", "77.25 W", 0, kNoResult},
        {"no position", "", "", "38.5 N", "77.25 W", 0, kNoResult},
        {"own latitude 0", "51.5", "-0.1", "0.0 N", "77.25 W", 0, kNoResult},
        {"own longitude missing", "51.5", "-0.1", "38.5 N", "", 0, kNoResult},
        {"own position as text", "38.5", "-77.25", "38.5 N", "77.25 W", 0, kNoResult},
        {"own position as number", "38.50", "-77.250", "38.5 N", "77.25 W", 0, kNoResult},
        {"own position south and east", "-12.5", "130.25", "12.5 S", "130.25 E", 0, kNoResult},
        {"half a mile", "38.505892", "-77.24247", "38.5 N", "77.25 W", 0,
         "  Distance:  miles,  Long path: 24900 miles\r\n"
         "  Heading: 45.0,  Long path: 225.0\r\n"},
        // 1000.4 nautical miles: whole miles 1150 first, then 1150 * 1.6094.
        {"1000 miles", "45.122145", "-56.631197", "38.5 N", "77.25 W", 0,
         "  Distance: 1150 miles,  Long path: 23750 miles\r\n"
         "  Heading: 60.0,  Long path: 240.0\r\n"},
        {"1000 kilometres", "45.122145", "-56.631197", "38.5 N", "77.25 W", 1,
         "  Distance: 1851 km.,  Long path: 38223 km.\r\n"
         "  Heading: 60.0,  Long path: 240.0\r\n"},
        {"kilometres when greyed", "45.122145", "-56.631197", "38.5 N", "77.25 W", 2,
         "  Distance: 1851 km.,  Long path: 38223 km.\r\n"
         "  Heading: 60.0,  Long path: 240.0\r\n"},
        // 100.9 nautical miles are 116.035 statute miles.
        {"whole part after the factor", "38.189064", "-75.142739", "38.5 N", "77.25 W", 0,
         "  Distance: 116 miles,  Long path: 24784 miles\r\n"
         "  Heading: 100.0,  Long path: 280.0\r\n"},
        {"heading below 1", "48.499553", "-77.118971", "38.5 N", "77.25 W", 0,
         "  Distance: 690 miles,  Long path: 24210 miles\r\n"
         "  Heading: .5,  Long path: 180.5\r\n"},
        {"own station south and east", "-8.240664", "122.956615", "12.5 S", "130.25 E", 0,
         "  Distance: 575 miles,  Long path: 24325 miles\r\n"
         "  Heading: 300.0,  Long path: 120.0\r\n"},
        {"leading number of odd texts", "51.5 N", "-0.1x", "38.5 N", "77.25 W", 0,
         "  Distance: 3687 miles,  Long path: 21213 miles\r\n"
         "  Heading: 49.1,  Long path: 229.1\r\n"},
    };
    // Every short-path and long-path pair adds up to 24900 miles (1150 + 23750, 116 + 24784), and
    // each long-path heading is the short heading plus 180 taken modulo 360 (300.0 gives 120.0).
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetRecord(c.latitude, c.longitude);
        session.settings.Latitude = c.ownLatitude;
        session.settings.Longitude = c.ownLongitude;
        session.settings.CheckDisplayKilometers = c.kilometres;
        EXPECT_EQ(HeadingDistance(), c.lines);
        // Printing must leave the record's own fields as they were, even when a case has no
        // result.
        EXPECT_EQ(session.lookup.fields[FieldLatitude], c.latitude);
        EXPECT_EQ(session.lookup.fields[FieldLongitude], c.longitude);
    }
}

TEST_F(HeadingDistanceTest, OwnCallsignInCallsignBoxGivesNoResult)
{
    SetRecord("51.5", "-0.1");
    // The comparison ignores case, since w1aw also matches, but W1AWX differs and gives the full
    // lines.
    for (const char* typed : {"W1AW", "w1aw"}) {
        callBox.text = typed;
        EXPECT_EQ(HeadingDistance(), kNoResult) << typed;
    }
    callBox.text = "W1AWX";
    EXPECT_EQ(HeadingDistance(),
              "  Distance: 3687 miles,  Long path: 21213 miles\r\n"
              "  Heading: 49.1,  Long path: 229.1\r\n");
}

TEST_F(HeadingDistanceTest, CapitalStandsInForMissingPositionAndIsRestored)
{
    // Only a longitude: the latitude line stays empty, the capital is used.
    SetRecord("", "2.35");
    // With only a longitude in the record, PrintLatLong prints just the line end, while
    // PrintHeadingDistance works from the capital at 40.42, -3.70.
    session.lookup.cLat = "40.42";
    session.lookup.cLong = "-3.70";
    std::string text;
    PrintLatLong(session, text);
    PrintHeadingDistance(session, text);
    EXPECT_EQ(text, std::string("\r\n") + kCapitalNote +
                        "  Distance: 3800 miles,  Long path: 21100 miles\r\n"
                        "  Heading: 62.9,  Long path: 242.9\r\n");
    // The substitution is only for the calculation: both record fields read the same afterwards.
    EXPECT_EQ(session.lookup.fields[FieldLatitude], "");
    EXPECT_EQ(session.lookup.fields[FieldLongitude], "2.35");

    // The capital at the own position: the note, then no result.
    session.lookup.cLat = "38.5";
    // A capital at the own position still prints the note, then gives no result, as a record there
    // would.
    session.lookup.cLong = "-77.25";
    EXPECT_EQ(HeadingDistance(), std::string(kCapitalNote) + kNoResult);
    EXPECT_EQ(session.lookup.fields[FieldLongitude], "2.35");

    // A record with its own position keeps it.
    SetRecord("51.5", "-0.1");
    // Although cLat is set, a record with both coordinates is used as it stands, with no note.
    session.lookup.cLat = "40.42";
    EXPECT_EQ(HeadingDistance(),
              "  Distance: 3687 miles,  Long path: 21213 miles\r\n"
              "  Heading: 49.1,  Long path: 229.1\r\n");
}

TEST_F(HeadingDistanceTest, WithoutOwnCallsign)
{
    // The note then heads every output, and the capital is never substituted, so an empty record
    // gives the note and then no result.
    session.settings.InputCallsign = "";
    session.lookup.cLat = "40.42";
    session.lookup.cLong = "-3.70";

    // No substitution without the own callsign.
    SetRecord("", "");
    EXPECT_EQ(HeadingDistance(), std::string(kCallsignNote) + kNoResult);

    // The own position still counts when the record has one.
    SetRecord("51.5", "-0.1");
    EXPECT_EQ(HeadingDistance(), std::string(kCallsignNote) +
                                     "  Distance: 3687 miles,  Long path: 21213 miles\r\n"
                                     "  Heading: 49.1,  Long path: 229.1\r\n");

    // An empty callsign box equals the empty own callsign.
    callBox.text = "";
    EXPECT_EQ(HeadingDistance(), std::string(kCallsignNote) + kNoResult);
}

}  // namespace
