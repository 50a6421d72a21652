// The OR and AND merges against a line-by-line port of the original merges
// (exhausted lists as offset 999,999,999, output in 25,000-character chunks,
// the AND merge's byte search in the second list) on random lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/recording_search_host.h"
#include "tests/support/temp_dir.h"
#include "wexonda/fieldsearch/field_search_files.h"
#include "wexonda/fieldsearch/hit_grid.h"
#include "wexonda/fieldsearch/hit_merges.h"
#include "wexonda/state/session.h"

namespace {

// One 5-byte hit-list entry: the offset big-endian in bytes 0 to 3, then the fifth byte. Example:
// Entry(0x0A01, 7) gives the bytes 00 00 0A 01 07.
std::string Entry(std::uint32_t offset, unsigned char fifth = 0)
{
    std::string e(5, '\0');
    e[0] = static_cast<char>(offset >> 24);
    e[1] = static_cast<char>(offset >> 16);
    e[2] = static_cast<char>(offset >> 8);
    e[3] = static_cast<char>(offset);
    e[4] = static_cast<char>(fifth);
    return e;
}

// Joins the entries in the order given and does not sort them, so edge cases can hold repeats or
// same-offset pairs exactly as written.
std::string List(const std::vector<std::pair<std::uint32_t, unsigned char>>& entries)
{
    std::string list;
    for (const auto& [offset, fifth] : entries) list += Entry(offset, fifth);
    return list;
}

// Reads the offset of entry number entry (0-based) through the library's BytesToLong, from the 4
// bytes at entry * 5.
std::uint32_t OffsetOf(const std::string& list, std::size_t entry)
{
    return wexonda::BytesToLong(std::string_view(list).substr(entry * 5, 4));
}

// The original OR merge, kept as it was written (both lists non-empty).
std::string PortedUnion(const std::string& first, const std::string& second)
{
    // kExhausted stands for a list with no entries left. A real offset equal to it would read as
    // exhausted too, which is why the random lists compared with PortedUnion stay below 100,000.
    constexpr std::uint32_t kExhausted = 999999999;
    // The output grows in chunks, and a new chunk starts once the current one passes 25,000 bytes.
    // The chunks are joined at the end, so the chunking never changes the result. It only gives
    // the long rounds a path through several chunks.
    std::vector<std::string> chunks(1);
    std::size_t pa = 0;
    std::size_t pb = 0;
    std::uint32_t ka = first.empty() ? kExhausted : OffsetOf(first, 0);
    std::uint32_t kb = second.empty() ? kExhausted : OffsetOf(second, 0);
    std::string last;
    // On equal offsets (ka == kb) the first list's entry is taken. Example: first {10,'x'} and
    // second {10,'y'}: both keys are 10, so 10x is taken and ka becomes exhausted; then ka > kb
    // takes 10y. That gives the order that UnionEdgeCases expects.
    while (!(ka == kExhausted && kb == kExhausted)) {
        std::string taken;
        if (ka > kb) {
            taken = second.substr(pb * 5, 5);
            ++pb;
            kb = pb * 5 < second.size() ? OffsetOf(second, pb) : kExhausted;
        } else {
            taken = first.substr(pa * 5, 5);
            ++pa;
            ka = pa * 5 < first.size() ? OffsetOf(first, pa) : kExhausted;
        }
        // An entry is dropped only when all 5 bytes equal the entry appended last, and last
        // carries over from chunk to chunk. So an entry found in both lists appears once, while
        // the same offset with another fifth byte appears twice.
        if (taken != last) {
            chunks.back() += taken;
            last = taken;
        }
        // The size is checked after the append, so a chunk can end a little past 25,000 bytes.
        if (chunks.back().size() > 25000) chunks.emplace_back();
    }
    std::string joined;
    for (const std::string& chunk : chunks) joined += chunk;
    return joined;
}

// The original AND merge: what it returns and draws, and whether a byte
// search ever stopped inside an entry.
struct PortedIntersection {
    // The entries of running that were found in next, each with running's fifth byte.
    std::string result;
    std::int64_t hits = 0;
    // One progress value for every 50th step of the walk, in the order the steps came.
    std::vector<int> fills;
    // Set when the 4-byte search matched at a position that is not an entry start. Such rounds are
    // left out of the comparison with IntersectHitLists.
    bool misaligned = false;
};

// Walks running one entry at a time and searches next for that entry's 4 offset bytes, starting
// from pb. pb is 1-based and only moves forward. A miss drops the entry and leaves pb where it
// was. A match on an entry start counts as a hit and keeps running's 5 bytes.
PortedIntersection PortedIntersect(const std::string& running, const std::string& next, std::int64_t base)
{
    PortedIntersection out;
    std::size_t pa = 0;        // entry of running
    std::size_t pb = 1;        // 1-based character position in next
    std::int64_t step = 0;
    while (pa * 5 < running.size()) {
        ++step;
        // At every 50th step the value is position * 100 / running's byte size + base. Example:
        // with 200 entries (1000 bytes), step 50 is at pa = 49, so the position is 246 and the
        // value is 246 * 100 / 1000 + base = 24 + base.
        if (step % 50 == 0) {
            const std::int64_t position = static_cast<std::int64_t>(pa * 5) + 1;
            out.fills.push_back(static_cast<int>(position * 100 / static_cast<std::int64_t>(running.size()) + base));
        }
        // Only 4 bytes are searched for, so next's fifth byte never takes part. found is 0-based
        // and p is 1-based.
        const std::size_t found = next.find(running.substr(pa * 5, 4), pb - 1);
        if (found == std::string::npos) {
            ++pa;
            continue;
        }
        const std::size_t p = found + 1;
        // A match whose start is not a multiple of 5 spans two entries. The search goes on one
        // byte further for the same entry of running.
        if ((p - 1) % 5 != 0) {
            out.misaligned = true;
            pb = p + 1;
            continue;
        }
        ++out.hits;
        // After a hit the search resumes one byte after the match start, and running moves to its
        // next entry.
        pb = p + 1;
        out.result += running.substr(pa * 5, 5);
        ++pa;
    }
    return out;
}

// A sorted list of distinct offsets below limit, random fifth bytes.
std::string RandomList(std::mt19937& random, std::size_t maxEntries, std::uint32_t limit, unsigned char fifths)
{
    std::set<std::uint32_t> offsets;
    const std::size_t n = std::uniform_int_distribution<std::size_t>(0, std::min<std::size_t>(maxEntries, limit))(random);
    while (offsets.size() < n) offsets.insert(std::uniform_int_distribution<std::uint32_t>(0, limit - 1)(random));
    std::string list;
    for (std::uint32_t offset : offsets) {
        list += Entry(offset, static_cast<unsigned char>(std::uniform_int_distribution<int>(0, fifths - 1)(random)));
    }
    return list;
}

// Holds the test session, the recording host that counts yields and records events, and the grid.
// The intersection tests hand all three to MergeRun.
class HitMergesTest : public ::testing::Test {
protected:
    wexonda::Session& S() { return *ts.session; }
    testing_support::TestSession ts;
    testing_support::RecordingSearchHost host;
    wexonda::HitGrid grid;
};

// UnionHitLists merges first into second in place and returns the number of entries in the result.
// The expected count is the expected list's size divided by 5. An empty list on either side gives
// the other list back unchanged, repeats included.
TEST_F(HitMergesTest, UnionEdgeCases)
{
    struct Case {
        std::string name;
        std::string first;
        std::string second;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"repeated entry once", List({{10, 'x'}, {30, 0}}), List({{10, 'x'}, {20, 0}}),
         List({{10, 'x'}, {20, 0}, {30, 0}})},
        {"same offset, other fifth byte: both, first's first", List({{10, 'x'}}), List({{10, 'y'}}),
         List({{10, 'x'}, {10, 'y'}})},
        {"rest of the longer list follows", List({{5, 0}}), List({{1, 0}, {7, 0}, {9, 0}}),
         List({{1, 0}, {5, 0}, {7, 0}, {9, 0}})},
        {"empty first gives second", "", List({{1, 0}, {1, 0}}), List({{1, 0}, {1, 0}})},
        {"empty second gives first", List({{2, 0}, {2, 0}}), "", List({{2, 0}, {2, 0}})},
    };
    for (const Case& c : cases) {
        // The case's list is copied first, because UnionHitLists overwrites its second argument
        // with the result.
        std::string second = c.second;
        const std::int64_t n = wexonda::UnionHitLists(S(), c.first, second);
        EXPECT_EQ(second, c.expected) << c.name;
        EXPECT_EQ(n, static_cast<std::int64_t>(c.expected.size() / 5)) << c.name;
    }
}

