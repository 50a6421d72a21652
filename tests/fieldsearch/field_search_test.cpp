// The search driver on files the builder writes: what the window shows, in
// order, for the searches that matter, and the rows it adds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/database_builder.h"
#include "tests/support/recording_search_host.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdb/field_search_writer.h"
#include "wexonda/fieldsearch/field_search.h"
#include "wexonda/fieldsearch/hit_grid.h"
#include "wexonda/lookup/record.h"
#include "wexonda/state/session.h"

namespace {

using testing_support::RecordingSearchHost;

// Builds the one-byte suffix that every query word ends with: the byte's value is the tag, so a
// word is its text followed by this byte, and the searches below join such words with commas.
std::string T(int tag)
{
    return std::string(1, static_cast<char>(tag));
}

// A database with its field-search files on C:, written once per suite.
struct Fixture {
    // Writes the record lines as the main database, then the field-search files over them with the
    // mkdb writer. A writer failure is reported with its error text through EXPECT, not ASSERT, so
    // the fixture is still built and the tests using it fail on their own checks.
    explicit Fixture(const std::vector<std::string>& lines)
    {
        // The same folder the search reads, because Use points InputCDROM at "C:".
        const std::filesystem::path ham0 = ts.Drive('C') / "ham0";
        testing_support::WriteMainDatabase(ham0, lines);
        std::string error;
        EXPECT_TRUE(mkdb::WriteFieldSearch(ham0, &error)) << error;
    }
    testing_support::TestSession ts;
};

// Formats the prefix and a five-digit zero-padded number, e.g. Call("KA", 7) gives "KA00007".
// Every callsign from one prefix has the same length, and the 16-byte buffer fits a prefix of up
// to ten characters.
std::string Call(const char* prefix, int i)
{
    char text[16];
    std::snprintf(text, sizeof text, "%s%05d", prefix, i);
    return text;
}

// 3 JONES; VA 40, RICHMOND 7 and SMITH 7 (5 records hold all three);
// BROWN 260, 250 of them in TX; callsigns K... for the short-pattern
// question and N1B... for the wildcard scan.
std::vector<std::string> SmallLines()
{
    // Three JONES records; the first fills the fields whose grid cells the first test checks. N1BA
    // and N1BQZ match both N1B* and N1*, while N2BA matches neither, so both wildcard runs find 2.
    std::vector<std::string> lines{
        "W1AA|184=ANN|186=JONES|188=1 OAK ST|191=DOVER|192=DE|193= 19901 |182=E",
        "W1AB|186=JONES",
        "W1AC|186=JONES",
        "N1BA|186=ADAMS",
        "N1BQZ|186=ADAMS",
        "N2BA|186=ADAMS",
    };
    // KA00000 to KA00039 are all VA. i < 7 gives RICHMOND to 0..6 and 2 <= i < 9 gives SMITH to
    // 2..8, so exactly 2..6, five records, hold all three words.
    for (int i = 0; i < 40; ++i) {
        std::string line = Call("KA", i) + "|192=VA";
        if (i < 7) line += "|191=RICHMOND";
        if (i >= 2 && i < 9) line += "|186=SMITH";
        lines.push_back(line);
    }
    // KB00000 to KB00259 are BROWN; only the first 250 also get TX, so BROWN alone gives 260 and
    // BROWN with TX gives 250.
    for (int i = 0; i < 260; ++i) lines.push_back(Call("KB", i) + "|186=BROWN" + (i < 250 ? "|192=TX" : ""));
    return lines;
}

// 15,000 SMITH, the first 13,100 of them in VA.
std::vector<std::string> LargeLines()
{
    std::vector<std::string> lines;
    // Both counts pass the 13,000 display limit: SMITH alone gives 15,000, and SMITH with VA gives
    // 13,100.
    for (int i = 0; i < 15000; ++i) lines.push_back(Call("WL", i) + "|186=SMITH" + (i < 13100 ? "|192=VA" : ""));
    return lines;
}

// Tests share two lazily built static fixtures, with their files and sessions. Each test must call
// Use before Run, S or Prompts, because fixture_ starts null.
class FieldSearchTest : public ::testing::Test {
protected:
    // Built on first use: the test runner may run each test in a process of
    // its own.
    static Fixture* Small()
    {
        // Built once per process and reused by later tests, so any session state a test changes
        // carries over unless Use resets it.
        if (small_ == nullptr) small_ = new Fixture(SmallLines());
        return small_;
    }
    static Fixture* Large()
    {
        if (large_ == nullptr) large_ = new Fixture(LargeLines());
        return large_;
    }
    // Nulling the pointers after deleting lets a later Small() or Large() in the same process
    // build again, without using a freed fixture.
    static void TearDownTestSuite()
    {
        delete small_;
        delete large_;
        small_ = nullptr;
        large_ = nullptr;
    }

