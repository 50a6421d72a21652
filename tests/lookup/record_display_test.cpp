// The record display text byte for byte: the driver and its short forms, the
// identity sections with the label lines, the numbers, location, biography
// and interest sections, and the showing of a loaded hit.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/recording_pictures.h"
#include "tests/support/temp_dir.h"
#include "wexonda/lookup/country.h"
#include "wexonda/lookup/record.h"
#include "wexonda/lookup/record_display.h"
#include "wexonda/lookup/record_sections.h"
#include "wexonda/state/lookup_ports.h"
#include "wexonda/state/session.h"

namespace {

using namespace wexonda;
using testing_support::TestSession;
using testing_support::WriteFile;

// The capital is only known for England, so that the other records' heading
// lines stay the no-result line.
constexpr std::string_view kCountries =
    "K     KZ    USA[us!8@5#NA]\r\n"
    "W     WZ    USA[us!8@5#NA]\r\n"
    "VE    VE    CANADA[ca!2@4#NA]\r\n"
    "G     GZ    ENGLAND[gb!27@14#EU$51.5%-0.1]\r\n";

// What a record without position shows after the dates when the own
// callsign is set: the empty position line and the no-result line.
constexpr std::string_view kNoPosition = "\r\n   Distance:              \tHeading:\r\n";
// Every full record text ends with these two lines of one blank each, as the whole-text
// expectations show after the location or interests section.
constexpr std::string_view kClosing = " \r\n \r\n";

// Records each call the display code makes on the window as a string in events, so tests can check
// both which calls happened and their order. Zone labels and the font count are also kept in their
// own members so they can be checked directly.
class FakeView final : public LookupView {
public:
    // Logs visibility changes as "show" or "hide" so DisplayHit's order of hiding, filling and
    // showing can be asserted.
    void SetDisplayVisible(bool visible) override { events.emplace_back(visible ? "show" : "hide"); }
    // Status text is logged after a "status:" prefix, so an empty status shows up as "status:"
    // alone, which is what the DisplayHit tests expect.
    void SetStatusText(std::string_view text) override { events.push_back("status:" + std::string(text)); }
    // Joins the three labels with '|'; for the USA entry of kCountries this gives "ITU: 8|CQ:
    // 5|North Am.".
    void SetZoneLabels(std::string_view itu, std::string_view cq, std::string_view continent) override
    {
        zones = std::string(itu) + "|" + std::string(cq) + "|" + std::string(continent);
    }
    // Returns whatever callInput holds; no test in this file sets it, so it stays empty.
    std::string CallInputText() const override { return callInput; }
    // The count tells which path PrintInfo took: a full record applies the font once, while the
    // unlisted and cross-reference texts leave the count at 0.
    void ApplyDisplayFont() override
    {
        ++fonts;
        events.emplace_back("font");
    }

    // Ordered log of the calls above, compared whole in the DisplayHit tests; tests clear it
    // before the step they check.
    std::vector<std::string> events;
    std::string zones;
    std::string callInput;
    int fonts = 0;
};

// Each test gets its own temporary drive C holding ham0/countrys built from kCountries, that table
// loaded into the session, and the own callsign N0OWN, so records get the distance and heading
// lines instead of the hint to enter a callsign.
class RecordDisplayTest : public ::testing::Test {
protected:
    // The countrys file is written before LoadCountrys runs, because the load reads that file.
    RecordDisplayTest()
    {
        session.view = &view;
        session.lookup.DatabaseDrive = "C:";
        WriteFile(Ham0() / "countrys", kCountries);
        LoadCountrys(session);
        // With an own callsign set, a record without a position prints kNoPosition.
        // PresenterAppendsHeadingAndDistance clears this field to get the hint text instead.
        session.settings.InputCallsign = "N0OWN";
    }

    // The ham0 folder on the temporary drive C, where the country, biography, interest, flag, map
    // and photo files are written.
    std::filesystem::path Ham0() const { return test.Drive('C') / "ham0"; }
    // Writable field table of the current record; PrintInfo and DisplayHit read it, and some of
    // them write back into it (grid square case, previous-call length).
    Fields& F() { return session.lookup.fields; }
    // The helpers Between, NameBlock and ClassBlock read from the first marker they find, so the
    // looped cases depend on each PrintInfo replacing this text rather than adding to it.
    const std::string& Shown() const { return session.display.Text(); }

    // An Extra class licensee in the USA with every identity field.
    void OrdinaryRecord()
    {
        // Clearing first keeps fields set by an earlier case, such as a grid square, e-mail
        // address or vanity kind, out of the next record.
        F().Clear();
        F()[FieldCallsign] = "W1AW";
        // Type "I" with class "E" is the plain case whose class line reads " Class: Extra".
        F()[FieldRecordType] = "I";
        F()[FieldClass] = "E";
        F()[FieldFirstName] = "HIRAM";
        F()[FieldMiddleName] = "P";
        F()[FieldLastName] = "MAXIM";
        F()[FieldAddress] = "225 MAIN ST";
        F()[FieldCity] = "NEWINGTON";
        F()[FieldState] = "CT";
        F()[FieldZip] = "06111";
        // Dates are stored as YYYYMMDD and shown as MM-DD-YYYY, e.g. "20150301" becomes
        // "03-01-2015".
        F()[FieldIssueDate] = "20150301";
        F()[FieldExpirationDate] = "20250301";
        F()[FieldProcessDate] = "20240115";
        F()[FieldBirthDate] = "18690802";
    }

