// The search query: BuildSearch over the inputs, the split into exact and
// wildcard words, and the interest list read from the interest table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/database_builder.h"
#include "tests/support/temp_dir.h"
#include "wexonda/fieldsearch/query.h"
#include "wexonda/state/session.h"

namespace {

using wexonda::SearchInputs;

// Returns a one-byte string holding the tag byte, as the query puts it after each word.
std::string T(int tag)
{
    return std::string(1, static_cast<char>(tag));
}

// Twenty TABs separate an interest item's description from its code.
const std::string kTabs(20, '\t');

// An interest list line as LoadInterests builds it and BuildSearch reads it. Example: Item("DX",
// "DXCC") is " DX", then 20 TABs, then "DXCC", then the tag byte 213.
std::string Item(const std::string& description, const std::string& code)
{
    return " " + description + kTabs + code + T(213);
}

struct QueryCase {
    std::string name;
    SearchInputs inputs;
    std::string query;
};

// A captureless lambda converts to this function pointer, so each case can fill just its own
// inputs in place.
SearchInputs With(void (*fill)(SearchInputs&))
{
    SearchInputs inputs;
    fill(inputs);
    return inputs;
}

TEST(BuildSearch, TurnsTheInputsIntoOneQuery)
{
    // Words are upper-cased, and each is followed by its input's tag. The input groups run from
    // the highest tag down, all joined by ", ", with the selected interests last. Inputs that hold
    // only blanks add nothing. A picked list entry becomes its code letter, while typed text is
    // kept as typed.
    const std::vector<QueryCase> cases{
        {"nothing", {}, ""},
        {"blanks only", With([](SearchInputs& i) { i.InputName = "   "; }), ""},
        {"street and city, groups from the highest tag down",
         With([](SearchInputs& i) {
             i.InputStreet = "Oak Hill";
             i.InputCity = "Richmond";
         }),
         "RICHMOND" + T(191) + ", OAK" + T(188) + ", HILL" + T(188)},
        {"picked class becomes its code", With([](SearchInputs& i) { i.InputClass = "USA Tech. Plus"; }),
         "P" + T(182)},
        {"typed class e", With([](SearchInputs& i) { i.InputClass = " e "; }), "E" + T(182)},
        {"typed class stays as typed", With([](SearchInputs& i) { i.InputClass = "xyz"; }), "XYZ" + T(182)},
        {"picked record type", With([](SearchInputs& i) { i.InputMVCode = "Silent Key"; }), "Q" + T(183)},
        {"two blanks give a word of the tag alone", With([](SearchInputs& i) { i.InputName = "John  Smith"; }),
         "JOHN" + T(186) + ", " + T(186) + ", SMITH" + T(186)},
        {"upper case by the code page", With([](SearchInputs& i) { i.InputCity = "m\xfcnchen"; }),
         "M\xdcNCHEN" + T(191)},
        {"every input under its tag",
         With([](SearchInputs& i) {
             i.InputCallsign = "n1b*";
             i.InputCountry = "Canada";
             i.InputState = "va";
             i.InputPostal = "23220";
             i.InputCounty = "Henrico";
             i.InputGridSquare = "fm17";
             i.InputQSLMgr = "w1aw";
             i.InputIOTA = "NA 083";
         }),
         "NA" + T(218) + ", 083" + T(218) + ", W1AW" + T(208) + ", FM17" + T(202) + ", HENRICO" + T(198) +
             ", 23220" + T(193) + ", VA" + T(192) + ", CANADA" + T(189) + ", N1B*" + T(181)},
        {"interests only, no leading separator",
         With([](SearchInputs& i) {
             i.ListInterests = {"------CONTESTS------", Item("DX", "DXCC"), Item("Sprint", "SPRT"),
                                Item("Field Day", "FDAY")};
             i.ListInterestsSelected = {false, true, false, true};
         }),
         "DXCC" + T(213) + ", FDAY" + T(213)},
        {"interests after the fields",
         With([](SearchInputs& i) {
             i.InputName = "Smith";
             i.ListInterests = {Item("DX", "DXCC")};
             i.ListInterestsSelected = {true};
         }),
         "SMITH" + T(186) + ", DXCC" + T(213)},
        {"a selected header or spacer adds nothing",
         With([](SearchInputs& i) {
             i.InputName = "Smith";
             i.ListInterests = {"------CONTESTS------", ""};
             i.ListInterestsSelected = {true, true};
         }),
         "SMITH" + T(186)},
        {"the code before the item's own tag, not one in the description",
         With([](SearchInputs& i) {
             i.ListInterests = {Item("S\xd5o Paulo", "BRSP")};
             i.ListInterestsSelected = {true};
         }),
         "BRSP" + T(213)},
    };
    for (const QueryCase& c : cases) {
        EXPECT_EQ(wexonda::BuildSearch(c.inputs), c.query) << c.name;
    }
}

struct WordsCase {
    std::string query;
    std::vector<std::string> exact;
    std::vector<std::string> wildcard;
};

TEST(ParseSearchWords, SplitsAtCommasAndSortsWildcards)
{
    // Words are split at commas, and a blank after a comma is dropped: "A,,B" yields an empty
    // middle word. Bytes such as '/', '.', blanks and lower-case letters are removed, while '-',
    // '!' and ']' stay. Words holding *, ?, # or '[' go to wildcard. An empty query still gives
    // one empty exact word.
    const std::vector<WordsCase> cases{
        {"A*B" + T(186) + ", C-D" + T(188), {"C-D" + T(188)}, {"A*B" + T(186)}},
        {"A,,B", {"A", "", "B"}, {}},
        {"", {""}, {}},
        {"N1BA/4" + T(181), {"N1BA4" + T(181)}, {}},
        {"a.b c" + T(186), {T(186)}, {}},
        {"N?BQZ" + T(181) + ", N#BA" + T(181) + ", [A-C]X" + T(186) + ", !]-" + T(186),
         {"!]-" + T(186)},
         {"N?BQZ" + T(181), "N#BA" + T(181), "[A-C]X" + T(186)}},
    };
    for (const WordsCase& c : cases) {
        const wexonda::SearchWords words = wexonda::ParseSearchWords(c.query);
        EXPECT_EQ(words.exact, c.exact) << c.query;
        EXPECT_EQ(words.wildcard, c.wildcard) << c.query;
    }
}

// All 120 words are kept in order, none dropped past the fiftieth.
TEST(ParseSearchWords, KeepsEveryWordBeyondFifty)
{
    std::string query;
    for (int i = 0; i < 120; ++i) {
        if (i > 0) query += ", ";
        query += "W" + std::to_string(i) + T(186);
    }
    const wexonda::SearchWords words = wexonda::ParseSearchWords(query);
    ASSERT_EQ(words.exact.size(), 120u);
    EXPECT_EQ(words.exact.back(), "W119" + T(186));
}

// Puts a main database on drive C and points DatabaseDrive at C:, so LoadInterests reads C's ham0.
class LoadInterestsTest : public ::testing::Test {
protected:
    LoadInterestsTest()
    {
        testing_support::WriteMainDatabase(ts.Drive('C') / "ham0", {"W1AW|186=SMITH"});
        S().lookup.DatabaseDrive = "C:";
    }
    wexonda::Session& S() { return *ts.session; }