    // Resets what earlier tests may have changed in the shared session. With defaultAnswer Yes,
    // any question that the queued answers do not cover is answered Yes.
    void Use(Fixture* fixture)
    {
        fixture_ = fixture;
        S().settings.InputCDROM = "C:";
        S().fieldSearch.oldWindows = false;
        S().fieldSearch.stopRequested = false;
        fixture->ts.prompts.shown.clear();
        fixture->ts.prompts.answers.clear();
        fixture->ts.prompts.defaultAnswer = platform::Answer::Yes;
    }
    wexonda::Session& S() { return *fixture_->ts.session; }
    testing_support::FakePrompts& Prompts() { return fixture_->ts.prompts; }

    // Whatever the search returns, including -1 on an abort, the three file slots must be closed,
    // the running flag cleared and the search button shown again. Every test checks this through
    // this wrapper.
    std::int64_t Run(const std::string& query)
    {
        const std::int64_t result = wexonda::RunFieldSearch(S(), host, grid, query);
        EXPECT_FALSE(S().fieldSearch.dataSlot.IsOpen());
        EXPECT_FALSE(S().fieldSearch.indexSlot.IsOpen());
        EXPECT_FALSE(S().fieldSearch.wordSlot.IsOpen());
        EXPECT_FALSE(S().fieldSearch.running);
        EXPECT_TRUE(host.searchShown);
        return result;
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        // Each prompt becomes "kind:text", e.g. "message:..." or "ask:...", so whole lists can be
        // compared.
        for (const auto& shown : fixture_->ts.prompts.shown) texts.push_back(shown.kind + ":" + shown.text);
        return texts;
    }

    // The status texts and colours in order.
    std::vector<std::string> Status() const
    {
        std::vector<std::string> found;
        for (const std::string& event : host.events) {
            // rfind with position 0 is a starts-with test for the two prefixes.
            if (event.rfind("status=", 0) == 0 || event.rfind("colour=", 0) == 0) found.push_back(event);
        }
        return found;
    }