    // Members are built in declaration order, so test must come before session, which binds to the
    // session that test owns.
    TestSession test{"C"};
    Session& session = *test.session;
    FakeView view;
};

// The text between two markers (the first after the start of from).
std::string Between(const std::string& text, std::string_view from, std::string_view to)
{
    // Returns the text strictly between the first from and the next to after it; e.g.
    // Between("a:b;c", ":", ";") gives "b".
    std::size_t start = text.find(from);
    // A missing marker returns a readable placeholder such as "<no  Previous Call: >", so
    // EXPECT_EQ fails with a clear message instead of substr throwing on npos.
    if (start == std::string::npos) return "<no " + std::string(from) + ">";
    // The search for to starts after from, so a to that also appears inside or before from is not
    // matched early.
    start += from.size();
    std::size_t end = text.find(to, start);
    if (end == std::string::npos) return "<no " + std::string(to) + ">";
    return text.substr(start, end - start);
}

// The name-and-address lines: everything before the first empty line.
std::string NameBlock(const std::string& text) { return text.substr(0, text.find("\r\n\r\n") + 2); }

// The class lines: from after the first empty line to the previous call.
std::string ClassBlock(const std::string& text) { return Between(text, "\r\n\r\n", " Previous Call: "); }

// Checks one complete display of a full USA record. The heading line stays empty because only
// England has a capital in kCountries and this record has no position.
TEST_F(RecordDisplayTest, OrdinaryRecordWholeText)
{
    OrdinaryRecord();
    F()[FieldGridSquare] = "FN31PR";
    F()[FieldTimeZone] = "EST";
    F()[FieldCounty] = "HARTFORD";
    F()[FieldAreaCode] = "860";
    // PrintInfo overwrites only entries 2 to 5 with name, street, city line and country; entries
    // 0, 1 and 6 must come through unchanged.
    session.lookup.LabelLines = {"L0", "L1", "", "", "", "", "L6"};
    // Set beforehand so the test proves that a full record resets the cross-reference to empty.
    session.lookup.CrossRefCall = "K2OLD";

    PrintInfo(session);

    // The grid square is shown with its last two letters in lower case, "FN31PR" becoming
    // "FN31pr". County and area code share a line, split by a TAB.
    EXPECT_EQ(Shown(),
              " HIRAM P MAXIM, W1AW\r\n"
              " 225 MAIN ST\r\n"
              " NEWINGTON, CT  06111\r\n"
              " USA\r\n"
              "\r\n"
              " Class: Extra\r\n"
              " Previous Call: \tPrevious Class: \r\n"
              "\r\n"
              "   Issue Date: 03-01-2015\tExpires: 03-01-2025\r\n"
              " Process Date: 01-15-2024\tBirth Date: 08-02-1869\r\n"
              "\r\n"
              "\r\n"
              "   Distance:              \tHeading:\r\n"
              "\r\n"
              " Grid Square: FN31pr    \tTime Zone: EST\r\n"
              "      County: HARTFORD   \tArea Code: 860\r\n"
              " \r\n \r\n");
    // The label name line leaves out the callsign here because CheckCallsignOnLabels is at its
    // default.
    const std::array<std::string, 7> labels = {"L0", "L1", "HIRAM P MAXIM", "225 MAIN ST", "NEWINGTON, CT  06111",
                                               "USA", "L6"};
    EXPECT_EQ(session.lookup.LabelLines, labels);
    EXPECT_EQ(session.lookup.TextHiddenCallsign, "W1AW");
    EXPECT_EQ(session.lookup.CrossRefCall, "");
    EXPECT_EQ(session.lookup.CountryName, "USA");
    EXPECT_EQ(session.lookup.CountryCode, "us");
    // The USA line of kCountries carries 8 and 5, which become the ITU and CQ labels, and its NA
    // continent becomes "North Am.".
    EXPECT_EQ(view.zones, "ITU: 8|CQ: 5|North Am.");
    // One font application marks that the full record path ran exactly once.
    EXPECT_EQ(view.fonts, 1);
    // The grid square is lower-cased in the record itself.
    EXPECT_EQ(F()[FieldGridSquare], "FN31pr");
}

// Table of record-type strings against the class block. Letters after the first one act as flags:
// V vanity, D deleted, Q silent key. Deletion wins over silent key, as "IQD" shows.
TEST_F(RecordDisplayTest, ClassLine)
{
    // Each case sets the type, class, vanity kind and mailing country fields, the two session
    // flags, and the class block expected.
    struct Case {
        std::string type;
        std::string licenceClass;
        std::string vanity;
        bool userEdited;
        bool updates;
        std::string mailCountry;
        std::string expected;
    };
    // E.g. "IVD" with kind A and both flags gives the vanity text, then the user-edited and
    // updates notes, then the deletion date taken from the process date 20240115.
    const std::vector<Case> cases = {
        {"I", "E", "", false, false, "", " Class: Extra\r\n"},
        {"I", "A", "", false, false, "", " Class: Advanced\r\n"},
        {"I", "G", "", false, false, "", " Class: General\r\n"},
        {"I", "P", "", false, false, "", " Class: Technician Plus\r\n"},
        {"I", "T", "", false, false, "", " Class: Technician\r\n"},
        {"I", "N", "", false, false, "", " Class: Novice\r\n"},
        // A letter outside the table, or in lower case, shows the field.
        {"I", "X", "", false, false, "", " Class: X\r\n"},
        {"I", "e", "", false, false, "", " Class: e\r\n"},
        {"A", "E", "", false, false, "", " Class: E\r\n"},
        {"C", "", "", false, false, "", " Class: Club\r\n"},
        {"M", "", "", false, false, "", " Class: Military\r\n"},
        {"R", "", "", false, false, "", " Class: Races\r\n"},
        {"-", "E", "", false, false, "", " Class: E (No longer in FCC database) \r\n"},
        {"Z", "E", "", false, false, "", " Class: E Unknown\r\n"},
        {"", "", "", false, false, "", " Class:  Unknown\r\n"},
        {"IV", "E", "", false, false, "", " Class: Extra - Vanity call\r\n"},
        {"IV", "E", "A", false, false, "", " Class: Extra - Vanity call, \r\n Former primary station holder\r\n"},
        {"IV", "E", "B", false, false, "",
         " Class: Extra - Vanity call, \r\n Close relative of primary station holder\r\n"},
        {"IV", "E", "C", false, false, "", " Class: Extra - Vanity call, \r\n Former club station holder\r\n"},
        {"CV", "", "D", false, false, "",
         " Class: Club - Vanity call,\r\n Club station with consent of close relative of former holder\r\n"},
        {"IV", "E", "E", false, false, "", " Class: Extra - Vanity call,\r\n Primary station preference list\r\n"},
        {"CV", "", "F", false, false, "", " Class: Club - Vanity call,\r\n Club station preference list\r\n"},
        // The kind is matched whole and case-sensitively.
        {"IV", "E", "G", false, false, "", " Class: Extra - Vanity call\r\n"},
        {"IV", "E", "a", false, false, "", " Class: Extra - Vanity call\r\n"},
        {"IV", "E", "AB", false, false, "", " Class: Extra - Vanity call\r\n"},
        // A kind on a record not flagged as a vanity call is not told.
        {"I", "E", "A", false, false, "", " Class: Extra\r\n"},
        {"I", "E", "", true, false, "", " Class: Extra (USER EDITED RECORD) \r\n"},
        {"I", "E", "", false, true, "", " Class: Extra (From Wexonda Internet Updates) \r\n"},
        {"ID", "E", "", false, false, "", " Class: Extra -  Deleted by the FCC 01-15-2024\r\n"},
        {"IQ", "E", "", false, false, "", " Class: Extra - Reported as silent key\r\n"},
        {"IQD", "E", "", false, false, "", " Class: Extra -  Deleted by the FCC 01-15-2024\r\n"},
        {"IVD", "E", "A", true, true, "",
         " Class: Extra - Vanity call, \r\n Former primary station holder (USER EDITED RECORD)  (From Wexonda "
         "Internet Updates)  -  Deleted by the FCC 01-15-2024\r\n"},
        // The prefix country goes before the class when the mailing country
        // differs from it other than in letter case.
        {"I", "E", "", false, false, "CANADA", " Prefix Country: USA\r\n Class: Extra\r\n"},
        {"I", "E", "", false, false, "usa", " Class: Extra\r\n"},
    };
    // The trace names the case inputs so a failing row can be found among the many cases.
    for (const Case& c : cases) {
        SCOPED_TRACE("type '" + c.type + "' class '" + c.licenceClass + "' vanity '" + c.vanity + "' mail '" +
                     c.mailCountry + "'");
        // The record is rebuilt for every case, but the two From flags are session state, so each
        // case sets them explicitly.
        OrdinaryRecord();
        F()[FieldRecordType] = c.type;
        F()[FieldClass] = c.licenceClass;
        F()[FieldVanityType] = c.vanity;
        F()[FieldMailCountry] = c.mailCountry;
        session.lookup.FromUserEdited = c.userEdited;
        session.lookup.FromUpdates = c.updates;
        PrintInfo(session);
        // ClassBlock runs from the first blank line to " Previous Call: ", so a prefix-country
        // line printed before the class is part of what is compared.
        EXPECT_EQ(ClassBlock(Shown()), c.expected);
    }
}

// An empty process date becomes "--" through DisplayDate, so the deletion note ends in "--"
// instead of a date.
TEST_F(RecordDisplayTest, DeletionWithoutProcessDate)
{
    OrdinaryRecord();
    F()[FieldRecordType] = "ID";
    F()[FieldProcessDate] = "";
    PrintInfo(session);
    EXPECT_EQ(ClassBlock(Shown()), " Class: Extra -  Deleted by the FCC --\r\n");
}

TEST_F(RecordDisplayTest, NameAddressAndLabelLines)
{
    struct Case {
        std::string call;
        std::string first, middle, last, suffix;
        std::string city, state;
        std::string mailCountry;
        // Checkbox settings: only the value 1 counts as checked; 0 and 2 (greyed) both act as
        // unchecked.
        int onLabels;
        int onlyUSA;
        std::string expectedBlock;
        std::array<std::string, 4> expectedLabels;  // lines 2 to 5
    };
    // E.g. onLabels 1 and onlyUSA 1: W1AW's prefix country is USA, so its label reads "HIRAM
    // MAXIM, W1AW", while VE3ABC's prefix is CANADA, so its callsign is left off.
    const std::vector<Case> cases = {
        {"W1AW", "HIRAM", "P", "MAXIM", "JR", "NEWINGTON", "CT", "", 0, 0,
         " HIRAM P MAXIM JR, W1AW\r\n 225 MAIN ST\r\n NEWINGTON, CT  06111\r\n USA\r\n",
         {"HIRAM P MAXIM JR", "225 MAIN ST", "NEWINGTON, CT  06111", "USA"}},
        // An empty middle name leaves two blanks inside.
        {"W1AW", "HIRAM", "", "MAXIM", "", "NEWINGTON", "CT", "", 0, 0,
         " HIRAM  MAXIM, W1AW\r\n 225 MAIN ST\r\n NEWINGTON, CT  06111\r\n USA\r\n",
         {"HIRAM  MAXIM", "225 MAIN ST", "NEWINGTON, CT  06111", "USA"}},
        {"W1AW", "", "", "", "", "NEWINGTON", "CT", "", 0, 0,
         " W1AW\r\n 225 MAIN ST\r\n NEWINGTON, CT  06111\r\n USA\r\n",
         {"", "225 MAIN ST", "NEWINGTON, CT  06111", "USA"}},
        {"W1AW", "", "", "", "", "NEWINGTON", "CT", "", 1, 0,
         " W1AW\r\n 225 MAIN ST\r\n NEWINGTON, CT  06111\r\n USA\r\n",
         {", W1AW", "225 MAIN ST", "NEWINGTON, CT  06111", "USA"}},
        // Only USA callsigns on the labels: the country of the prefix counts.
        {"W1AW", "HIRAM", "", "MAXIM", "", "NEWINGTON", "CT", "", 1, 1,
         " HIRAM  MAXIM, W1AW\r\n 225 MAIN ST\r\n NEWINGTON, CT  06111\r\n USA\r\n",
         {"HIRAM  MAXIM, W1AW", "225 MAIN ST", "NEWINGTON, CT  06111", "USA"}},
        {"VE3ABC", "HIRAM", "", "MAXIM", "", "TORONTO", "ON", "", 1, 1,
         " HIRAM  MAXIM, VE3ABC\r\n 225 MAIN ST\r\n TORONTO, ON  06111\r\n CANADA\r\n",
         {"HIRAM  MAXIM", "225 MAIN ST", "TORONTO, ON  06111", "CANADA"}},
        {"VE3ABC", "HIRAM", "", "MAXIM", "", "TORONTO", "ON", "", 1, 0,
         " HIRAM  MAXIM, VE3ABC\r\n 225 MAIN ST\r\n TORONTO, ON  06111\r\n CANADA\r\n",
         {"HIRAM  MAXIM, VE3ABC", "225 MAIN ST", "TORONTO, ON  06111", "CANADA"}},
        // A box counts as checked only at 1: greyed (2) is not checked.
        {"W1AW", "HIRAM", "", "MAXIM", "", "NEWINGTON", "CT", "", 2, 0,
         " HIRAM  MAXIM, W1AW\r\n 225 MAIN ST\r\n NEWINGTON, CT  06111\r\n USA\r\n",
         {"HIRAM  MAXIM", "225 MAIN ST", "NEWINGTON, CT  06111", "USA"}},
        {"VE3ABC", "HIRAM", "", "MAXIM", "", "TORONTO", "ON", "", 1, 2,
         " HIRAM  MAXIM, VE3ABC\r\n 225 MAIN ST\r\n TORONTO, ON  06111\r\n CANADA\r\n",
         {"HIRAM  MAXIM, VE3ABC", "225 MAIN ST", "TORONTO, ON  06111", "CANADA"}},
        // No state: no comma. No city: the label line starts with ", ".
        {"W1AW", "HIRAM", "", "MAXIM", "", "NEWINGTON", "", "", 0, 0,
         " HIRAM  MAXIM, W1AW\r\n 225 MAIN ST\r\n NEWINGTON  06111\r\n USA\r\n",
         {"HIRAM  MAXIM", "225 MAIN ST", "NEWINGTON  06111", "USA"}},
        {"W1AW", "HIRAM", "", "MAXIM", "", "", "CT", "", 0, 0,
         " HIRAM  MAXIM, W1AW\r\n 225 MAIN ST\r\n , CT  06111\r\n USA\r\n",
         {"HIRAM  MAXIM", "225 MAIN ST", ", CT  06111", "USA"}},
        // The mailing country wins on the country line and the label.
        {"W1AW", "HIRAM", "", "MAXIM", "", "NEWINGTON", "CT", "CANADA", 0, 0,
         " HIRAM  MAXIM, W1AW\r\n 225 MAIN ST\r\n NEWINGTON, CT  06111\r\n CANADA\r\n",
         {"HIRAM  MAXIM", "225 MAIN ST", "NEWINGTON, CT  06111", "CANADA"}},
        // A prefix without a country.
        {"JA1ABC", "TARO", "", "YAMADA", "", "TOKYO", "", "", 0, 0,
         " TARO  YAMADA, JA1ABC\r\n 225 MAIN ST\r\n TOKYO  06111\r\n Could not determine country.\r\n",
         {"TARO  YAMADA", "225 MAIN ST", "TOKYO  06111", "Could not determine country."}},
    };
    // The trace includes both checkbox values because the same record is run under several
    // settings.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call + " '" + c.first + "' '" + c.city + "' '" + c.state + "' labels " +
                     std::to_string(c.onLabels) + std::to_string(c.onlyUSA));
        OrdinaryRecord();
        F()[FieldCallsign] = c.call;
        F()[FieldFirstName] = c.first;
        F()[FieldMiddleName] = c.middle;
        F()[FieldLastName] = c.last;
        F()[FieldSuffix] = c.suffix;
        F()[FieldCity] = c.city;
        F()[FieldState] = c.state;
        F()[FieldMailCountry] = c.mailCountry;
        // Assigned on every case so the checkbox states of one case never carry into the next.
        session.settings.CheckCallsignOnLabels = c.onLabels;
        session.settings.CheckOnlyUSA = c.onlyUSA;
        session.lookup.LabelLines = {"L0", "L1", "x", "x", "x", "x", "L6"};
        PrintInfo(session);
        EXPECT_EQ(NameBlock(Shown()), c.expectedBlock);
        const auto& labels = session.lookup.LabelLines;
        // With no name and the callsign box checked, the label still gets ", W1AW", although the
        // display shows " W1AW" alone.
        EXPECT_EQ((std::array<std::string, 4>{labels[2], labels[3], labels[4], labels[5]}), c.expectedLabels);
        EXPECT_EQ(labels[0], "L0");
        EXPECT_EQ(labels[1], "L1");
        EXPECT_EQ(labels[6], "L6");
    }
}

