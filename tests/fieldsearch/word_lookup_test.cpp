// The exact and wildcard word lookups on files the writer made and on word
// lists laid out by the tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/fieldsearch/field_search_fixture.h"
#include "tests/support/recording_search_host.h"
#include "wexonda/fieldsearch/word_lookup.h"
#include "wexonda/state/fields.h"

namespace {

using testing_support::FieldSearchFixture;
using testing_support::RecordingSearchHost;
using testing_support::TestWord;
using testing_support::Word;
using wexonda::FieldAddress;
using wexonda::FieldCallsign;
using wexonda::FieldClass;
using wexonda::FieldLastName;

struct Found {
    std::string hits;
    std::int64_t count = -1;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

// Offsets of a hit list.
std::vector<std::uint32_t> Offsets(const std::string& hits)
{
    EXPECT_EQ(hits.size() % 5, 0u);
    std::vector<std::uint32_t> offsets;
    for (std::size_t at = 0; at + 5 <= hits.size(); at += 5) offsets.push_back(wexonda::BytesToLong(hits.substr(at, 4)));
    return offsets;
}

class WordLookupTest : public FieldSearchFixture {
protected:
    Found Exact(const std::string& word)
    {
        Found found;
        wexonda::LookupExactWord(S(), word, found.hits, found.count, found.start, found.end);
        return found;
    }
    Found Wildcard(const std::string& pattern)
    {
        Found found;
        wexonda::LookupWildcardWord(S(), host, pattern, found.hits, found.count, found.start, found.end);
        return found;
    }
    std::uint32_t At(std::string_view call) { return testing_support::OffsetOf(Ham0(), call); }