    static Fixture* small_;
    static Fixture* large_;
    Fixture* fixture_ = nullptr;
    RecordingSearchHost host;
    wexonda::HitGrid grid;
};

Fixture* FieldSearchTest::small_ = nullptr;
Fixture* FieldSearchTest::large_ = nullptr;

TEST_F(FieldSearchTest, OneExactWordOfThreeHits)
{
    Use(Small());
    // T(186) is the tag the grid checks below read back as the last name.
    EXPECT_EQ(Run("JONES" + T(186)), 3);
    const std::vector<std::string> expected{
        "stop-shown",   "status=",      "colour=000080", "repaint",        "words-clear",
        "status=Search: JONES",         "colour=000080", "repaint",        "word=3 - JONES",
        "bar-clear",    "scale=100",    "row=1",         "row=2",          "row=3",
        "status= 3 hits found.",        "colour=008000", "repaint",        "search-shown",
        "bar-clear",
    };
    EXPECT_EQ(host.events, expected);
    EXPECT_TRUE(Messages().empty());
    // Row 0 is not a hit: three hits make four rows, and a search with no hits leaves one.
    ASSERT_EQ(grid.Rows(), 4);
    // The row's cells, and the hidden text that parses back to them.
    EXPECT_EQ(grid.Cell(1, 0), "W1AA");
    EXPECT_EQ(grid.Cell(1, 1), "E");
    EXPECT_EQ(grid.Cell(1, 2), "ANN JONES");
    EXPECT_EQ(grid.Cell(1, 3), "1 OAK ST");
    EXPECT_EQ(grid.Cell(1, 4), "DOVER");
    EXPECT_EQ(grid.Cell(1, 5), "DE");
    EXPECT_EQ(grid.Cell(1, 6), "19901");
    // Column 8 holds the record text; parsing it must give the callsign in column 0 and the
    // searched name.
    for (int row = 1; row < grid.Rows(); ++row) {
        std::string text = grid.Cell(row, 8);
        wexonda::Fields parsed;
        wexonda::ParseRecord(text, parsed);
        EXPECT_EQ(parsed[wexonda::FieldCallsign], grid.Cell(row, 0));
        EXPECT_EQ(parsed[wexonda::FieldLastName], "JONES");
    }
    // The last row stays the current record.
    EXPECT_EQ(S().lookup.CurrentCall, grid.Cell(3, 0));
    EXPECT_EQ(S().lookup.fields[wexonda::FieldCallsign], grid.Cell(3, 0));
    EXPECT_TRUE(S().lookup.ScrambledData);
}

TEST_F(FieldSearchTest, ThreeWordsMergeInOrderOfTheirCounts)
{
    Use(Small());
    // Counts are 40, 7 and 7; the status lines show the merges starting from the two smallest
    // lists and then joining VA, which leaves the 5 shared records.
    EXPECT_EQ(Run("VA" + T(192) + ", RICHMOND" + T(191) + ", SMITH" + T(186)), 5);
    EXPECT_EQ(host.words, (std::vector<std::string>{"40 - VA", "7 - RICHMOND", "7 - SMITH"}));
    const std::vector<std::string> expected{
        "status=",          "colour=000080",         "status=Search: VA",     "colour=000080",
        "status=Search: RICHMOND", "colour=000080",  "status=Search: SMITH",  "colour=000080",
        "status=RICHMOND and SMITH", "status=SMITH and VA", "status= 5 hits found.", "colour=008000",
    };
    EXPECT_EQ(Status(), expected);
    // One merge scale event for three words, against scale=100 for the single word above.
    EXPECT_EQ(host.EventsWith("scale="), std::vector<std::string>{"scale=200"});
    EXPECT_EQ(grid.Rows(), 6);
    for (int row = 1; row < grid.Rows(); ++row) EXPECT_EQ(grid.Cell(row, 5), "VA");
}

TEST_F(FieldSearchTest, ListsSharingNothingGiveNoHits)
{
    Use(Small());
    // The JONES records carry DE or no state, and only BROWN records carry TX, so the merge is
    // empty and only row 0 remains.
    EXPECT_EQ(Run("JONES" + T(186) + ", TX" + T(192)), 0);
    EXPECT_EQ(host.statusText, "0 hits.");
    EXPECT_EQ(host.statusColour, wexonda::kSearchGreen);
    EXPECT_EQ(grid.Rows(), 1);
}

TEST_F(FieldSearchTest, SingleWordShowsTheFirst13000Of15000)
{
    Use(Large());
    EXPECT_EQ(Run("SMITH" + T(186)), 13000);
    EXPECT_EQ(Messages(), std::vector<std::string>{"message:Too many hits to display ( 15000).  Enter more search "
                                                   "words for fewer hits.  Displaying first 13,000 hits."});
    EXPECT_EQ(grid.Rows(), 13001);
    EXPECT_EQ(host.words, std::vector<std::string>{"15000 - SMITH"});
    const std::vector<std::string> status = Status();
    ASSERT_GE(status.size(), 6u);
    // Progress is reported in steps of 50 against the 13,000 shown, so 13,000 / 50 gives the 260
    // yields checked below.
    EXPECT_EQ(status[4], "status= 50 hits of 13000");
    EXPECT_EQ(status[5], "colour=000080");
    EXPECT_EQ(status[status.size() - 2], "status= 13000 hits found.");
    EXPECT_EQ(status.back(), "colour=008000");
    // A yield at every 50th hit with the test's clock.
    EXPECT_EQ(host.yields, 260);
    EXPECT_EQ(host.EventsWith("fill=").back(), "fill=100/0000FF");
}

TEST_F(FieldSearchTest, YieldsAtMostOncePerInterval)
{
    Use(Large());
    // Yields at points 1 + 15k that stay within 260 need k from 0 to 17, which gives the 18
    // checked next.
    host.clockStep = 1;  // 15 yield points pass before the clock allows one
    EXPECT_EQ(Run("SMITH" + T(186)), 13000);
    EXPECT_EQ(host.yields, 18);  // points 1, 16, 31, ... of 260
}

TEST_F(FieldSearchTest, MergePassingTheLimitStopsTheSearch)
{
    Use(Large());
    // The VA and SMITH merge reaches 13,100 shared records, past the 13,000 limit, so the search
    // returns -1 and reports the abort rather than a count.
    EXPECT_EQ(Run("SMITH" + T(186) + ", VA" + T(192)), -1);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"message:More than 13,000 hits during merge.  Please enter more search words."});
    EXPECT_EQ(host.EventsWith("format").size(), 1u);
    EXPECT_EQ(grid.Rows(), 13050);  // 13,049 rows
    EXPECT_EQ(host.statusText, "Search aborted.");
    EXPECT_EQ(host.statusColour, wexonda::kSearchGreen);
    EXPECT_EQ(host.progressX, 0);
    EXPECT_EQ(host.words, (std::vector<std::string>{"15000 - SMITH", "13100 - VA"}));
}