TEST_F(RecordDisplayTest, EmptyStreetStillHasItsLine)
{
    OrdinaryRecord();
    // Only the street is emptied; name, city, state and zip stay as OrdinaryRecord sets them.
    F()[FieldAddress] = "";
    PrintInfo(session);
    EXPECT_EQ(NameBlock(Shown()), " HIRAM P MAXIM, W1AW\r\n \r\n NEWINGTON, CT  06111\r\n USA\r\n");
    EXPECT_EQ(session.lookup.LabelLines[3], "");
}

// Previous class names come from the class table unless the type marks an editor record; previous
// calls are cut to 45 characters.
TEST_F(RecordDisplayTest, PreviousCallLine)
{
    struct Case {
        std::string type;
        std::string previousCall;
        std::string previousClass;
        std::string expected;
    };
    // Lengths 50, 45 and 44 sit around the 45-character cut: the first is shortened and the other
    // two pass unchanged.
    const std::string fifty(50, 'K');
    const std::string fortyFive(45, 'K');
    const std::string fortyFour(44, 'K');
    // E.g. previous class "Z" is not in the table and shows as empty, while type "IU" keeps "Zed"
    // as it stands. "U" alone, as the type letter, does not count as an editor record.
    const std::vector<Case> cases = {
        {"I", "", "", " Previous Call: \tPrevious Class: \r\n\r\n"},
        {"I", "WA1XYZ", "G", " Previous Call: WA1XYZ\tPrevious Class: General\r\n\r\n"},
        {"I", "WA1XYZ", "Z", " Previous Call: WA1XYZ\tPrevious Class: \r\n\r\n"},
        // The editor's records (U after the type letter) keep a free text.
        {"IU", "WA1XYZ", "Zed", " Previous Call: WA1XYZ\tPrevious Class: Zed\r\n\r\n"},
        {"IVU", "WA1XYZ", "g", " Previous Call: WA1XYZ\tPrevious Class: g\r\n\r\n"},
        {"U", "WA1XYZ", "Zed", " Previous Call: WA1XYZ\tPrevious Class: \r\n\r\n"},
        {"I", fifty, "", " Previous Call: " + fortyFive + "\tPrevious Class: \r\n\r\n"},
        {"I", fortyFive, "", " Previous Call: " + fortyFive + "\tPrevious Class: \r\n\r\n"},
        {"I", fortyFour, "", " Previous Call: " + fortyFour + "\tPrevious Class: \r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type '" + c.type + "' previous '" + c.previousCall + "' class '" + c.previousClass + "'");
        OrdinaryRecord();
        F()[FieldRecordType] = c.type;
        F()[FieldPreviousCall] = c.previousCall;
        F()[FieldPreviousClass] = c.previousClass;
        PrintInfo(session);
        // Between stops at the issue date line, so the expected text includes the blank line that
        // follows the previous-call line.
        EXPECT_EQ(" Previous Call: " + Between(Shown(), " Previous Call: ", "   Issue Date: "), c.expected);
        // The cut is made in the record itself.
        EXPECT_EQ(F()[FieldPreviousCall], c.previousCall.substr(0, 45));
    }
}