    RecordingSearchHost host;
};

TEST_F(WordLookupTest, ExactWordsAreFoundUnderTheirOwnTagOnly)
{
    // SMITHSON, SMITHY and SMITH (tag 186) sort in that order.
    OpenDatabase({"K1AA|186=SMITHSON", "K1AB|186=SMITHY", "K1AC|184=JOHN|186=SMITH", "K1AD|186=SMITH",
                  "K1AE|186=JONES|188=SMITH ST"});
    Found smith = Exact(Word("SMITH", FieldLastName));
    EXPECT_EQ(Offsets(smith.hits), (std::vector<std::uint32_t>{At("K1AC"), At("K1AD")}));
    EXPECT_EQ(smith.count, 2);
    // The list read leaves start at its end.
    EXPECT_EQ(smith.start, smith.end);
    EXPECT_EQ(Offsets(Exact(Word("SMITHSON", FieldLastName)).hits), std::vector<std::uint32_t>{At("K1AA")});
    EXPECT_EQ(Offsets(Exact(Word("SMITH", FieldAddress)).hits), std::vector<std::uint32_t>{At("K1AE")});
    EXPECT_EQ(Exact(Word("SMIT", FieldLastName)).count, 0);
    EXPECT_EQ(Exact(Word("SMITH", wexonda::FieldCity)).count, 0);
    EXPECT_EQ(Exact(Word("ZZZ", FieldLastName)).count, 0);
    EXPECT_EQ(Exact(Word("AAA", FieldLastName)).count, 0);
    // A word without a tag is compared with the index words without theirs.
    EXPECT_EQ(Exact("SMITHY").count, 1);
    EXPECT_EQ(Exact("").count, 0);
    EXPECT_TRUE(DamageLines().empty());
}

TEST_F(WordLookupTest, CallsignPatternsMatchWithinTheirTag)
{
    OpenDatabase({"N1BA|186=ALPHA", "N1BQZ|186=BRAVO", "N2BA|186=N1BA", "N3XY|186=DELTA"});
    Found found = Wildcard(Word("N1B*", FieldCallsign));
    EXPECT_EQ(Offsets(found.hits), (std::vector<std::uint32_t>{At("N1BA"), At("N1BQZ")}));
    // The last matching word's list.
    EXPECT_EQ(found.count, 1);
    EXPECT_EQ(found.start, found.end);
    EXPECT_EQ(host.statusText, "Search N1B* Match: N1BQZ...");
    EXPECT_EQ(host.statusColour, wexonda::kSearchGreen);
    EXPECT_EQ(Offsets(Wildcard(Word("N#BA", FieldCallsign)).hits), (std::vector<std::uint32_t>{At("N1BA"), At("N2BA")}));
}

TEST_F(WordLookupTest, StarAlsoMatchesTheWordItself)
{
    OpenDatabase({"N1B|186=ALPHA", "N1BA|186=BRAVO"});
    EXPECT_EQ(Offsets(Wildcard(Word("N1B*", FieldCallsign)).hits), (std::vector<std::uint32_t>{At("N1B"), At("N1BA")}));
}

TEST_F(WordLookupTest, AOneLetterWordIsFoundAfterTheLongerOnes)
{
    OpenDatabase({"K1AA|182=E|186=EARL", "K1AB|182=A|186=EZRA", "K1AC|182=E|186=ELLIS"});
    EXPECT_EQ(Offsets(Wildcard(Word("E*", FieldClass)).hits), (std::vector<std::uint32_t>{At("K1AA"), At("K1AC")}));
    // A/182 sorts before every E word, E/182 after EARL, ELLIS and EZRA.
    EXPECT_EQ(wexonda::FindWildcardStart(S(), Word("E*", FieldClass)), 1u);
}

// A scan for a pattern that begins with a letter reads one entry past the
// words that begin with it, no further: the entry after that one is damaged
// and would leave a log line.
TEST_F(WordLookupTest, ABoundedScanReadsOneEntryPastItsLetter)
{
    OpenWords({{Word("MAXX", FieldCallsign), {5}, ""},
               {Word("N1BA", FieldCallsign), {10}, ""},
               {Word("N1BQZ", FieldCallsign), {20}, ""},
               {Word("OTTO", FieldCallsign), {30}, ""},
               {Word("PAUL", FieldCallsign), {40}, ""}});
    std::string index = testing_support::ReadFile(Ham0() / "wxiindex.dat");
    index.replace(16, 4, testing_support::Long(0x7FFFFFF0u));  // entry 5, PAUL
    testing_support::WriteFile(Ham0() / "wxiindex.dat", index);
    ASSERT_TRUE(wexonda::OpenFieldSearchFiles(S()));

    EXPECT_EQ(wexonda::FindWildcardStart(S(), Word("N*", FieldCallsign)), 1u);
    EXPECT_EQ(Offsets(Wildcard(Word("N*", FieldCallsign)).hits), (std::vector<std::uint32_t>{10, 20}));
    // MAXX, N1BA and N1BQZ; OTTO ends the scan before its yield.
    EXPECT_EQ(host.yields, 3);
    EXPECT_TRUE(DamageLines().empty());

    // A pattern that begins with a list scans the whole index.
    host = RecordingSearchHost();
    EXPECT_EQ(Offsets(Wildcard(Word("[M-N]*", FieldCallsign)).hits), (std::vector<std::uint32_t>{5, 10, 20}));
    EXPECT_EQ(host.yields, 5);
    EXPECT_EQ(DamageLines().size(), 1u);
}

// "N1B*" starts its scan at the last word below N1B and stops at the first
// word past the N1B words, with the matches of a scan of the whole index.
// In the index's order a word sorts after its own longer forms (N1B after
// N1BQZ, N1 after every N1B word): the tag is above every character. The
// entry after the first one past is damaged, so reading it leaves a log line.
TEST_F(WordLookupTest, AScanFromTheLiteralStartFindsWhatTheWholeIndexHolds)
{
    struct Case {
        const char* name;
        std::vector<TestWord> words;  // in the index's order
        std::uint64_t start;          // FindWildcardStart
        std::uint64_t firstPast;      // the entry that ends the scan
        std::vector<std::uint32_t> matches;
    };
    const std::vector<Case> cases = {
        {"words below N1B",
         {{Word("K9ZZ", FieldCallsign), {1}, ""},
          {Word("N1AZZ", FieldCallsign), {2}, ""},
          {Word("N1A", FieldCallsign), {3}, ""},
          {Word("N1BA", FieldCallsign), {4}, ""},
          {Word("N1BQZ", FieldCallsign), {5}, ""},
          {Word("N1B", FieldCallsign), {6}, ""},
          {Word("N1B", FieldLastName), {7}, ""},
          {Word("N1", FieldCallsign), {8}, ""},
          {Word("N2A", FieldCallsign), {9}, ""},
          {Word("W1AW", FieldCallsign), {10}, ""}},
         3,
         8,
         {4, 5, 6}},
        {"no word below N1B",
         {{Word("N1BA", FieldCallsign), {4}, ""},
          {Word("N1B", FieldCallsign), {6}, ""},
          {Word("N1C", FieldCallsign), {8}, ""},
          {Word("W1AW", FieldCallsign), {10}, ""}},
         1,
         3,
         {4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts.log.content.clear();
        host = RecordingSearchHost();
        OpenWords(c.words);
        std::string index = testing_support::ReadFile(Ham0() / "wxiindex.dat");
        index.replace(c.firstPast * 4, 4, testing_support::Long(0x7FFFFFF0u));
        testing_support::WriteFile(Ham0() / "wxiindex.dat", index);
        ASSERT_TRUE(wexonda::OpenFieldSearchFiles(S()));

        const std::string pattern = Word("N1B*", FieldCallsign);
        EXPECT_EQ(wexonda::FindWildcardStart(S(), pattern), c.start);
        const Found bounded = Wildcard(pattern);
        EXPECT_EQ(Offsets(bounded.hits), c.matches);
        // Every entry from the start yields but the one that ends the scan.
        EXPECT_EQ(host.yields, static_cast<int>(c.firstPast - c.start));
        EXPECT_TRUE(DamageLines().empty());

        // A pattern that begins with a list scans every entry.
        host = RecordingSearchHost();
        const Found whole = Wildcard(Word("[N]1B*", FieldCallsign));
        EXPECT_EQ(host.yields, static_cast<int>(c.words.size()));
        EXPECT_EQ(whole.hits, bounded.hits);
        EXPECT_EQ(DamageLines().size(), 1u);
    }
}

TEST_F(WordLookupTest, EveryThousandthEntryShowsWhereTheScanIs)
{
    std::vector<TestWord> words;
    for (int i = 0; i < 1500; ++i) {
        char text[8];
        std::snprintf(text, sizeof text, "A%04d", i);
        words.push_back({Word(text, FieldCallsign), {static_cast<std::uint32_t>(i)}, ""});
    }
    OpenWords(words);
    Found found = Wildcard(Word("*9", FieldCallsign));
    EXPECT_EQ(found.hits.size(), 150u * 5);
    const std::vector<std::string> texts = host.StatusTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Search *9: A0999..."), texts.end());
    const std::vector<std::string> events = host.events;
    const auto at = std::find(events.begin(), events.end(), "status=Search *9: A0999...");
    ASSERT_NE(at, events.end());
    EXPECT_EQ(*(at + 1), "colour=" + testing_support::ColourText(wexonda::kSearchLightRed));
}

TEST_F(WordLookupTest, StopDuringAScanEndsItWithWhatWasUnited)
{
    OpenWords({{Word("N1BA", FieldCallsign), {10}, ""},
               {Word("N1BB", FieldCallsign), {20}, ""},
               {Word("N1BC", FieldCallsign), {30}, ""}});
    host.onYield = [this](int yield) {
        if (yield == 2) S().fieldSearch.stopRequested = true;
    };
    Found found = Wildcard(Word("N1B*", FieldCallsign));
    EXPECT_EQ(Offsets(found.hits), (std::vector<std::uint32_t>{10, 20}));
    EXPECT_EQ(host.statusText, "Search Aborted.");
}

// The literal OR merge, folded over the matching words' lists one by one.
std::string FoldUnion(const std::vector<std::string>& lists)
{
    std::string hits;
    for (const std::string& list : lists) {
        if (list.empty()) continue;
        if (hits.empty()) {
            hits = list;
            continue;
        }
        std::string out;
        std::size_t a = 0, b = 0;
        const auto offset = [](const std::string& l, std::size_t at) {
            return at < l.size() ? wexonda::BytesToLong(l.substr(at, 4)) : 999999999u;
        };
        while (a < hits.size() || b < list.size()) {
            std::string taken;
            if (offset(hits, a) > offset(list, b)) {
                taken = list.substr(b, 5);
                b += 5;
            } else {
                taken = hits.substr(a, 5);
                a += 5;
            }
            if (out.size() < 5 || out.substr(out.size() - 5) != taken) out += taken;
        }
        hits = out;
    }
    return hits;
}

TEST_F(WordLookupTest, TheUnionEqualsTheMergeFoldedWordByWord)
{
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::vector<TestWord> words;
        std::vector<std::string> lists;
        const int count = 1 + static_cast<int>(random() % 6);
        for (int w = 0; w < count; ++w) {
            std::vector<std::uint32_t> offsets;
            const int n = static_cast<int>(random() % 8);
            for (int k = 0; k < n; ++k) offsets.push_back(random() % 30);
            std::sort(offsets.begin(), offsets.end());
            std::string raw;
            for (std::uint32_t offset : offsets) raw += testing_support::Long(offset) + static_cast<char>(random() % 2);
            std::string text = "N" + std::to_string(w);
            words.push_back({Word(text, FieldCallsign), {}, raw});
            lists.push_back(raw);
        }
        ts.log.content.clear();
        OpenWords(words);
        host = RecordingSearchHost();
        EXPECT_EQ(Wildcard(Word("N*", FieldCallsign)).hits, FoldUnion(lists));
    }
}

TEST_F(WordLookupTest, AMatchingWordWithADamagedListAddsNothing)
{
    std::string falling = testing_support::Long(40) + '\0' + testing_support::Long(30) + '\0';
    OpenWords({{Word("N1BA", FieldCallsign), {10}, ""},
               {Word("N1BB", FieldCallsign), {}, falling},
               {Word("N1BC", FieldCallsign), {50}, ""}});
    EXPECT_EQ(Offsets(Wildcard(Word("N1B*", FieldCallsign)).hits), (std::vector<std::uint32_t>{10, 50}));
    EXPECT_EQ(DamageLines().size(), 1u);
}

}  // namespace