TEST_F(FieldSearchTest, ShortWildcardAnsweredNoEndsTheSearch)
{
    Use(Small());
    // Answers are used in order; the first question gets No.
    Prompts().answers = {platform::Answer::No};
    EXPECT_EQ(Run("K*" + T(181)), -1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"ask:K* is a very short wildcard search word, which may return "
                                                   "thousands of results and take a very long time.  Are you sure you "
                                                   "want to perform this search?"});
    EXPECT_EQ(Prompts().shown.front().buttons, platform::Buttons::YesNo);
    EXPECT_EQ(host.statusText, "Search aborted.");
    EXPECT_TRUE(host.words.empty());
    EXPECT_EQ(grid.Rows(), 1);
}

TEST_F(FieldSearchTest, WildcardQuestionOnlyForShortWords)
{
    Use(Small());
    EXPECT_EQ(Run("N1B*" + T(181)), 2);  // 4 characters and the tag: no question
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(host.words, std::vector<std::string>{"2 - N1B*"});
    Prompts().answers = {platform::Answer::Yes};
    // N1* has two characters before the star, so it is asked; the queued Yes lets it run to the
    // same 2 hits.
    EXPECT_EQ(Run("N1*" + T(181)), 2);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(FieldSearchTest, UnmatchedWildcardEndsBeforeTheExactWords)
{
    Use(Small());
    // The wildcard word's 0 ends the search before SMITH is looked up at all: no "Search: SMITH"
    // status and a single search-shown event.
    EXPECT_EQ(Run("SMITH" + T(186) + ", ZZ9*" + T(181)), 0);
    EXPECT_EQ(host.words, std::vector<std::string>{"0 - ZZ9*"});
    for (const std::string& status : host.StatusTexts()) EXPECT_NE(status, "Search: SMITH");
    EXPECT_EQ(host.statusText, "0 hits.");
    EXPECT_EQ(host.EventsWith("search-shown").size(), 1u);
}

// One stop scenario: stopAt is the yield number that sets the stop flag, and rows is how many hit
// rows the grid holds when the search returns. The wildcard scan's abort text differs in case from
// the others.
struct StopCase {
    std::string name;
    std::string query;
    bool large;
    int stopAt;  // the yield that presses Stop
    int rows;
    std::string status;
};

TEST_F(FieldSearchTest, StopAtTheKthCheck)
{
    const std::vector<StopCase> cases{
        {"single word", "SMITH" + T(186), true, 3, 149, "Search aborted."},
        {"last merge", "SMITH" + T(186) + ", VA" + T(192), true, 3, 199, "Search aborted."},
        {"wildcard scan", "KB*" + T(181), false, 2, 0, "Search Aborted."},
    };
    for (const StopCase& c : cases) {
        Use(c.large ? Large() : Small());
        // One test runs three searches, so the host's recorded events and the grid are reset
        // before each.
        host = RecordingSearchHost();
        grid.Clear();
        // The callback only sets the flag the driver reads; the search itself decides where it
        // stops, which rows gives.
        host.onYield = [&](int n) {
            if (n == c.stopAt) S().fieldSearch.stopRequested = true;
        };
        EXPECT_EQ(Run(c.query), -1) << c.name;
        EXPECT_EQ(grid.Rows() - 1, c.rows) << c.name;
        EXPECT_EQ(host.statusText, c.status) << c.name;
        EXPECT_EQ(host.progressX, 0) << c.name;
    }
}

TEST_F(FieldSearchTest, NoSecondSearchWhileOneRuns)
{
    Use(Small());
    std::int64_t nested = 0;
    std::size_t eventsBefore = 0;
    // On the first yield a second search is started inside the first; it must return -1 without
    // adding a single host event, and the outer search still ends with its 260 rows.
    host.onYield = [&](int n) {
        if (n != 1) return;
        eventsBefore = host.events.size();
        nested = wexonda::RunFieldSearch(S(), host, grid, "JONES" + T(186));
        EXPECT_EQ(host.events.size(), eventsBefore);
    };
    EXPECT_EQ(Run("BROWN" + T(186)), 260);
    EXPECT_EQ(nested, -1);
    EXPECT_EQ(grid.Rows(), 261);
}

TEST_F(FieldSearchTest, OldWindowsShowsTwoHundredRows)
{
    Use(Small());
    // The old-windows mode caps the grid at 200 rows, and its message adds the narrowing advice
    // only when the query already has more than one word.
    S().fieldSearch.oldWindows = true;
    EXPECT_EQ(Run("BROWN" + T(186) + ", TX" + T(192)), 250);
    EXPECT_EQ(Messages(), std::vector<std::string>{"message:Over 200 hits, only first 200 will be displayed.  Enter "
                                                   "more search words to narrow your search."});
    EXPECT_EQ(grid.Rows(), 201);
    EXPECT_EQ(host.statusText, " 250 hits found.");

    // Run adds rows without removing old ones, so the grid and the shown prompts are cleared
    // between the two searches.
    Prompts().shown.clear();
    grid.Clear();
    EXPECT_EQ(Run("BROWN" + T(186)), 260);
    EXPECT_EQ(Messages(), std::vector<std::string>{"message:Over 200 hits, only first 200 will be displayed."});
    EXPECT_EQ(grid.Rows(), 201);
    EXPECT_EQ(host.statusText, " 260 hits found.");
}

TEST_F(FieldSearchTest, WordsWithoutTextOrWithATagInsideFindNothing)
{
    Use(Small());
    // Two blanks in a row: the tag-only word is left out.
    EXPECT_EQ(Run("JONES" + T(186) + ", " + T(186) + ", , W1AB" + T(181)), 1);
    EXPECT_EQ(host.words, (std::vector<std::string>{"3 - JONES", "1 - W1AB"}));
    grid.Clear();
    // With ",," the empty word and the tag-only word are both skipped, leaving JONES alone and its
    // 3 hits.
    EXPECT_EQ(Run("JONES" + T(186) + ",," + T(186)), 3);
    // A tag byte inside the text makes a word that matches nothing.
    EXPECT_EQ(Run("JO" + T(200) + "NES" + T(186)), 0);
}

TEST_F(FieldSearchTest, MissingFilesEndTheSearchWithItsMessage)
{
    Use(Small());
    // No database on Q:, so the search returns 0, not -1, after its one message.
    S().settings.InputCDROM = "Q:";
    EXPECT_EQ(Run("JONES" + T(186)), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().front(), "message:Could not find database on Q:");
    EXPECT_EQ(grid.Rows(), 1);
}

TEST_F(FieldSearchTest, SearchCommandRefusals)
{
    Use(Small());
    wexonda::SearchInputs inputs;
    // A callsign with no wildcard is refused even with surrounding spaces, and an empty entry is
    // refused with its own message. Neither refusal touches the host.
    inputs.InputCallsign = " N1BA ";
    EXPECT_EQ(wexonda::SearchCommand(S(), host, grid, inputs).start, wexonda::SearchStart::CallsignNeedsWildcard);
    inputs.InputCallsign = "";
    EXPECT_EQ(wexonda::SearchCommand(S(), host, grid, inputs).start, wexonda::SearchStart::NothingEntered);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1], "message:You did not enter anything to search for.");
    EXPECT_TRUE(host.events.empty());

    inputs.InputCallsign = "n1b*";
    // A stale row, so that the two hits giving 3 rows prove SearchCommand clears old rows before
    // it runs.
    grid.AddRow({});
    const wexonda::SearchCommandResult ran = wexonda::SearchCommand(S(), host, grid, inputs);
    EXPECT_EQ(ran.start, wexonda::SearchStart::Ran);
    EXPECT_EQ(ran.count, 2);
    EXPECT_EQ(grid.Rows(), 3);  // the old row removed first
}

}  // namespace