// Shows that each of the two date lines is printed or left out depending on which dates are
// present.
TEST_F(RecordDisplayTest, DateLines)
{
    struct Case {
        std::string issue, expiry, process, birth;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"20150301", "20250301", "20240115", "18690802",
         "   Issue Date: 03-01-2015\tExpires: 03-01-2025\r\n Process Date: 01-15-2024\tBirth Date: 08-02-1869\r\n"
         "\r\n"},
        // No dates at all: the process line is a TAB alone.
        {"", "", "", "", "\t\r\n\r\n"},
        {"", "20250301", "", "", "\tExpires: 03-01-2025\r\n\t\r\n\r\n"},
        {"20150301", "", "20240115", "", "   Issue Date: 03-01-2015\t\r\n Process Date: 01-15-2024\t\r\n\r\n"},
        {"", "", "", "18690802", "\tBirth Date: 08-02-1869\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.issue + "|" + c.expiry + "|" + c.process + "|" + c.birth);
        OrdinaryRecord();
        F()[FieldIssueDate] = c.issue;
        F()[FieldExpirationDate] = c.expiry;
        F()[FieldProcessDate] = c.process;
        F()[FieldBirthDate] = c.birth;
        PrintInfo(session);
        // The text is taken from the end of the previous-call line to kNoPosition, which begins
        // the position section because these records have no latitude or longitude.
        EXPECT_EQ(Between(Shown(), "Previous Class: \r\n\r\n", kNoPosition), c.expected);
    }
}