    testing_support::TestSession ts;
};

TEST_F(LoadInterestsTest, BuildsHeadersSpacersAndItems)
{
    // Headers drop their "---", are upper-cased and get six dashes on each side. An item takes its
    // first four bytes as the code, blanks included ("CW  "), and the rest, less separators, as
    // its description. The two-byte line "ab" is logged with a "!" line and skipped. The empty
    // line adds nothing, and each header after the first gets an empty spacer line before it.
    testing_support::WriteFile(ts.Drive('C') / "ham0" / "interest",
                               "---Contests\r\nDXCC DX Century Club\r\nSPRT-Sprints\r\nab\r\n---Modes\r\n"
                               "CW   Morse\r\n\r\nRTTY Teletype");
    wexonda::InterestItems items;
    wexonda::LoadInterests(S(), items);
    const wexonda::InterestItems expected{
        "------CONTESTS------",
        Item("DX Century Club", "DXCC"),
        Item("Sprints", "SPRT"),
        "",
        "------MODES------",
        Item("Morse", "CW  "),
        Item("Teletype", "RTTY"),
    };
    EXPECT_EQ(items, expected);
    const std::vector<std::string> lines = ts.log.Lines();
    const std::vector<std::string> expectedLines{
        "LoadInterests, look for cddrive + '\\ham0\\interest'",
        "CD Drive=C:",
        "Opened Interests",
        "!Interest table lines too short for an item: 2",
        "Closed Interests",
    };
    EXPECT_EQ(lines, expectedLines);
}

TEST_F(LoadInterestsTest, FirstHeaderGetsNoSpacerAndItemsAreAppended)
{
    // Items are appended after what the list already holds. The first header read still gets no
    // spacer, even though the list was not empty.
    testing_support::WriteFile(ts.Drive('C') / "ham0" / "interest", "---a\r\n---b\r\n---c\r\n");
    wexonda::InterestItems items{"kept"};
    wexonda::LoadInterests(S(), items);
    EXPECT_EQ(items, (wexonda::InterestItems{"kept", "------A------", "", "------B------", "", "------C------"}));
}

TEST_F(LoadInterestsTest, SearchesTheDrivesAndStaysEmptyWithoutATable)
{
    // Q: has no database, so the drive search moves DatabaseDrive to C:, where the main database
    // is. C: has no interest table, though, so the list stays empty, a "!" line names C:, and
    // "Opened Interests" is never logged.
    S().lookup.DatabaseDrive = "Q:";
    wexonda::InterestItems items;
    wexonda::LoadInterests(S(), items);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(S().lookup.DatabaseDrive, "C:");
    const std::vector<std::string> lines = ts.log.Lines();
    bool found = false;
    for (const std::string& line : lines) found = found || line == "!Could not open the interest table on C:";
    EXPECT_TRUE(found);
    for (const std::string& line : lines) EXPECT_NE(line, "Opened Interests");
}

}  // namespace