TEST_F(HitMergesTest, UnionEqualsThePortedMergeOnRandomLists)
{
    // The seed is fixed, so a failing round number always names the same lists. Every tenth round
    // allows 12,000 entries, which is 60,000 bytes and spans several chunks. Every third round
    // keeps the offsets below 100, which forces many equal offsets.
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        // Some rounds are long enough to fill several 25,000-character chunks.
        const std::size_t maxEntries = round % 10 == 0 ? 12000 : 60;
        const std::uint32_t limit = round % 3 == 0 ? 100 : 100000;
        std::string first = RandomList(random, maxEntries, limit, 2);
        std::string second = RandomList(random, maxEntries, limit, 2);
        // Rounds with an empty list are skipped, because PortedUnion is noted as written for two
        // non-empty lists.
        if (first.empty() || second.empty()) continue;
        const std::string expected = PortedUnion(first, second);
        std::string merged = second;
        wexonda::UnionHitLists(S(), first, merged);
        ASSERT_EQ(merged, expected) << "round " << round;
    }
}

// Many words' lists united at once equal the OR merge folded over them word
// by word, and a large union lets events in while it is ordered.
TEST_F(HitMergesTest, ManyListsUniteAsTheFoldedMergeAndYieldWhileOrdered)
{
    std::mt19937 random(7);
    // Lists that follow one another in offset order, the last entry of one
    // repeated as the first of the next.
    std::vector<std::string> following;
    // List w holds the offsets w*120 to w*120+120, so its last entry equals the next list's first
    // entry, fifth byte included. The union must keep that entry once.
    for (std::uint32_t w = 0; w < 100; ++w) {
        std::string list;
        for (std::uint32_t k = 0; k <= 120; ++k) list += Entry(w * 120 + k, 1);
        following.push_back(list);
    }
    std::vector<std::string> interleaved;
    for (int w = 0; w < 80; ++w) interleaved.push_back(RandomList(random, 2000, 50000, 2));
    std::vector<std::string> wide;
    // Offsets drawn from the whole 32-bit range, so entries with the top bit set have to sort
    // above all smaller offsets.
    for (int w = 0; w < 20; ++w) wide.push_back(RandomList(random, 500, 0xFFFFFFFFu, 2));
    std::vector<std::string> crowded;
    // Forty lists of at most 80 offsets below 100, with fifth bytes 0 to 2. This gives many exact
    // repeats and many same-offset pairs with different fifth bytes.
    for (int w = 0; w < 40; ++w) crowded.push_back(RandomList(random, 80, 100, 3));
    struct Case {
        std::string name;
        std::vector<std::string> lists;
    };
    const std::vector<Case> cases{
        {"following lists", following},
        {"interleaved lists, more entries than one block holds", interleaved},
        {"offsets over all 32 bits", wide},
        {"few offsets, repeated entries", crowded},
        {"one list taken as it is", {List({{4, 0}, {4, 0}, {9, 1}})}},
        {"empty lists add nothing", {"", List({{3, 0}}), "", List({{1, 0}})}},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        std::string folded;
        std::size_t entries = 0;
        wexonda::HitUnion united;
        for (const std::string& list : c.lists) {
            entries += list.size() / 5;
            united.Add(list);
            // The reference fold skips empty lists and takes the first non-empty list as it is.
            // Each later list is merged in with the fold so far as first, so on equal offsets the
            // earlier lists' entries come first. A case with no lists or only empty lists leaves
            // folded empty.
            if (folded.empty() || list.empty()) {
                if (folded.empty()) folded = list;
                continue;
            }
            std::string merged = list;
            wexonda::UnionHitLists(S(), folded, merged);
            folded = std::move(merged);
        }
        // A fresh host, so host.yields counts only this Take.
        host = testing_support::RecordingSearchHost();
        EXPECT_EQ(united.Take(host), folded) << c.name;
        // At least one yield is required for every 10,000 entries added. Example: 25,000 entries
        // require at least 2 yields.
        if (entries > 10000) {
            EXPECT_GE(static_cast<std::size_t>(host.yields), entries / 10000) << c.name;
        }
        // The union starts empty again.
        united.Add(List({{2, 0}}));
        EXPECT_EQ(united.Take(host), List({{2, 0}})) << c.name;
    }
}

