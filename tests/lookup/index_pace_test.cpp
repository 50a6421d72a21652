// Tests of the pace rule that decides whether an index is read whole.
#include "wexonda/lookup/index_pace.h"

#include <chrono>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = 1024 * kKiB;

// reads reads of bytes each, each taking read on the medium and followed by
// busy on the processor.
struct Reads {
    int reads;
    std::uint64_t bytes;
    nanoseconds read;
    nanoseconds busy = 0ns;
};

enum Kind { kInOrder, kRandom };

// The media the rule meets, read through ReadPace with a clock the reads
// and the processor's work move on: after which read (counted from 0) the
// index is too slow to read whole, -1 when never. Reads in order are the
// blocks of a reading whole, random ones a search's probes. The budget is
// 250 ms.
TEST(IndexPace, MediaTable)
{
    struct Case {
        const char* medium;
        Kind kind;
        std::uint64_t size;
        std::vector<Reads> reads;
        int slowAfter;
    };
    const Case cases[] = {
        {"CD, the search's first probe", kRandom, 26 * kMiB, {{1, 26, 60ms}}, 0},
        {"CD, the search's first probes, two passed in a burst", kRandom, 26 * kMiB, {{2, 26, 200us}, {1, 26, 100ms}}, 2},
        {"cold hard disk, the search's first probes", kRandom, 26 * kMiB, {{1, 26, 18ms}, {2, 26, 9ms}}, -1},
        {"warm disk, the search's first probes", kRandom, 26 * kMiB, {{3, 26, 5us}}, -1},
        {"loaded processor, the search's first probes", kRandom, 26 * kMiB, {{3, 26, 2ms, 80ms}}, -1},
        {"CD, a first block", kInOrder, 26 * kMiB, {{1, 128 * kKiB, 80ms}}, 0},
        {"CD, after a first block its read-ahead served fast", kInOrder, 26 * kMiB, {{1, 128 * kKiB, 5ms}, {3, 128 * kKiB, 10ms}}, 2},
        // A first read the disk's seek drags out projects seconds, but the
        // reads after it are fast.
        {"cold hard disk, a 5 MiB index", kInOrder, 5 * kMiB, {{1, 128 * kKiB, 15ms}, {39, 128 * kKiB, 1300us}}, -1},
        {"warm disk", kInOrder, 26 * kMiB, {{208, 128 * kKiB, 30us}}, -1},
        // Time the processor spends between the reads is not the medium's.
        {"loaded processor", kInOrder, 5 * kMiB, {{40, 128 * kKiB, 1ms, 50ms}}, -1},
        {"USB stick slower than the budget allows", kInOrder, 26 * kMiB, {{1, 128 * kKiB, 20ms}, {10, 128 * kKiB, 20ms}}, 1},
        {"a tenth of the budget taken, the whole at the budget", kInOrder, 10 * kMiB, {{1, 1 * kMiB, 25ms}}, 0},
        {"just under a tenth of the budget", kInOrder, 10 * kMiB, {{1, 1 * kMiB, 24900us}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.medium);
        wexonda::IndexPace pace;
        ASSERT_EQ(pace.budget, 250ms);
        nanoseconds now = 1h;
        pace.clock = [&] { return now; };
        wexonda::ReadPace readPace(c.size, pace);
        int slowAfter = -1;
        int n = 0;
        for (const Reads& reads : c.reads) {
            for (int k = 0; k < reads.reads; ++k, ++n) {
                ASSERT_TRUE(readPace.Timed(reads.bytes, [&] {
                    now += reads.read;
                    return true;
                }));
                const bool slow = c.kind == kInOrder ? readPace.TooSlow() : readPace.RandomReadsTooSlow();
                if (slowAfter < 0 && slow) slowAfter = n;
                now += reads.busy;
            }
        }
        EXPECT_EQ(slowAfter, c.slowAfter);
    }
}

// The rule itself at its edges: nothing read, and a failed read whose bytes
// do not count.
TEST(IndexPace, NothingReadAndFailedReads)
{
    EXPECT_FALSE(wexonda::TooSlowToReadWhole(0ns, 0, 26 * kMiB, 250ms));
    EXPECT_TRUE(wexonda::TooSlowToReadWhole(30ms, 0, 26 * kMiB, 250ms));
    EXPECT_FALSE(wexonda::TooSlowToReadWhole(30ms, 26 * kMiB, 26 * kMiB, 250ms));

    wexonda::IndexPace pace;
    nanoseconds now = 0ns;
    pace.clock = [&] { return now; };
    wexonda::ReadPace readPace(kMiB, pace);
    EXPECT_FALSE(readPace.Timed(kMiB, [&] {
        now += 30ms;
        return false;
    }));
    EXPECT_TRUE(readPace.TooSlow());
}

}  // namespace
