// Tests of the country table builder: cty.dat conversion, the layout for the
// lookup's prefix scan, the line budget and the table file.
#include "tools/mkdb/country_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "wexonda/lookup/country.h"
#include "wexonda/state/lookup_state.h"

namespace {

namespace fs = std::filesystem;

void setTable(wexonda::LookupState& state, const std::vector<std::string>& lines)
{
    state.CountryTable = lines;
    wexonda::SplitCountryTable(state);
}

// Callsigns made from every table prefix resolve to the entity of their
// longest table prefix.
void expectLongestPrefixWins(const mkdb::CountryTableBuild& build)
{
    std::map<std::string, std::string> names(build.prefixes.begin(), build.prefixes.end());
    wexonda::LookupState state;
    setTable(state, build.lines);
    int mismatches = 0;
    for (const auto& [prefix, name] : build.prefixes) {
        for (const char* suffix : {"", "1", "0ABC", "9Z", "/P", "A1B", "ZZZ9"}) {
            std::string call = prefix + suffix;
            std::string expected;
            for (std::size_t n = std::min<std::size_t>(call.size(), 5); n >= 1 && expected.empty(); --n) {
                auto found = names.find(call.substr(0, n));
                if (found != names.end()) expected = found->second;
            }
            std::string actual = wexonda::LookupCountry(state, call);
            if (actual != expected && ++mismatches <= 5) {
                ADD_FAILURE() << call << " gives " << actual << ", its longest prefix says " << expected;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

constexpr std::string_view kSmallCty = R"(Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:
    DA,DB,DC,DD,DE,DF,DG,DH,DI,DJ,DK,DL,DM,DN,DO,DP,DQ,DR,Y2,Y3,Y4,Y5,Y6,Y7,Y8,Y9,=DL0ABC,
    =DR1XX/MM;
United States:            05:  08:  NA:   37.53:    91.67:     5.0:  K:
    AA,AB,K,N,W,KH6(31)[61],=W1AW;
Hawaii:                   31:  61:  OC:   21.12:   157.48:    10.0:  KH6:
    AH6,KH6,KH7,NH6;
Vienna Intl Ctr:          15:  28:  EU:   48.20:   -16.30:    -1.0:  *4U1V:
    4U1V;
Nowhere Land:             01:  02:  AN:    0.00:     0.00:     0.0:  QQ:
    QQ,qz,TOOLONG,Q<1/2>;
)";

TEST(CountryTableBuildTest, ConvertsEntitiesAndDropsWhatTheScanCannotUse)
{
    std::string error;
    std::optional<mkdb::CountryTableBuild> build = mkdb::ConvertCtyDat(kSmallCty, &error);
    ASSERT_TRUE(build) << error;
    // Deeper ranges first; under the root, neighbours of one entity merge
    // (K and N: nothing else lies between them).
    EXPECT_EQ(build->lines, (std::vector<std::string>{
                                "KH6   KH7ZZZHAWAII[us!61@31#OC$21.12%-157.48]",
                                "NH6   NH6ZZZHAWAII[us!61@31#OC$21.12%-157.48]",
                                "AA    ABZZZZUNITED STATES[us!8@5#NA$37.53%-91.67]",
                                "AH6   AH6ZZZHAWAII[us!61@31#OC$21.12%-157.48]",
                                "DA    DRZZZZFED. REP. OF GERMANY[de!28@14#EU$51.00%10.00]",
                                "K     NZZZZZUNITED STATES[us!8@5#NA$37.53%-91.67]",
                                "QQ    QQZZZZNOWHERE LAND[!2@1#AN$0.00%0.00]",
                                "W     WZZZZZUNITED STATES[us!8@5#NA$37.53%-91.67]",
                                "Y2    Y9ZZZZFED. REP. OF GERMANY[de!28@14#EU$51.00%10.00]",
                            }));
    EXPECT_EQ(build->entities, 4u);
    EXPECT_EQ(build->droppedPrefixes, 0u);
    // Two exact callsigns of Germany, KH6 with zones and W1AW of the US, the
    // one-award entity's prefix, and qz, TOOLONG and Q<1/2>.
    EXPECT_EQ(build->skippedEntries, 8u);
    expectLongestPrefixWins(*build);

    wexonda::LookupState state;
    setTable(state, build->lines);
    EXPECT_EQ(wexonda::LookupCountry(state, "KH6ABC"), "HAWAII");
    EXPECT_EQ(wexonda::LookupCountry(state, "KH8ABC"), "UNITED STATES");
    EXPECT_EQ(wexonda::LookupCountry(state, "DL1ABC"), "FED. REP. OF GERMANY");
    EXPECT_EQ(state.cLong, "10.00");
}

TEST(CountryTableBuildTest, MalformedCtyTextFails)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Germany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n    DA,DB\n", "no \";\""},
        {"Germany: 14: 28: EU: 51.0\n    DA;\n", "fewer than 8 fields"},
        {"Germany: x: 28: EU: 51.0: -10.0: -1.0: DL:\n    DA;\n", "not numbers"},
        {"Germany: 14: 28: EU: north: -10.0: -1.0: DL:\n    DA;\n", "not numbers"},
        {"Germany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n    =DL1ABC;\n", "no usable prefix"},
        {"", "no usable prefix"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(mkdb::ConvertCtyDat(text, &error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(CountryTableBuildTest, BuiltInTableResolvesItsPrefixes)
{
    mkdb::CountryTableBuild build = mkdb::BuiltInCountryTable();
    ASSERT_GE(build.entities, 30u);
    EXPECT_LE(build.lines.size(), mkdb::kMaxCountryLines);
    EXPECT_EQ(build.droppedPrefixes, 0u);
    expectLongestPrefixWins(build);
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
    for (const Case& c : std::vector<Case>{{"W1AW", "UNITED STATES OF AMERICA", "us"},
                                           {"AA7XX", "UNITED STATES OF AMERICA", "us"},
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

TEST(CountryTableBuildTest, ConvertedCtyDatFitsAndResolvesEveryPrefix)
{
    if (!fs::exists(mkdb::kDefaultCtyDat)) GTEST_SKIP() << mkdb::kDefaultCtyDat << " is not installed";
    std::string source;
    std::string error;
    std::optional<mkdb::CountryTableBuild> build = mkdb::MakeCountryTable({}, &source, &error);
    ASSERT_TRUE(build) << error;
    EXPECT_EQ(source, mkdb::kDefaultCtyDat);
    EXPECT_LE(build->lines.size(), mkdb::kMaxCountryLines);
    EXPECT_GE(build->entities, 300u);  // every entity keeps a prefix
    expectLongestPrefixWins(*build);

    wexonda::LookupState state;
    setTable(state, build->lines);
    EXPECT_EQ(wexonda::LookupCountry(state, "DL1ABC"), "FED. REP. OF GERMANY");
    EXPECT_EQ(state.CountryCode, "de");
    EXPECT_EQ(wexonda::LookupCountry(state, "W1AW"), "UNITED STATES OF AMERICA");
    EXPECT_EQ(state.CountryCode, "us");
    EXPECT_EQ(wexonda::LookupCountry(state, "KH6ABC"), "HAWAII");
}

TEST(CountryTableBuildTest, TooManyRangesLeaveLongPrefixesOut)
{
    // 936 entities on neighbouring two-letter prefixes need a line each.
    std::string text;
    std::vector<std::string> letters;
    for (char a = 'A'; a <= 'Z'; ++a) {
        for (char b : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) letters.push_back(std::string(1, a) + b);
    }
    for (std::size_t i = 0; i < letters.size(); ++i) {
        text += "Land " + std::to_string(i) + ": 1: 1: EU: 1.0: 1.0: 0.0: X" + std::to_string(i) + ":\n    " +
                letters[i] + "," + letters[i] + "A" + ";\n";
    }
    std::string error;
    std::optional<mkdb::CountryTableBuild> build = mkdb::ConvertCtyDat(text, &error);
    ASSERT_TRUE(build) << error;
    EXPECT_EQ(build->lines.size(), mkdb::kMaxCountryLines);
    EXPECT_EQ(build->entities, mkdb::kMaxCountryLines);
    EXPECT_EQ(build->prefixes.size() + build->droppedPrefixes, 2 * letters.size());
    expectLongestPrefixWins(*build);
}

TEST(CountryTableBuildTest, WritesCrLfLinesAtomically)
{
    testing_support::TempDir dir;
    fs::path file = dir.Path() / "countrys";
    std::string error;
    ASSERT_TRUE(mkdb::WriteCountryTable(file, {"DA    DRZZZZGERMANY[de]", "K     KZZZZZUSA[us]"}, &error)) << error;
    EXPECT_EQ(testing_support::ReadFile(file), "DA    DRZZZZGERMANY[de]\r\nK     KZZZZZUSA[us]\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

    EXPECT_FALSE(mkdb::WriteCountryTable(file, std::vector<std::string>(501, "K     KZZZZZUSA[us]"), &error));
    EXPECT_FALSE(mkdb::WriteCountryTable(file, {"A\rB"}, &error));
    EXPECT_FALSE(mkdb::WriteCountryTable(dir.Path() / "missing" / "countrys", {"X"}, &error));
    EXPECT_EQ(testing_support::ReadFile(file), "DA    DRZZZZGERMANY[de]\r\nK     KZZZZZUSA[us]\r\n");
}

}  // namespace