TEST_F(HitMergesTest, IntersectionEdgeCases)
{
    // A progress base of 0. IntersectHitLists leaves its result in next, with running's fifth
    // bytes, empties running, and sets count to the number of hits.
    wexonda::MergeRun run{S(), host, grid, 0};
    {
        std::string running = List({{10, 'a'}, {20, 'b'}, {30, 'c'}});
        std::string next = List({{20, 0}, {30, 0}, {40, 0}});
        std::int64_t count = 3;
        EXPECT_EQ(wexonda::IntersectHitLists(run, running, next, count, false), 2);
        EXPECT_EQ(next, List({{20, 'b'}, {30, 'c'}}));
        EXPECT_TRUE(running.empty());
        EXPECT_EQ(count, 2);
    }
    {
        // Offset 0x00000A01 occurs in next across an entry border (bytes
        // 3-5 of one entry and byte 1 of the next): not a hit, and the
        // common entry after it is still found.
        std::string running = List({{0x00000A01, 0}, {0x0B000000, 0}});
        std::string next = Entry(0x0000000A, 0x01) + Entry(0x0B000000, 0) + Entry(0x0C000000, 0);
        // bytes: 00 00 00 0A 01 | 0B ...: "00 00 0A 01" starts at byte 2.
        std::int64_t count = 3;
        EXPECT_EQ(wexonda::IntersectHitLists(run, running, next, count, false), 1);
        EXPECT_EQ(next, Entry(0x0B000000, 0));
    }
    // Lists with no offset in common, once with running below next and once above it: no hits.
    for (const auto& [runningList, nextList] : std::vector<std::pair<std::string, std::string>>{
             {List({{1, 0}, {2, 0}}), List({{5, 0}, {6, 0}})},
             {List({{8, 0}, {9, 0}}), List({{5, 0}, {6, 0}})},
         }) {
        std::string running = runningList;
        std::string next = nextList;
        std::int64_t count = 2;
        EXPECT_EQ(wexonda::IntersectHitLists(run, running, next, count, false), 0);
    }
    {
        // An empty running list gives 0 hits and leaves next and count as they were. It does not
        // empty next.
        std::string running;
        std::string next = List({{5, 0}});
        std::int64_t count = 1;
        EXPECT_EQ(wexonda::IntersectHitLists(run, running, next, count, false), 0);
        EXPECT_EQ(next, List({{5, 0}}));
        EXPECT_EQ(count, 1);
    }
}