// DisplayDate needs no session. An empty date gives "--", and LicenseClassName maps only whole,
// upper-case single letters.
TEST(RecordDisplayHelpers, DisplayDateAndClassNames)
{
    // "20240115" splits into year 2024, month 01 and day 15, shown as "01-15-2024".
    EXPECT_EQ(DisplayDate("20240115"), "01-15-2024");
    EXPECT_EQ(DisplayDate(""), "--");
    // Short texts give what they hold of each piece.
    EXPECT_EQ(DisplayDate("202401"), "01-01-2024");
    EXPECT_EQ(DisplayDate("2024"), "-24-2024");
    EXPECT_EQ(DisplayDate("7"), "-7-7");

    // Lower case, empty and two-letter codes all give "", which the class line then replaces with
    // the raw field, as in the ClassLine cases.
    EXPECT_EQ(LicenseClassName("E"), "Extra");
    EXPECT_EQ(LicenseClassName("P"), "Technician Plus");
    EXPECT_EQ(LicenseClassName("N"), "Novice");
    EXPECT_EQ(LicenseClassName("e"), "");
    EXPECT_EQ(LicenseClassName(""), "");
    EXPECT_EQ(LicenseClassName("EX"), "");
}

// Each of these types contains an L in a different position, and every one gives the short "not to
// be listed" text.
TEST_F(RecordDisplayTest, UnlistedRecordTouchesNothingElse)
{
    for (std::string type : {"IL", "L", "LX", "XL"}) {
        SCOPED_TRACE(type);
        F().Clear();
        F()[FieldCallsign] = "W1AW";
        F()[FieldRecordType] = type;
        // Session state is filled with known values so the test proves the short path leaves every
        // one of them alone.
        session.lookup.LabelLines = {"L0", "L1", "L2", "L3", "L4", "L5", "L6"};
        session.lookup.CrossRefCall = "K2OLD";
        session.lookup.CountryName = "SOMEWHERE";
        session.lookup.BiographyText = "old";
        // Cleared so the test shows the short path still records the callsign as the hidden one.
        session.lookup.TextHiddenCallsign = "";

        PrintInfo(session);

        EXPECT_EQ(Shown(), "\r\nW1AW Requested not to be listed.");
        EXPECT_EQ(session.lookup.TextHiddenCallsign, "W1AW");
        EXPECT_EQ(session.lookup.LabelLines,
                  (std::array<std::string, 7>{"L0", "L1", "L2", "L3", "L4", "L5", "L6"}));
        EXPECT_EQ(session.lookup.CrossRefCall, "K2OLD");
        EXPECT_EQ(session.lookup.CountryName, "SOMEWHERE");
        EXPECT_EQ(session.lookup.BiographyText, "old");
    }
    // No font is applied on the unlisted path.
    EXPECT_EQ(view.fonts, 0);
}

