// Tests of the country table: loading, the prefix scan against a literal
// line-by-line scan, and the zone labels.
#include "wexonda/lookup/country.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/mkdb/country_table.h"
#include "wexonda/state/lookup_state.h"
#include "wexonda/state/session.h"

namespace {

namespace fs = std::filesystem;

// Holds the seven text fields one lookup yields; the defaulted comparison lets the literal scan
// and the lookup under test be compared field by field.
struct Facts {
    std::string name, code, itu, cq, continent, lat, lon;
    bool operator==(const Facts&) const = default;
};

// Prints every field between bars, so a failure message shows which field differs, blanks
// included.
std::ostream& operator<<(std::ostream& out, const Facts& f)
{
    return out << "{" << f.name << "|" << f.code << "|" << f.itu << "|" << f.cq << "|" << f.continent << "|"
               << f.lat << "|" << f.lon << "}";
}

// VB's Mid$(text, start, length) with a 1-based start.
std::string mid(const std::string& text, std::size_t start, std::size_t length = std::string::npos)
{
    // A start past the end gives an empty text, so a short line yields empty columns rather than
    // throwing; for example mid("KA  KB", 7, 2) is "".
    if (start > text.size()) return "";
    return text.substr(start - 1, length);
}

// LTrim$ and RTrim$ together, or RTrim$ alone.
std::string trimBlanks(std::string text, bool left = true)
{
    // An all-blank text has no non-blank character, so the npos result is capped at the size and
    // the whole text is erased.
    if (left) text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The scan exactly as written down: every lookup goes over the raw lines,
// cutting columns and parsing the matching line afresh.
Facts literalLookup(const std::vector<std::string>& table, std::string call)
{
    // Fields start empty, so any field the matching line never names stays "".
    Facts facts;
    call.erase(0, std::min(call.find_first_not_of(' '), call.size()));
    // Prefix lengths go from 5 down to 2, so a line matching a longer prefix beats any line
    // matching only a shorter one, even an earlier line; within one length the first matching line
    // in table order wins.
    for (std::size_t n = 5; n >= 2; --n) {
        // The prefix is cut to n and padded with blanks, so "K1A" at n = 5 becomes "K1A  ", and a
        // blank sorts below digits and letters.
        std::string p = call.substr(0, std::min(n, call.size()));
        while (p.size() < n) p += ' ';
        for (const std::string& line : table) {
            // Both columns are compared as byte strings, so a short line's shorter or empty
            // columns still take part; for "KH7XYZ" against "KA    KH    USA[]", n = 5 gives
            // "KH7XY", which is above "KH   ", and only n = 2 matches, with "KA" <= "KH" <= "KH".
            if (mid(line, 1, n) <= p && p <= mid(line, 7, n)) {
                // Everything from column 13 on, trimmed on both sides, is read by marker
                // characters.
                std::string rest = trimBlanks(mid(line, 13));
                // Text before the first marker is the name; each marker then sends the following
                // characters to its own field, a repeated marker appends to the same field, and
                // ']' is dropped anywhere, so "[A[B!1!2]]" gives code "AB" and ITU "12".
                std::string* target = &facts.name;
                for (char c : rest) {
                    if (c == '[') target = &facts.code;
                    else if (c == '!') target = &facts.itu;
                    else if (c == '@') target = &facts.cq;
                    else if (c == '#') target = &facts.continent;
                    else if (c == '$') target = &facts.lat;
                    else if (c == '%') target = &facts.lon;
                    else if (c != ']') *target += c;
                }
                // Only the code is trimmed on both sides and the continent only on the right; the
                // name and other fields keep their blanks, so "GERMANY  [DL]" keeps "GERMANY  ".
                facts.code = trimBlanks(facts.code);
                facts.continent = trimBlanks(facts.continent, false);
                // The first match ends the scan, so no later line and no shorter prefix is looked
                // at.
                return facts;
            }
        }
    }
    // Reached only when no line matches at any length: the name is kNoCountry and every other
    // field is empty.
    facts.name = std::string(wexonda::kNoCountry);
    return facts;
}

// Reads the fields the lookup leaves in the state, so it must run straight after LookupCountry,
// before another call overwrites them.
Facts splitLookup(wexonda::LookupState& state, const std::string& call)
{
    Facts facts;
    facts.name = wexonda::LookupCountry(state, call);
    facts.code = state.CountryCode;
    facts.itu = state.ITU;
    facts.cq = state.CQ;
    facts.continent = state.Continent;
    facts.lat = state.cLat;
    facts.lon = state.cLong;
    return facts;
}

// Stores the lines as the state's table and splits them at once, before any lookup.
void setTable(wexonda::LookupState& state, const std::vector<std::string>& lines)
{
    state.CountryTable = lines;
    wexonda::SplitCountryTable(state);
}

// Every 1..6-character beginning of both range columns of every line (blanks
// and padding included), the last columns without their "Z" padding, random
// callsigns over the callsign characters, and some of them after a blank.
std::vector<std::string> probeCalls(const std::vector<std::string>& table, unsigned seed)
{
    // A set drops duplicate probes and orders them, so which calls get the leading-blank copy
    // depends only on the table and the seed.
    std::set<std::string> calls;
    for (const std::string& line : table) {
        // Both range columns, columns 1 and 7, give every beginning of length 1 to 6, padding
        // blanks included, probing each range edge.
        for (std::size_t start : {std::size_t{1}, std::size_t{7}}) {
            std::string column = mid(line, start, 6);
            for (std::size_t n = 1; n <= column.size(); ++n) calls.insert(column.substr(0, n));
            std::string trimmed = trimBlanks(column, false);
            // For a top column padded with Z, such as "KOZZZZ", each shorter stem and the stem
            // followed by "1AB" probe just inside and around the range top.
            while (!trimmed.empty() && trimmed.back() == 'Z') {
                trimmed.pop_back();
                calls.insert(trimmed);
                calls.insert(trimmed + "1AB");
            }
        }
    }
    // The alphabet ends with '/' and a blank, which the first character never draws.
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ";
    std::mt19937 random(seed);
    for (int i = 0; i < 1000; ++i) {
        std::string call;
        std::size_t length = 1 + random() % 7;
        // For the first character the draw is modulo 36 instead of 38, leaving out the last two
        // characters.
        for (std::size_t k = 0; k < length; ++k) call += alphabet[random() % (alphabet.size() - (k == 0 ? 2 : 0))];
        calls.insert(call);
    }
    std::vector<std::string> result(calls.begin(), calls.end());
    // Every seventh distinct call is added again after a blank; the bound is the set's size, so
    // the index stays among the original calls while the vector grows.
    for (std::size_t i = 0; i < calls.size(); i += 7) result.push_back(" " + result[i]);
    return result;
}

// Every probe is compared, but only the first five mismatches are reported, to keep the output
// short; the final count covers them all.
void expectSplitEqualsLiteral(const std::vector<std::string>& table, unsigned seed)
{
    wexonda::LookupState state;
    setTable(state, table);
    int mismatches = 0;
    for (const std::string& call : probeCalls(table, seed)) {
        Facts expected = literalLookup(table, call);
        Facts actual = splitLookup(state, call);
        if (expected != actual && ++mismatches <= 5) {
            ADD_FAILURE() << "call \"" << call << "\": " << actual << " but the literal scan gives " << expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(LookupCountryTest, SplitTableEqualsLiteralScanOnBuiltInTable)
{
    mkdb::CountryTableBuild build = mkdb::BuiltInCountryTable();
    ASSERT_FALSE(build.lines.empty());
    expectSplitEqualsLiteral(build.lines, 1);
}

TEST(LookupCountryTest, SplitTableEqualsLiteralScanOnConvertedCtyDat)
{
    // The converted table is tested only where the default cty file exists; otherwise the test is
    // skipped, not failed.
    if (!fs::exists(mkdb::kDefaultCtyDat)) GTEST_SKIP() << mkdb::kDefaultCtyDat << " is not installed";
    std::string source;
    std::string error;
    std::optional<mkdb::CountryTableBuild> build = mkdb::MakeCountryTable({}, &source, &error);
    ASSERT_TRUE(build) << error;
    expectSplitEqualsLiteral(build->lines, 2);
}

// Short lines, lines without sections, odd bytes and non-numeric zones.
TEST(LookupCountryTest, MalformedLinesScanLikeTheLiteralScan)
{
    // Empty and short lines lacking column 7 or 13, markers with no text, repeated markers, bytes
    // outside ASCII, and a line of tabs and 0xFF bytes whose columns enclose a row of blanks.
    std::vector<std::string> table = {
        "",
        "K",
        "KA  KB",
        "KC    KD",
        "KE    KF    ",
        "KG    KH    NAME ONLY",
        "KI    KJ    [!@#$%]",
        "KK    KL    ZONES[kk!abc@-x#??$north%east]",
        "KM    KN    \xff\xfe[\x01!\t@ #\xb5",
        "KO    KOZZZZ  TWO  [A[B!1!2]]",
        "\t\t\t\t\t\t\xff\xff\xff\xff\xff\xffTABS",
    };
    expectSplitEqualsLiteral(table, 3);

    wexonda::LookupState state;
    setTable(state, table);
    // Column 13 of the KO line begins with two blanks, which are trimmed; the blanks before '['
    // stay in the name.
    EXPECT_EQ(splitLookup(state, "KO1ABC"), (Facts{"TWO  ", "AB", "12", "", "", "", ""}));
    EXPECT_EQ(splitLookup(state, "KK1"), (Facts{"ZONES", "kk", "abc", "-x", "??", "north", "east"}));
    // Five blanks lie above the tabs of the last line.
    EXPECT_EQ(wexonda::LookupCountry(state, ""), "TABS");
}

struct ScanCase {
    const char* what;
    std::vector<std::string> table;
    const char* call;
    const char* name;
};

TEST(LookupCountryTest, PrefixScanEdges)
{
    // In the first case the padded call "K1A  " is above "K1A\t\t" because a blank's byte exceeds
    // a tab's, so only the second line matches.
    const std::vector<ScanCase> cases = {
        // Padded to five: "K1A  " is above a last column of K1A and tabs.
        {"three-character call padded", {"K1    K1A\t\t\tTAB[]", "K1A   K1A   PADDED[]"}, "K1A", "PADDED"},
        {"leading blank ignored", {"DA    DR    GERMANY[]"}, "  DL1ABC", "GERMANY"},
        {"longer prefix wins over an earlier line", {"KA    KH    USA[]", "KH6   KH6   HAWAII[]"}, "KH6XYZ",
         "HAWAII"},
        {"shorter prefix when no longer one", {"KA    KH    USA[]", "KH6   KH6   HAWAII[]"}, "KH7XYZ", "USA"},
        {"first of two equal ranges", {"DL    DL    FIRST[]", "DK    DL    SECOND[]"}, "DL1ABC", "FIRST"},
        {"first of two equal ranges, swapped", {"DK    DL    SECOND[]", "DL    DL    FIRST[]"}, "DL1ABC", "SECOND"},
        {"name keeps blanks before the first marker", {"DA    DR    GERMANY  [DL]"}, "DL1", "GERMANY  "},
        {"nothing matches", {"DA    DR    GERMANY[DL]"}, "Q9ZZZ", "Could not determine country."},
        {"empty table", {}, "DL1ABC", "Could not determine country."},
    };
    // Each case is checked against the lookup and the literal scan alike, so the literal model
    // itself is pinned to the expected names.
    for (const ScanCase& c : cases) {
        wexonda::LookupState state;
    setTable(state, c.table);
        EXPECT_EQ(wexonda::LookupCountry(state, c.call), c.name) << c.what;
        EXPECT_EQ(literalLookup(c.table, c.call).name, c.name) << c.what << " (literal scan)";
    }
}

// A later lookup must clear fields set by an earlier one: SPAIN gives no CQ, continent or
// position, and a failed lookup empties every field.
TEST(LookupCountryTest, LookupClearsFactsOfThePreviousCall)
{
    wexonda::LookupState state;
    setTable(state, {"DA    DR    GERMANY[DL!28@14#EU$52.5%13.4]", "EA    EH    SPAIN[EA!37]"});
    wexonda::LookupCountry(state, "DL1ABC");
    EXPECT_EQ(splitLookup(state, "EA1ABC"), (Facts{"SPAIN", "EA", "37", "", "", "", ""}));
    EXPECT_EQ(splitLookup(state, "Q1ABC"), (Facts{"Could not determine country.", "", "", "", "", "", ""}));
}

// The table is assigned without a split, yet the lookup still finds GERMANY.
TEST(LookupCountryTest, TableChangedWithoutSplitIsSplitAgain)
{
    wexonda::LookupState state;
    state.CountryTable = {"DA    DR    GERMANY[DL]"};
    EXPECT_EQ(wexonda::LookupCountry(state, "DL1ABC"), "GERMANY");
}

// Records the three labels of the latest SetZoneLabels call and how many calls were made.
class ZoneLabelView final : public wexonda::LookupView {
public:
    void SetZoneLabels(std::string_view itu, std::string_view cq, std::string_view continent) override
    {
        labels = {std::string(itu), std::string(cq), std::string(continent)};
        ++calls;
    }
    std::vector<std::string> labels;
    int calls = 0;
};

// Each test starts on drive C: with this view attached, so zone labels land in view.labels.
class LoadCountrysTest : public ::testing::Test {
protected:
    LoadCountrysTest() : ts("CD")
    {
        S().lookup.DatabaseDrive = "C:";
        S().view = &view;
    }

    wexonda::Session& S() { return *ts.session; }

    void WriteTable(char drive, const std::string& bytes)
    {
        testing_support::WriteFile(ts.Drive(drive) / "ham0" / "countrys", bytes);
    }

    static std::string Lines(const std::vector<std::string>& lines)
    {
        std::string text;
        // Each line gets a CR LF ending, the form the loader reads.
        for (const std::string& line : lines) text += line + "\r\n";
        return text;
    }

    static std::string ManyLines(std::size_t count)
    {
        std::vector<std::string> lines;
        // Every line has the same range QA to QA and is numbered from 1, so the last line shows
        // the count.
        for (std::size_t i = 0; i < count; ++i) lines.push_back("QA    QA    LINE " + std::to_string(i + 1) + "[]");
        return Lines(lines);
    }

    // A drive the drive search accepts.
    void MakeDatabaseDrive(char drive)
    {
        // Puts the database file in ham0 on the drive so the drive search accepts it.
        testing_support::WriteFile(ts.Drive(drive) / "ham0" / "wexonda.dat", "\xb5W1AW");
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        // Each prompt becomes "kind:text" so a whole message list compares in one expectation.
        for (const auto& shown : ts.prompts.shown) texts.push_back(shown.kind + ":" + shown.text);
        return texts;
    }

    testing_support::TestSession ts;
    ZoneLabelView view;
};

TEST_F(LoadCountrysTest, LoadsLinesInFileOrder)
{
    // CR LF and a lone LF end lines; a lone CR stays in its line; the last
    // line needs no ending; an empty line is a line.
    WriteTable('C', "DA    DR    GERMANY[DL!28@14#EU]\r\nA\rB\n\r\nLAST");
    wexonda::LoadCountrys(S());
    EXPECT_EQ(S().lookup.CountryTable,
              (std::vector<std::string>{"DA    DR    GERMANY[DL!28@14#EU]", "A\rB", "", "LAST"}));
    EXPECT_TRUE(ts.prompts.shown.empty());
    EXPECT_EQ(wexonda::LookupCountry(S(), "DL1ABC"), "GERMANY");
}

// 500 lines load with no message, while the 501-line case below fails.
TEST_F(LoadCountrysTest, FiveHundredLinesLoad)
{
    WriteTable('C', ManyLines(500));
    wexonda::LoadCountrys(S());
    EXPECT_EQ(S().lookup.CountryTable.size(), 500u);
    EXPECT_EQ(S().lookup.CountryTable.back(), "QA    QA    LINE 500[]");
    EXPECT_TRUE(ts.prompts.shown.empty());
}

struct LoadFailure {
    const char* what;
    const char* drive;                 // DatabaseDrive before loading
    std::optional<std::string> table;  // C:'s table, nullopt for none
    const char* message;
};

// Each case builds a fresh session, so the prompts, drive and table of one case never reach the
// next; drive D holds both a database and a two-line table.
TEST_F(LoadCountrysTest, UnreadableTableAsksDriveSearchAndReadsAfresh)
{
    const std::vector<LoadFailure> cases = {
        {"missing", "C:", std::nullopt, "Could not find database on C:"},
        {"missing on the current drive", "", std::nullopt, "Could not find database on current drive."},
        {"empty", "C:", std::string(), "Could not find database on C:"},
        {"501 lines", "C:", ManyLines(501), "Could not find database on C:"},
    };
    for (const LoadFailure& c : cases) {
        testing_support::TestSession fresh("CD");
        ZoneLabelView labels;
        wexonda::Session& s = *fresh.session;
        s.view = &labels;
        s.lookup.DatabaseDrive = c.drive;
        if (c.table) testing_support::WriteFile(fresh.Drive('C') / "ham0" / "countrys", *c.table);
        testing_support::WriteFile(fresh.Drive('D') / "ham0" / "wexonda.dat", "\xb5W1AW");
        testing_support::WriteFile(fresh.Drive('D') / "ham0" / "countrys", Lines({"DA    DR    GERMANY[DL]", "X"}));

        wexonda::LoadCountrys(s);

        // Exactly one message shows per failure: the one naming the failed drive, after which the
        // drive search moves to D: and the table is read again.
        ASSERT_EQ(fresh.prompts.shown.size(), 1u) << c.what;
        EXPECT_EQ(fresh.prompts.shown[0].kind, "message") << c.what;
        EXPECT_EQ(fresh.prompts.shown[0].text, c.message) << c.what;
        EXPECT_EQ(fresh.prompts.shown[0].title, "Wexonda") << c.what;
        EXPECT_EQ(s.lookup.DatabaseDrive, "D:") << c.what;
        // Nothing of a first reading that failed half-way is kept.
        EXPECT_EQ(s.lookup.CountryTable, (std::vector<std::string>{"DA    DR    GERMANY[DL]", "X"})) << c.what;
        EXPECT_EQ(wexonda::LookupCountry(s, "DL1ABC"), "GERMANY") << c.what;
    }
}

// C's table is too long and D has a database but no table, so after the single message the table
// stays empty and the second failure goes only to the log.
TEST_F(LoadCountrysTest, SecondFailureLeavesAnEmptyTableAndALogLine)
{
    WriteTable('C', ManyLines(501));
    MakeDatabaseDrive('D');  // a database but no country table
    wexonda::LoadCountrys(S());

    EXPECT_EQ(Messages(), (std::vector<std::string>{"message:Could not find database on C:"}));
    EXPECT_TRUE(S().lookup.CountryTable.empty());
    std::vector<std::string> log = ts.log.Lines();
    EXPECT_EQ(log.back(), "!Could not load the country table on D: (no file)");

    // With an empty table the lookup gives kNoCountry and all three labels are empty.
    S().lookup.CountryName = wexonda::LookupCountry(S(), "DL1ABC");
    EXPECT_EQ(S().lookup.CountryName, wexonda::kNoCountry);
    wexonda::DisplayZoneLabels(S());
    EXPECT_EQ(view.labels, (std::vector<std::string>{"", "", ""}));
}

// With no database on any drive the cancelled search throws ProgramEnded, after an exit with code
// 0 and after the message about C:.
TEST_F(LoadCountrysTest, CancelledDriveSearchEndsTheProgram)
{
    // No drive holds a database: the drive search asks, Cancel ends.
    EXPECT_THROW(wexonda::LoadCountrys(S()), platform::ProgramEnded);
    EXPECT_EQ(ts.exit.calls, std::vector<int>{0});
    EXPECT_EQ(Messages().front(), "message:Could not find database on C:");
}

TEST_F(LoadCountrysTest, GermanyFactsAndZoneLabels)
{
    WriteTable('C', Lines({"DA    DR    FED. REP. OF GERMANY[DL!28@14#EU$52.5%13.4]"}));
    wexonda::LoadCountrys(S());
    auto& state = S().lookup;
    state.CountryName = wexonda::LookupCountry(S(), "DL1ABC");
    EXPECT_EQ(state.CountryName, "FED. REP. OF GERMANY");
    EXPECT_EQ(state.CountryCode, "DL");
    EXPECT_EQ(state.ITU, "28");
    EXPECT_EQ(state.CQ, "14");
    EXPECT_EQ(state.Continent, "EU");
    EXPECT_EQ(state.cLat, "52.5");
    EXPECT_EQ(state.cLong, "13.4");
    wexonda::DisplayZoneLabels(S());
    EXPECT_EQ(view.labels, (std::vector<std::string>{"ITU: 28", "CQ: 14", "Europe"}));
}

// Only the seven upper-case codes have labels; unknown, lower-case and empty codes give an empty
// third label, while ITU and CQ always get their prefixes.
TEST_F(LoadCountrysTest, ContinentLabels)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"NA", "North Am."}, {"SA", "South Am."}, {"OC", "Oceania"}, {"AF", "Africa"}, {"AS", "Asia"},
        {"EU", "Europe"},    {"AN", "Antarctica"}, {"XX", ""},       {"eu", ""},      {"", ""},
    };
    for (const auto& [code, label] : cases) {
        // The fields are set directly, with no lookup, so only the label mapping is tested.
        auto& state = S().lookup;
        state.CountryName = "SOMEWHERE";
        state.ITU = "8";
        state.CQ = "5";
        state.Continent = code;
        wexonda::DisplayZoneLabels(S());
        EXPECT_EQ(view.labels, (std::vector<std::string>{"ITU: 8", "CQ: 5", label})) << code;
    }
}

}  // namespace