TEST_F(HitMergesTest, IntersectionEqualsThePortedMergeWhereNoSearchStopsInsideAnEntry)
{
    // Only rounds where PortedIntersect never matched inside an entry are compared. The count of
    // compared rounds must pass 200, so the skipping cannot leave the test with too few rounds.
    std::mt19937 random(13);
    int compared = 0;
    for (int round = 0; round < 400; ++round) {
        // Even rounds draw offsets below 300, so the two lists share many offsets. running's fifth
        // bytes vary from 0 to 3 while next's are all 0, so the result shows whose fifth byte was
        // kept.
        const std::uint32_t limit = round % 2 == 0 ? 300 : 40000;
        const std::size_t maxEntries = round % 25 == 0 ? 3000 : 200;
        const std::string running = RandomList(random, maxEntries, limit, 4);
        const std::string next = RandomList(random, maxEntries, limit, 1);
        if (running.empty() || next.empty()) continue;
        // A random base from 0 to 300 is added to every progress value, so the recorded fills have
        // to carry it.
        const std::int64_t base = std::uniform_int_distribution<int>(0, 300)(random);
        const PortedIntersection ported = PortedIntersect(running, next, base);
        if (ported.misaligned) continue;
        ++compared;

        host.events.clear();
        wexonda::MergeRun run{S(), host, grid, base};
        std::string r = running;
        std::string n = next;
        // count starts at -5 so the test shows that count is set to the number of hits, not added
        // to.
        std::int64_t count = -5;
        const std::int64_t hits = wexonda::IntersectHitLists(run, r, n, count, false);
        ASSERT_EQ(hits, ported.hits) << "round " << round;
        ASSERT_EQ(n, ported.result) << "round " << round;
        ASSERT_EQ(count, ported.hits);
        std::vector<std::string> fills;
        // The host records each progress point as "fill=<value>/0000FF". The order and the values
        // must match PortedIntersect's fills exactly.
        for (int x : ported.fills) fills.push_back("fill=" + std::to_string(x) + "/0000FF");
        ASSERT_EQ(host.EventsWith("fill="), fills) << "round " << round;
        // The base the next merge starts from.
        EXPECT_EQ(run.progressBase, ported.fills.empty() ? 0 : ported.fills.back()) << "round " << round;
    }
    EXPECT_GT(compared, 200);
}

// 120 common entries reach the first progress point at step 50, and the yield there sets
// stopRequested. The merge then returns -1 and leaves running, next and count untouched. Exactly
// one fill is recorded first, so the progress is drawn before the stop is seen.
TEST_F(HitMergesTest, StopRequestEndsTheMergeAtItsNextProgressPoint)
{
    std::string running;
    std::string next;
    for (std::uint32_t i = 0; i < 120; ++i) {
        running += Entry(i * 2);
        next += Entry(i * 2);
    }
    const std::string runningBefore = running;
    const std::string nextBefore = next;
    host.onYield = [&](int) { S().fieldSearch.stopRequested = true; };
    wexonda::MergeRun run{S(), host, grid, 0};
    std::int64_t count = 120;
    EXPECT_EQ(wexonda::IntersectHitLists(run, running, next, count, false), -1);
    EXPECT_EQ(running, runningBefore);
    EXPECT_EQ(next, nextBefore);
    EXPECT_EQ(count, 120);
    EXPECT_EQ(host.EventsWith("fill=").size(), 1u);
}

}  // namespace