// A type "X" record carries the new callsign in its last-name field, after "Now listed ".
// PrintInfo shows a fixed text and stores that callsign for a double-click lookup.
TEST_F(RecordDisplayTest, CrossReferenceRecord)
{
    struct Case {
        std::string lastName;
        std::string process;
        std::string expectedCall;
        std::string expectedDate;
    };
    // "Now listed K2NEW" gives K2NEW; a last name with nothing after the prefix, or one shorter
    // than the prefix, gives an empty cross-reference.
    const std::vector<Case> cases = {
        {"Now listed K2NEW", "", "K2NEW", "--"},
        {"Now listed K2NEW", "20031107", "K2NEW", "11-07-2003"},
        // Too short to hold a callsign: it points nowhere.
        {"Now listed ", "", "", "--"},
        {"SHORT", "", "", "--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.lastName + "'");
        F().Clear();
        F()[FieldCallsign] = "W1XR";
        // Type X selects the cross-reference text, and no other field of the record is used except
        // the callsign, last name and process date.
        F()[FieldRecordType] = "X";
        F()[FieldLastName] = c.lastName;
        F()[FieldProcessDate] = c.process;
        session.lookup.LabelLines = {"L0", "L1", "L2", "L3", "L4", "L5", "L6"};
        session.lookup.CrossRefCall = "K2OLD";

        PrintInfo(session);

        // The last name is shown whole, whatever it holds, and the process date goes through
        // DisplayDate, so an empty one reads "--".
        EXPECT_EQ(Shown(), "\r\nW1XR\r\n\r\n" + c.lastName +
                               "\r\n(Double-click the callsign to look it up)\r\n\r\nMay have changed around " +
                               c.expectedDate +
                               "\r\nPlease note:  The person currently holding the cross referenced callsign may "
                               "not necessarily be the same person that held W1XR.");
        EXPECT_EQ(session.lookup.CrossRefCall, c.expectedCall);
        EXPECT_EQ(session.lookup.TextHiddenCallsign, "W1XR");
        EXPECT_EQ(session.lookup.LabelLines,
                  (std::array<std::string, 7>{"L0", "L1", "L2", "L3", "L4", "L5", "L6"}));
    }
    // Like the unlisted path, the cross-reference text applies no font.
    EXPECT_EQ(view.fonts, 0);

    // An ordinary record afterwards points nowhere again.
    OrdinaryRecord();
    // Shows that a full record clears the cross-reference left by the last case, and that the font
    // is now applied once.
    PrintInfo(session);
    EXPECT_EQ(session.lookup.CrossRefCall, "");
    EXPECT_EQ(view.fonts, 1);
}

// PrintOtherNumbers adds its lines to the end of the text it is given; it never replaces that
// text.
TEST_F(RecordDisplayTest, OtherNumbers)
{
    struct Case {
        std::string iota, tenTen, fists, qcwa, qsl, email, url;
        std::string expected;
    };
    // The double-click hint appears only in cases with a web site; the e-mail-only case has none.
    const std::string hint = "    (Double-click the e-mail address or web site)\r\n";
    // A record with no numbers adds nothing, not even a blank line. A 10-10 number is cut to five
    // characters: "1234567" shows as "12345".
    const std::vector<Case> cases = {
        {"", "", "", "", "", "", "", ""},
        {"", "", "", "", "", "", "www.example.org", "    Web Site: www.example.org\r\n" + hint + "\r\n"},
        {"", "", "", "", "", "w1aw@example.org", "", "      E-Mail: w1aw@example.org\r\n\r\n"},
        {"", "1234567", "", "", "", "", "", "10-10 Number: 12345\r\n\r\n"},
        {"", "123", "", "", "", "", "", "10-10 Number: 123\r\n\r\n"},
        {"NA-046", "1234567", "1234", "5678", "W1XYZ", "a@b.org", "http://b.org",
         " IOTA Number: NA-046\r\n10-10 Number: 12345\r\nFISTS Number: 1234\r\n QCWA Number: 5678\r\n"
         " QSL Manager: W1XYZ\r\n      E-Mail: a@b.org\r\n    Web Site: http://b.org\r\n" +
             hint + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        F().Clear();
        F()[FieldIOTA] = c.iota;
        F()[FieldTenTenNumber] = c.tenTen;
        F()[FieldFISTS] = c.fists;
        F()[FieldQCWA] = c.qcwa;
        F()[FieldQSLManager] = c.qsl;
        F()[FieldEMail] = c.email;
        F()[FieldURL] = c.url;
        // Starting from "before" shows that the section is appended to existing text.
        std::string text = "before";
        PrintOtherNumbers(session, text);
        EXPECT_EQ(text, "before" + c.expected);
    }
}

// The location section lower-cases the last two letters of a six-character grid square in the
// record itself. It prints the area code and fax only when they are present.
TEST_F(RecordDisplayTest, Location)
{
    struct Case {
        std::string grid, timeZone, county, areaCode, fax;
        std::string expected;
        std::string gridAfter;
    };
    // "FN42AB" becomes "FN42ab", while the four- and seven-character grids stay as given. An empty
    // area code drops the TAB and the "Area Code:" part.
    const std::vector<Case> cases = {
        {"FN42AB", "EST", "MIDDLESEX", "617", "",
         "\r\n Grid Square: FN42ab    \tTime Zone: EST\r\n      County: MIDDLESEX   \tArea Code: 617\r\n", "FN42ab"},
        {"FN42", "EST", "MIDDLESEX", "", "",
         "\r\n Grid Square: FN42    \tTime Zone: EST\r\n      County: MIDDLESEX   \r\n", "FN42"},
        {"FN42ABC", "", "", "", "", "\r\n Grid Square: FN42ABC    \tTime Zone: \r\n      County:    \r\n", "FN42ABC"},
        {"", "", "", "", "", "\r\n Grid Square:     \tTime Zone: \r\n      County:    \r\n", ""},
        {"FN42ab", "", "", "", "860-594-0259",
         "\r\n Grid Square: FN42ab    \tTime Zone: \r\n      County:    \r\n    Fax Number: 860-594-0259\r\n",
         "FN42ab"},
        // From a fuzz finding: 159 lower-cased would be 255, a tag byte.
        {"F>17\x99\x9f", "", "", "", "", "\r\n Grid Square: F>17\x99\x9f    \tTime Zone: \r\n      County:    \r\n",
         "F>17\x99\x9f"},
        {"FN42\x8a\x8c", "", "", "", "", "\r\n Grid Square: FN42\x9a\x9c    \tTime Zone: \r\n      County:    \r\n",
         "FN42\x9a\x9c"},
    };
    // The grid is checked after printing as well as in the text, because the change is written
    // back to the field.
    for (const Case& c : cases) {
        SCOPED_TRACE("grid '" + c.grid + "'");
        F().Clear();
        F()[FieldGridSquare] = c.grid;
        F()[FieldTimeZone] = c.timeZone;
        F()[FieldCounty] = c.county;
        F()[FieldAreaCode] = c.areaCode;
        F()[FieldFaxNumber] = c.fax;
        std::string text;
        // Called with an empty text, so the expected value is the whole section with its leading
        // line break.
        PrintLocation(session, text);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(F()[FieldGridSquare], c.gridAfter);
    }
}

// Biography files with CRLF, CR, LF or no final line end all read to the same CR-terminated lines,
// and all print the same section.
TEST_F(RecordDisplayTest, Biography)
{
    // Printing turns each CR back into CRLF between the heading line and two trailing blank lines.
    const std::string twoLines = "\r\n---------BIOGRAPHY---------\r\nLine one\r\nLine two\r\n\r\n\r\n";
    struct Case {
        std::string content;
        std::string expectedText;  // BiographyText
    };
    const std::vector<Case> cases = {
        {"Line one\r\nLine two\r\n", "Line one\rLine two\r"},
        {"Line one\r\nLine two", "Line one\rLine two\r"},
        {"Line one\rLine two\r", "Line one\rLine two\r"},
        {"Line one\nLine two\n", "Line one\rLine two\r"},
    };
    // Biographies are found under bios, in a folder named by the callsign's first character, in a
    // file named by the callsign.
    const auto file = Ham0() / "bios" / "W" / "W1AW.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        F().Clear();
        F()[FieldCallsign] = "W1AW";
        WriteFile(file, c.content);
        // The text read is stored in BiographyText by hand because PrintBiography prints from that
        // session field.
        std::string biography = ReadBiography(session);
        EXPECT_EQ(biography, c.expectedText);
        session.lookup.BiographyText = biography;
        std::string text;
        PrintBiography(session, text);
        EXPECT_EQ(text, twoLines);
    }

    // An empty line of its own is a line.
    WriteFile(file, "\r\n");
    // A file holding only a line end still gives one empty line, "\r", not an empty biography.
    EXPECT_EQ(ReadBiography(session), "\r");
}

TEST_F(RecordDisplayTest, NoBiography)
{
    // The files and folder below must never be read: each lies where a callsign with separators,
    // or a folder in place of a file, would lead.
    WriteFile(Ham0() / "bios" / "W" / "W1AW.txt", "");
    WriteFile(Ham0() / "bios" / "3" / "K2AB" / "3.txt", "not this one");
    WriteFile(Ham0() / "bios" / "W" / "K2AB" / "W.txt", "nor this one");
    std::filesystem::create_directories(Ham0() / "bios" / "R" / "K1DIR.txt");
    struct Case {
        std::string call;
        bool logged;
    };
    // Cases without a usable file give an empty result silently; callsigns with separators, "..",
    // an embedded NUL, or a folder at the file's path also write to the log.
    const std::vector<Case> cases = {
        {"", false},        // no callsign
        {"W1AW", false},    // an empty file
        {"W2XYZ", false},   // no file
        {"K2AB/3", true},   // a separator would lead into another folder
        {"K2AB\\W", true},
        {"..\\W", true},
        {"W1..", true},
        {std::string("W1\0AW", 5), true},
        {"K1DIR", true},    // a folder where the file should be
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        F().Clear();
        F()[FieldCallsign] = c.call;
        // Set to "stale" so each case proves ReadBiography also clears the session field.
        session.lookup.BiographyText = "stale";
        // The log is cleared per case so its emptiness belongs to this case alone.
        test.log.content.clear();
        EXPECT_EQ(ReadBiography(session), "");
        EXPECT_EQ(session.lookup.BiographyText, "");
        EXPECT_EQ(!test.log.content.empty(), c.logged) << test.log.content;
    }

    // Without a database drive there is nothing to read either.
    session.lookup.DatabaseDrive = "Q:";
    F()[FieldCallsign] = "W1AW";
    EXPECT_EQ(ReadBiography(session), "");
}

// Lines starting "---" open a category, shown upper-cased in brackets. Item lines hold a
// four-character code, one separator character and the description. "AN" is too short to hold an
// item, and a category with no matches is left out.
constexpr std::string_view kInterestTable =
    "---Operating\r\n"
    "DXCC DX hunting\r\n"
    "CONT Contesting\r\n"
    "AN\r\n"
    "---technical\r\n"
    "HOME-Homebrew\r\n"
    "ANTS Antennas\r\n"
    "---Unused\r\n"
    "XXXX Nothing\r\n";

TEST_F(RecordDisplayTest, Interests)
{
    // The table is written to ham0/interest, where PrintInterests looks for it.
    WriteFile(Ham0() / "interest", kInterestTable);
    // Two of one category, a code repeated, one of another category, a
    // lower-case code and a short last piece.
    F()[FieldInterests] = "CONTHOMEDXCCcontCONTAN";
    std::string text = "before";
    PrintInterests(session, text);
    EXPECT_EQ(text,
              "before\r\n---------INTERESTS ---------"
              "\r\n\r\n  [OPERATING]: DX hunting, Contesting, Contesting"
              "\r\n\r\n  [TECHNICAL]: Homebrew");
    // The line too short for an item is reported, and matches nothing.
    EXPECT_NE(test.log.content.find("!Interest table lines too short for an item: 1"), std::string::npos)
        << test.log.content;

    // A table with LF line ends reads the same.
    std::string lfTable(kInterestTable);
    // Removes the CR of each CRLF pair, leaving LF line ends.
    for (std::size_t at; (at = lfTable.find("\r\n")) != std::string::npos;) lfTable.erase(at, 1);
    WriteFile(Ham0() / "interest", lfTable);
    std::string lfText = "before";
    PrintInterests(session, lfText);
    // The LF table gives the same text as the CRLF one.
    EXPECT_EQ(lfText, text);

    // Codes the table lacks show the heading alone.
    F()[FieldInterests] = "NONE";
    text.clear();
    PrintInterests(session, text);
    EXPECT_EQ(text, "\r\n---------INTERESTS ---------");
}

// With no interest table the heading is still printed and the missing file is logged.
TEST_F(RecordDisplayTest, InterestsWithoutTable)
{
    F()[FieldInterests] = "DXCC";
    std::string text;
    PrintInterests(session, text);
    EXPECT_EQ(text, "\r\n---------INTERESTS ---------");
    EXPECT_NE(test.log.content.find("!Could not find the interest table"), std::string::npos);
}

// Every section in its place: numbers, position with heading and distance,
// location, notes, biography and interests.
TEST_F(RecordDisplayTest, AllSectionsInOrder)
{
    // Fills every optional section at once to check their order in one full text.
    OrdinaryRecord();
    F()[FieldEMail] = "w1aw@example.org";
    F()[FieldLatitude] = "51.5";
    F()[FieldLongitude] = "-0.1";
    F()[FieldGridSquare] = "IO91WM";
    F()[FieldInterests] = "DXCC";
    // The own position; with the record's 51.5 and -0.1 it gives the distance and heading lines.
    session.settings.Latitude = "38.9 N";
    session.settings.Longitude = "77.0 W";
    // The notes file in the work folder: the part between the W1AW marker line and the next marker
    // line is shown under NOTES.
    WriteFile(test.Work() / "notes.txt", "-=-=>>W1AW\r\nWorked on 20m\r\n-=-=>>----\r\n");
    WriteFile(Ham0() / "bios" / "W" / "W1AW.txt", "First licensed 1914.");
    WriteFile(Ham0() / "interest", kInterestTable);

    PrintInfo(session);

    // The longitude -0.1 shows as ".100 W". The short and long path add up to 3659 + 21241 = 24900
    // miles.
    EXPECT_EQ(Shown(),
              " HIRAM P MAXIM, W1AW\r\n"
              " 225 MAIN ST\r\n"
              " NEWINGTON, CT  06111\r\n"
              " USA\r\n"
              "\r\n"
              " Class: Extra\r\n"
              " Previous Call: \tPrevious Class: \r\n"
              "\r\n"
              "   Issue Date: 03-01-2015\tExpires: 03-01-2025\r\n"
              " Process Date: 01-15-2024\tBirth Date: 08-02-1869\r\n"
              "\r\n"
              "      E-Mail: w1aw@example.org\r\n"
              "\r\n"
              "   Latitude: 51.500 N     \tLongitude: .100 W\r\n"
              "  Distance: 3659 miles,  Long path: 21241 miles\r\n"
              "  Heading: 49.4,  Long path: 229.4\r\n"
              "\r\n"
              " Grid Square: IO91wm    \tTime Zone: \r\n"
              "      County:    \r\n"
              "\r\n---- NOTES ----\r\n\r\n"
              "Worked on 20m\r\n"
              "\r\n---------BIOGRAPHY---------\r\n"
              "First licensed 1914.\r\n"
              "\r\n\r\n"
              "\r\n---------INTERESTS ---------"
              "\r\n\r\n  [OPERATING]: DX hunting"
              " \r\n \r\n");
    // The biography file has no final line end, yet the stored text ends in CR, like the other
    // biographies.
    EXPECT_EQ(session.lookup.BiographyText, "First licensed 1914.\r");
}

// Kilometre units, and the country's capital used when the record lacks a latitude.
TEST_F(RecordDisplayTest, KilometresAndTheCapital)
{
    session.settings.Latitude = "38.9 N";
    session.settings.Longitude = "77.0 W";
    // 1 is the checked value, so distances are shown in km.
    session.settings.CheckDisplayKilometers = 1;
    OrdinaryRecord();
    F()[FieldCallsign] = "G4ABC";
    // With a longitude but no latitude, the position comes from England's capital entry in
    // kCountries, and G4ABC resolves to England.
    F()[FieldLongitude] = "12.5";  // without a latitude the capital stands in

    PrintInfo(session);

    // Same points as AllSectionsInOrder: 5889 km is the 3659 miles in km, and short plus long path
    // gives 40074 km.
    EXPECT_EQ(Between(Shown(), "Birth Date: 08-02-1869\r\n\r\n", " Grid Square: "),
              "\r\n"
              "   (heading and distance to capital of country)\r\n"
              "  Distance: 5889 km.,  Long path: 34185 km.\r\n"
              "  Heading: 49.4,  Long path: 229.4\r\n"
              "\r\n");
    // Using the capital writes no position into the record: the latitude stays empty and the
    // longitude keeps its own value.
    EXPECT_EQ(F()[FieldLatitude], "");
    EXPECT_EQ(F()[FieldLongitude], "12.5");
}

// A presenter object adds the heading and distance lines to whatever text is already displayed.
TEST_F(RecordDisplayTest, PresenterAppendsHeadingAndDistance)
{
    // Without an own callsign, the hint text replaces distance and heading values.
    session.settings.InputCallsign = "";
    session.display.Set("NO MATCH\r\n");
    RecordDisplay presenter;
    presenter.PrintHeadingDistance(session);
    // "NO MATCH" stays in front, which shows the lines are appended.
    EXPECT_EQ(Shown(),
              "NO MATCH\r\n"
              "   (*You must enter your callsign in the\r\n"
              "    Options Menu for Heading and Distance to work)\r\n"
              "   Distance:              \tHeading:\r\n");
}

// DisplayHit ---------------------------------------------------------------

class DisplayHitTest : public RecordDisplayTest {
protected:
    // Pictures are attached so DisplayHit can load flags, maps and photos.
    DisplayHitTest() { session.pictures = &pictures; }
    // Keeps load counts, the loaded path and visibility for each picture.
    testing_support::RecordingPictures pictures;
};

// Unlike PrintInfo, DisplayHit empties all seven label lines for an unlisted record, yet it still
// sets the country and zones from the VE prefix.
TEST_F(DisplayHitTest, UnlistedHitHasEmptyLabelLines)
{
    F().Clear();
    F()[FieldCallsign] = "VE3ABC";
    F()[FieldRecordType] = "IL";
    session.lookup.LabelLines = {"L0", "L1", "L2", "L3", "L4", "L5", "L6"};
    view.events.clear();

    // The events expect hide, show and an empty status with no font, the same short path as for
    // PrintInfo.
    DisplayHit(session, "VE3ABC");

    EXPECT_EQ(Shown(), "\r\nVE3ABC Requested not to be listed.");
    EXPECT_EQ(session.lookup.LabelLines, (std::array<std::string, 7>{}));
    EXPECT_EQ(session.lookup.CountryName, "CANADA");
    EXPECT_EQ(session.lookup.CountryCode, "ca");
    EXPECT_EQ(view.zones, "ITU: 2|CQ: 4|North Am.");
    EXPECT_EQ(view.events, (std::vector<std::string>{"hide", "show", "status:"}));
}

// DisplayHit clears both From flags before showing, so flags from an earlier lookup do not mark
// this record.
TEST_F(DisplayHitTest, HitAfterAnUpdatedLookupIsNotMarked)
{
    OrdinaryRecord();
    session.lookup.FromUpdates = true;
    session.lookup.FromUserEdited = true;
    view.events.clear();

    DisplayHit(session, "W1AW");

    EXPECT_EQ(ClassBlock(Shown()), " Class: Extra\r\n");
    EXPECT_FALSE(session.lookup.FromUpdates);
    EXPECT_FALSE(session.lookup.FromUserEdited);
    EXPECT_EQ(session.lookup.LabelLines[2], "HIRAM P MAXIM");
    // On the full path the font is applied between hiding and showing.
    EXPECT_EQ(view.events, (std::vector<std::string>{"hide", "font", "show", "status:"}));
}

TEST_F(DisplayHitTest, NewerUserEditedLineIsShown)
{
    // The process-date tag comes from the field enum itself, so the line carries the same tag
    // value the code uses for that field.
    const char tag = static_cast<char>(FieldProcessDate);
    std::string line = "\xB5W1AW\xB6G\xB7IU\xB8NEW\xBA" "EDITOR\xBC" "1 NEW ST";
    line += tag;
    line += "20250601";
    // The first line of the file is for another callsign and must be skipped; the second, for
    // W1AW, is the newer user edit.
    WriteFile(test.Work() / "wexonda.usr", "\xB5K1ZZZ\xB6T\r\n" + line + "\r\n");
    OrdinaryRecord();

    // The callsign given is the record's own field, which the overlay replaces.
    DisplayHit(session, F()[FieldCallsign]);

    // The overlay sets the user-edited flag even though DisplayHit clears it at the start.
    EXPECT_TRUE(session.lookup.FromUserEdited);
    // The overlay replaces the whole record: city, state and zip from OrdinaryRecord are gone, so
    // the city line is only blanks.
    EXPECT_EQ(NameBlock(Shown()), " NEW  EDITOR, W1AW\r\n 1 NEW ST\r\n   \r\n USA\r\n");
    // Class "G" shows as General, with the user-edited note.
    EXPECT_EQ(ClassBlock(Shown()), " Class: General (USER EDITED RECORD) \r\n");
    // Using the newer user-edited line shows no prompt.
    EXPECT_TRUE(test.prompts.shown.empty());
}

// Checks that DisplayHit loads a flag and map only when the country changes, and looks up the
// photo again for every hit.
TEST_F(DisplayHitTest, PicturesFollowTheHitsCountry)
{
    WriteFile(Ham0() / "flags" / "ca-t.gif", "60x40");
    WriteFile(Ham0() / "maps" / "ca.gif", "80x40");
    WriteFile(Ham0() / "photos" / "photos.txt", "VE3ABC\r\n");
    WriteFile(Ham0() / "photos" / "C" / "VE3ABC.jpg", "90x120");
    // Shown before: a hit of another country.
    OrdinaryRecord();
    // A USA hit first, so the Canadian hits below count as a change of country.
    DisplayHit(session, "W1AW");

    // Two Canadian hits in a row; only VE3ABC is listed in photos.txt.
    for (std::string call : {"VE3ABC", "VE3XYZ"}) {
        OrdinaryRecord();
        F()[FieldCallsign] = call;
        DisplayHit(session, call);
    }
    // The first Canadian hit loads flag and map, the second leaves them.
    EXPECT_EQ(pictures.flag.loads, 1);
    EXPECT_EQ(pictures.map.loads, 1);
    EXPECT_TRUE(pictures.flag.visible);
    EXPECT_EQ(pictures.flag.loaded.filename(), "ca-t.gif");
    // The photo belongs to each hit afresh.
    EXPECT_EQ(pictures.photo.loads, 1);
    EXPECT_FALSE(pictures.photo.visible);
    // The label's country line follows the last hit.
    EXPECT_EQ(session.lookup.LabelLines[5], "CANADA");
}

}  // namespace
