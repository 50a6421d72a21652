// Tests of the country table builder: cty.dat conversion, the layout for the
// lookup's prefix scan, the line budget, bad input and the table file.
#include "tools/mkdb/country_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/spawn.h"
#include "tests/support/temp_dir.h"
#include "wexonda/lookup/country.h"
#include "wexonda/state/lookup_state.h"
#include "wexonda/state/session.h"

namespace {

namespace fs = std::filesystem;

// Assigns the lines and then runs SplitCountryTable on the state, the step each test takes before
// calling LookupCountry.
void setTable(wexonda::LookupState& state, const std::vector<std::string>& lines)
{
    state.CountryTable = lines;
    wexonda::SplitCountryTable(state);
}

// Callsigns made from every kept prefix resolve to the entity of their
// longest kept prefix.
void expectLongestPrefixWins(const mkdb::CountryTableBuild& build)
{
    // Expected side: each kept prefix mapped to its entity name, searched apart from the built
    // table lines.
    std::map<std::string, std::string> names(build.prefixes.begin(), build.prefixes.end());
    wexonda::LookupState state;
    setTable(state, build.lines);
    int mismatches = 0;
    for (const auto& [prefix, name] : build.prefixes) {
        // The suffixes lengthen each prefix into callsigns whose longer leading parts may match
        // other kept prefixes; "" checks the prefix on its own.
        for (const char* suffix : {"", "1", "0ABC", "9Z", "/P", "A1B", "ZZZ9"}) {
            std::string call = prefix + suffix;
            std::string expected;
            // Tries the callsign's leading 5, 4, ... 1 characters and stops at the first kept
            // prefix. For "UA0ABC" it tries "UA0AB", then "UA0A", and so on. When no prefix
            // matches, expected stays empty and the lookup must give an empty name too. The n >= 1
            // test ends the loop before n reaches 0.
            for (std::size_t n = std::min<std::size_t>(call.size(), 5); n >= 1 && expected.empty(); --n) {
                auto found = names.find(call.substr(0, n));
                if (found != names.end()) expected = found->second;
            }
            std::string actual = wexonda::LookupCountry(state, call);
            // Only the first five mismatches are printed, to keep the output short; every mismatch
            // still counts toward the check below.
            if (actual != expected && ++mismatches <= 5) {
                ADD_FAILURE() << call << " gives " << actual << ", its longest prefix says " << expected;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Share of checked prefixes that resolve to their own entity, for example 6,300 of 7,000 gives
// 0.9; with nothing checked it is 0 rather than a division by zero.
double coverage(const mkdb::CountryTableBuild& build)
{
    return build.checkedPrefixes == 0
               ? 0.0
               : static_cast<double>(build.resolvedPrefixes) / static_cast<double>(build.checkedPrefixes);
}

// The facts a lookup leaves in the state, all written as the texts the state holds.
struct Expected {
    const char* call;
    const char* name;
    const char* code;
    const char* itu;
    const char* cq;
    const char* continent;
    const char* latitude;
    const char* longitude;
};

// LookupCountry returns the name and also fills CountryCode, ITU, CQ, Continent, cLat and cLong in
// the state; each is compared, and the callsign labels any failure.
void expectFacts(wexonda::LookupState& state, const Expected& e)
{
    EXPECT_EQ(wexonda::LookupCountry(state, e.call), e.name) << e.call;
    EXPECT_EQ(state.CountryCode, e.code) << e.call;
    EXPECT_EQ(state.ITU, e.itu) << e.call;
    EXPECT_EQ(state.CQ, e.cq) << e.call;
    EXPECT_EQ(state.Continent, e.continent) << e.call;
    EXPECT_EQ(state.cLat, e.latitude) << e.call;
    EXPECT_EQ(state.cLong, e.longitude) << e.call;
}

// Every override form on one prefix (K6), zone overrides inside another
// entity's range (UA0 under UA), a one-award entity, whole callsigns and
// entries the scan cannot use.
constexpr std::string_view kSmallCty = R"(Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:
    DA,DB,DC,DD,DE,DF,DG,DH,DI,DJ,DK,DL,DM,DN,DO,DP,DQ,DR,Y2,Y3,Y4,Y5,Y6,Y7,Y8,Y9,=DL0ABC,
    =DR1XX/MM;
United States of America: 05:  08:  NA:   37.53:    91.67:     5.0:  K:
    AA,AB,K,N,W,K6(3)[6]<34.05/118.25>{NA}~8.0~,=W1AW;
Hawaii:                   31:  61:  OC:   21.12:   157.48:    10.0:  KH6:
    AH6,KH6,KH7,NH6,=KH6/W1AW(31);
European Russia:          16:  29:  EU:   53.65:   -41.37:    -4.0:  UA:
    R,U,UA1,UA3;
Asiatic Russia:           17:  30:  AS:   55.88:   -84.08:    -7.0:  UA9:
    R0(19)[33],R8,R9,UA0(19)[33],UA0A(18)[32],UA9;
Vienna Intl Ctr:          15:  28:  EU:   48.20:   -16.30:    -1.0:  *4U1V:
    4U1V;
Nowhere Land:             01:  02:  AN:    0.00:     0.00:     0.0:  QQ:
    QQ,qz,TOOLONG,Q9/A,DA;
)";

TEST(CountryTableBuildTest, KeepsEveryPrefixAndItsOverrideFacts)
{
    std::string error;
    // On failure ConvertCtyDat returns no build and puts the reason in error.
    std::optional<mkdb::CountryTableBuild> build = mkdb::ConvertCtyDat(kSmallCty, &error);
    ASSERT_TRUE(build) << error;
    EXPECT_EQ(build->entities, 7u);
    EXPECT_EQ(build->droppedPrefixes, 0u);
    // Four whole callsigns, qz, TOOLONG, Q9/A and DA given twice.
    EXPECT_EQ(build->skippedEntries, 8u);
    // 48 is the count of usable prefixes: 26 for Germany, 6 for the USA, 4 for Hawaii, 4 for
    // European Russia, 6 for Asiatic Russia, 1 for 4U1V and QQ.
    EXPECT_EQ(build->checkedPrefixes, 48u);
    EXPECT_EQ(build->resolvedPrefixes, 48u);
    EXPECT_EQ(build->shorterPrefixes, 0u);
    expectLongestPrefixWins(*build);

    wexonda::LookupState state;
    setTable(state, build->lines);
    // These rows show how the table differs from cty.dat. Names are upper-cased and zone numbers
    // lose leading zeros ("05" becomes "5"). Longitudes change sign (cty.dat -10.00 becomes
    // 10.00). A prefix's (n) and [n] replace the CQ and ITU zones: K6(3)[6] gives CQ 3 and ITU 6.
    // Its <lat/long> replaces the position, shown as -118.25. UA0A(18)[32] wins over UA0(19)[33]
    // for UA0ABC because it is longer.
    for (const Expected& e : std::vector<Expected>{
             // The override marks go, the prefix and its facts stay.
             {"K6ABC", "USA", "us", "6", "3", "NA", "34.05", "-118.25"},
             {"W6ABC", "USA", "us", "8", "5", "NA", "37.53", "-91.67"},
             {"KH6ABC", "HAWAII", "us", "61", "31", "OC", "21.12", "-157.48"},
             {"KH8ABC", "USA", "us", "8", "5", "NA", "37.53", "-91.67"},
             {"UA0ABC", "ASIATIC RUSSIA", "ru", "32", "18", "AS", "55.88", "84.08"},
             {"UA0BC", "ASIATIC RUSSIA", "ru", "33", "19", "AS", "55.88", "84.08"},
             {"R0AA", "ASIATIC RUSSIA", "ru", "33", "19", "AS", "55.88", "84.08"},
             {"R9AA", "ASIATIC RUSSIA", "ru", "30", "17", "AS", "55.88", "84.08"},
             {"R1AA", "EUROPEAN RUSSIA", "ru", "29", "16", "EU", "53.65", "41.37"},
             {"UA1ABC", "EUROPEAN RUSSIA", "ru", "29", "16", "EU", "53.65", "41.37"},
             {"DL1ABC", "FED. REP. OF GERMANY", "de", "28", "14", "EU", "51.00", "10.00"},
             {"4U1VIC", "VIENNA INTL CTR", "", "28", "15", "EU", "48.20", "16.30"},
             {"QQ1Q", "NOWHERE LAND", "", "2", "1", "AN", "0.00", "0.00"},
         }) {
        expectFacts(state, e);
    }
}

TEST(CountryTableBuildTest, MalformedCtyTextFails)
{
    // Each case pairs the input text with a piece of the error message that the error must
    // contain; a text with only whole callsigns fails just as an empty one does.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Germany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n    DA,DB\n", "no \";\""},
        {"Germany: 14: 28: EU: 51.0\n    DA;\n", "fewer than 8 fields"},
        {"Some unknown line\nGermany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n    DA;\n", "fewer than 8 fields"},
        {"Germany: x: 28: EU: 51.0: -10.0: -1.0: DL:\n    DA;\n", "not numbers"},
        {"Germany: 14: 28: EU: north: -10.0: -1.0: DL:\n    DA;\n", "not numbers"},
        {"Germany: 14: 28: XX: 51.0: -10.0: -1.0: DL:\n    DA;\n", "unknown continent"},
        {"Germany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n    DA(14;\n", "unclosed \"(\""},
        {"Germany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n    DA[x];\n", "ITU zone"},
        {"Germany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n    DA(1)x;\n", "text after"},
        {"Germany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n    DA<51.0>;\n", "latitude/longitude"},
        {"Germany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n    DA{Europe};\n", "unknown continent"},
        {"Germany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n    =DL1ABC;\n", "no usable prefix"},
        {"", "no usable prefix"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(mkdb::ConvertCtyDat(text, &error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// A file that cannot be converted gives the built-in table and says why.
TEST(CountryTableBuildTest, BadFileFallsBackToTheBuiltInTable)
{
    testing_support::TempDir dir;
    const std::vector<std::string> builtIn = mkdb::BuiltInCountryTable().lines;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Some unknown line\nGermany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n    DA;\n", "fewer than 8 fields"},
        {"Germany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n    DA(14)[28<51.0/-10.0>{EU}~-1.0~;\n", "unclosed \"[\""},
        {"", "no usable prefix"},
    };
    for (const auto& [text, message] : cases) {
        fs::path file = dir.Path() / "cty.dat";
        testing_support::WriteFile(file, text);
        std::string source;
        std::string warning;
        // An unusable file still yields a build: the built-in table's lines, the source "built-in
        // table", and a warning that names the file and the reason.
        mkdb::CountryTableBuild build = mkdb::MakeCountryTable(file, &source, &warning);
        EXPECT_EQ(build.lines, builtIn) << text;
        EXPECT_EQ(source, "built-in table");
        EXPECT_NE(warning.find(file.string()), std::string::npos) << warning;
        EXPECT_NE(warning.find(message), std::string::npos) << warning;
    }
    std::string source;
    std::string warning;
    // A missing file falls back in the same way; its warning says the file cannot be read.
    EXPECT_EQ(mkdb::MakeCountryTable(dir.Path() / "missing.dat", &source, &warning).lines, builtIn);
    EXPECT_NE(warning.find("cannot read"), std::string::npos) << warning;
}

TEST(CountryTableBuildTest, BuiltInTableResolvesItsPrefixes)
{
    // The built-in table must itself fit the line budget, keep every prefix and resolve them all.
    mkdb::CountryTableBuild build = mkdb::BuiltInCountryTable();
    ASSERT_GE(build.entities, 30u);
    EXPECT_LE(build.lines.size(), mkdb::kMaxCountryLines);
    EXPECT_EQ(build.droppedPrefixes, 0u);
    EXPECT_EQ(build.resolvedPrefixes, build.checkedPrefixes);
    expectLongestPrefixWins(build);
    // One exact line of the built-in table: the range's first prefix padded to six characters, the
    // range's end DRZZZZ, the name, and the code, zones, continent and position in brackets.
    EXPECT_NE(std::find(build.lines.begin(), build.lines.end(),
                        "DA    DRZZZZFED. REP. OF GERMANY[de!28@14#EU$52.5%13.4]"),
              build.lines.end());

    wexonda::LookupState state;
    setTable(state, build.lines);
    struct Case {
        const char* call;
        const char* name;
        const char* code;
    };
    // Cases where a longer prefix lies inside a shorter one's range, such as KL7 and KH6 under K
    // or EA8 under EA, must give the longer prefix's entity.
    for (const Case& c : std::vector<Case>{{"W1AW", "USA", "us"},
                                           {"AA7XX", "USA", "us"},
                                           {"KL7ABC", "ALASKA", "us"},
                                           {"KH6XYZ", "HAWAII", "us"},
                                           {"KH7ABC", "HAWAII", "us"},
                                           {"VE3ABC", "CANADA", "ca"},
                                           {"JA1ABC", "JAPAN", "jp"},
                                           {"BV2AB", "TAIWAN", "tw"},
                                           {"BY1AB", "CHINA", "cn"},
                                           {"RA9AB", "ASIATIC RUSSIA", "ru"},
                                           {"RA3AB", "EUROPEAN RUSSIA", "ru"},
                                           {"EA8AB", "CANARY ISLANDS", "es"},
                                           {"EA1AB", "SPAIN", "es"},
                                           {"G4ABC", "ENGLAND", "gb"},
                                           {"GM4ABC", "SCOTLAND", "gb"}}) {
        EXPECT_EQ(wexonda::LookupCountry(state, c.call), c.name) << c.call;
        EXPECT_EQ(state.CountryCode, c.code) << c.call;
    }
}

// The share of cty.dat prefixes the 500 lines can serve: cty.dat needs about
// 1,080 lines for all of them (the fewest painted ranges), so groups of
// prefixes under a shorter prefix fall to that shorter prefix's entity.
constexpr double kMinCoverage = 0.89;

TEST(CountryTableBuildTest, ConvertedCtyDatFitsAndResolvesItsPrefixes)
{
    // Depends on the system's cty.dat and is skipped when that file is absent.
    if (!fs::exists(mkdb::kDefaultCtyDat)) GTEST_SKIP() << mkdb::kDefaultCtyDat << " is not installed";
    std::string source;
    std::string warning;
    // An empty path asks for the default cty.dat; the source then names that file and there is no
    // warning.
    mkdb::CountryTableBuild build = mkdb::MakeCountryTable({}, &source, &warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(source, mkdb::kDefaultCtyDat);
    EXPECT_LE(build.lines.size(), mkdb::kMaxCountryLines);
    EXPECT_GE(build.entities, 320u);  // every entity keeps a prefix
    // The check covers every prefix, not only those kept.
    EXPECT_EQ(build.checkedPrefixes, build.prefixes.size() + build.droppedPrefixes);
    EXPECT_GE(build.checkedPrefixes, 7000u);
    EXPECT_GE(coverage(build), kMinCoverage)
        << build.resolvedPrefixes << " of " << build.checkedPrefixes << " prefixes resolve";
    // No callsign gets an unrelated entity or none.
    EXPECT_EQ(build.resolvedPrefixes + build.shorterPrefixes, build.checkedPrefixes);
    expectLongestPrefixWins(build);
}

// wexonda-mkdb, run with a fixed argument vector, and its table read back
// through the program's own loading and lookup.
class CountryTableCli : public ::testing::Test {
protected:
    testing_support::SpawnResult Run(const std::vector<std::string>& args)
    {
        // A WEXONDA_MKDB variable that is set and not empty overrides the path built into the
        // test.
        const char* binary = std::getenv("WEXONDA_MKDB");
        if (binary == nullptr || *binary == '\0') binary = WEXONDA_MKDB_PATH;
        // No working folder and no extra environment: the child runs in the test's folder with the
        // test's environment.
        return testing_support::Spawn({binary, args, {}, {}});
    }

    // A session with only drive D:, whose folder receives the program's output.
    testing_support::TestSession ts{"D"};
};

TEST_F(CountryTableCli, CtyDatTableNamesTheEntitiesOfTheirLongestPrefix)
{
    if (!fs::exists(mkdb::kDefaultCtyDat)) GTEST_SKIP() << mkdb::kDefaultCtyDat << " is not installed";
    testing_support::SpawnResult result =
        Run({"--synthetic", "3", "--out", ts.Drive('D').string(), "--countries", "--cty",
             std::string(mkdb::kDefaultCtyDat)});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("prefixes resolve to their entity"), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");

    wexonda::Session& session = *ts.session;
    // Points loading at D:, where the program wrote ham0/countrys, so the table read back is the
    // one just written.
    session.lookup.DatabaseDrive = "D:";
    wexonda::LoadCountrys(session);
    // More than 300 lines shows that the converted table was loaded, not a short one.
    ASSERT_GT(session.lookup.CountryTable.size(), 300u);
    struct Case {
        const char* call;
        const char* name;
        const char* code;
    };
    for (const Case& c : std::vector<Case>{{"UA0ABC", "ASIATIC RUSSIA", "ru"},
                                           {"R0AA", "ASIATIC RUSSIA", "ru"},
                                           {"RA3AB", "EUROPEAN RUSSIA", "ru"},
                                           {"CY1A", "CANADA", "ca"},
                                           {"CY0A", "SABLE ISLAND", ""},
                                           {"AH2AB", "GUAM", "gu"},
                                           {"VO1AB", "CANADA", "ca"},
                                           {"VE3ABC", "CANADA", "ca"},
                                           {"W1AW", "USA", "us"},
                                           {"KH6ABC", "HAWAII", "us"},
                                           {"DL1ABC", "FED. REP. OF GERMANY", "de"}}) {
        EXPECT_EQ(wexonda::LookupCountry(session, c.call), c.name) << c.call;
        EXPECT_EQ(session.lookup.CountryCode, c.code) << c.call;
    }
}

TEST_F(CountryTableCli, BadCtyDatWritesTheBuiltInTableAndSaysSo)
{
    fs::path cty = ts.dir.Path() / "cty.dat";
    // The unclosed "(" makes the conversion fail, so the program must fall back.
    testing_support::WriteFile(cty, "Germany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n    DA(14;\n");
    testing_support::SpawnResult result =
        Run({"--synthetic", "3", "--out", ts.Drive('D').string(), "--countries", "--cty", cty.string()});
    // Falling back is not an error: the exit status is 0, the reason goes to standard error and
    // the source to standard output.
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("unclosed"), std::string::npos) << result.err;
    EXPECT_NE(result.out.find("country table from built-in table"), std::string::npos) << result.out;

    std::string expected;
    // The written file holds each built-in line followed by CR LF, the last line included.
    for (const std::string& line : mkdb::BuiltInCountryTable().lines) expected += line + "\r\n";
    EXPECT_EQ(testing_support::ReadFile(ts.Drive('D') / "ham0" / "countrys"), expected);
}

TEST(CountryTableBuildTest, TooManyRangesLeaveWholeEntitiesOut)
{
    // 936 entities on neighbouring two-letter prefixes need a line each.
    std::string text;
    std::vector<std::string> letters;
    // 26 letters times 36 characters gives the 936 prefixes A0 to ZZ, so neighbouring entities
    // cannot share a range.
    for (char a = 'A'; a <= 'Z'; ++a) {
        for (char b : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) letters.push_back(std::string(1, a) + b);
    }
    for (std::size_t i = 0; i < letters.size(); ++i) {
        // Each entity gets a distinct name and two prefixes, e.g. "B7" and "B7A".
        text += "Land " + std::to_string(i) + ": 1: 1: EU: 1.0: 1.0: 0.0: X" + std::to_string(i) + ":\n    " +
                letters[i] + "," + letters[i] + "A" + ";\n";
    }
    std::string error;
    std::optional<mkdb::CountryTableBuild> build = mkdb::ConvertCtyDat(text, &error);
    ASSERT_TRUE(build) << error;
    // Only kMaxCountryLines entities fit, one line each; the rest are left out whole, so each kept
    // entity resolves both its prefixes.
    EXPECT_EQ(build->lines.size(), mkdb::kMaxCountryLines);
    EXPECT_EQ(build->entities, mkdb::kMaxCountryLines);
    // Every prefix is either kept or counted as dropped, and all of them are checked.
    EXPECT_EQ(build->prefixes.size() + build->droppedPrefixes, 2 * letters.size());
    EXPECT_EQ(build->checkedPrefixes, 2 * letters.size());
    EXPECT_EQ(build->resolvedPrefixes, 2 * mkdb::kMaxCountryLines);
    expectLongestPrefixWins(*build);
}

// Under the root one stroke may span another entity painted over it:
// Scotland, England, Scotland take two lines, not three.
TEST(CountryTableBuildTest, RootRangesSpanOtherEntitiesPaintedOverThem)
{
    // Under the digit 2 the prefixes run 2A (Scotland), 2E (England), 2M (Scotland): one Scotland
    // line from 2A to 2M with England painted over 2E makes two lines, and all three prefixes
    // resolve.
    constexpr std::string_view kInterleaved = R"(Scotland: 14: 27: EU: 55.95: 3.19: 0.0: GM:
    2A,2M;
England: 14: 27: EU: 51.51: 0.13: 0.0: G:
    2E;
)";
    std::string error;
    std::optional<mkdb::CountryTableBuild> build = mkdb::ConvertCtyDat(kInterleaved, &error);
    ASSERT_TRUE(build) << error;
    EXPECT_EQ(build->lines.size(), 2u);
    EXPECT_EQ(build->resolvedPrefixes, 3u);
    expectLongestPrefixWins(*build);
}

TEST(CountryTableBuildTest, WritesCrLfLinesAtomically)
{
    testing_support::TempDir dir;
    fs::path file = dir.Path() / "countrys";
    std::string error;
    // The lines are written with CR LF endings, and the folder holds just the one file afterwards,
    // so no side file is left behind.
    ASSERT_TRUE(mkdb::WriteCountryTable(file, {"DA    DRZZZZGERMANY[de]", "K     KZZZZZUSA[us]"}, &error)) << error;
    EXPECT_EQ(testing_support::ReadFile(file), "DA    DRZZZZGERMANY[de]\r\nK     KZZZZZUSA[us]\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

    // Too many lines, a line holding a CR, or a folder that does not exist each make the write
    // fail.
    EXPECT_FALSE(mkdb::WriteCountryTable(file, std::vector<std::string>(501, "K     KZZZZZUSA[us]"), &error));
    EXPECT_FALSE(mkdb::WriteCountryTable(file, {"A\rB"}, &error));
    EXPECT_FALSE(mkdb::WriteCountryTable(dir.Path() / "missing" / "countrys", {"X"}, &error));
    // The failed writes left the file from the first write unchanged.
    EXPECT_EQ(testing_support::ReadFile(file), "DA    DRZZZZGERMANY[de]\r\nK     KZZZZZUSA[us]\r\n");
}

}  // namespace
