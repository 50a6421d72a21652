// Tests of the index's search order against a plain search of sorted lines.
#include "wexonda/lookup/search_order.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

namespace {

using wexonda::SearchOrder;
constexpr std::uint64_t kLine = SearchOrder::kLineLength;

// An order reads its image in place: one made of a temporary would read
// freed memory.
static_assert(std::is_constructible_v<SearchOrder, const std::string&, std::uint64_t>);
static_assert(!std::is_constructible_v<SearchOrder, std::string, std::uint64_t>);

// count index lines: line 0 an entry before every key, then ascending keys
// drawn at random, each line naming its own number.
std::vector<std::string> RandomLines(std::uint64_t count, std::mt19937_64& random)
{
    std::set<std::uint64_t> keys;
    while (keys.size() + 1 < count) keys.insert(random() % (count * 8 + 8) + 1);
    std::vector<std::string> lines;
    char text[32];
    std::snprintf(text, sizeof text, "%-13s %10d\r\n", "", 0);
    if (count > 0) lines.emplace_back(text, kLine);
    for (std::uint64_t key : keys) {
        std::snprintf(text, sizeof text, "%013llu %10llu\r\n", static_cast<unsigned long long>(key),
                      static_cast<unsigned long long>(lines.size()));
        lines.emplace_back(text, kLine);
    }
    return lines;
}

std::shared_ptr<const std::string> Build(const std::vector<std::string>& lines, std::uint64_t blockLines)
{
    return wexonda::BuildSearchOrder(lines.size(), blockLines, [&](std::uint64_t first, std::uint64_t n, char* into) {
        EXPECT_LE(n, blockLines);
        EXPECT_LE(first + n, lines.size());
        for (std::uint64_t k = 0; k < n; ++k) lines[first + k].copy(into + k * kLine, kLine);
        return true;
    });
}

// The binary search the index search runs, walking the search order's slots
// beside the line numbers: every probe must meet the line a search of the
// sorted lines probes, and the search ends on std::lower_bound's answer.
void CheckSearch(const std::vector<std::string>& lines, const SearchOrder& order, const std::string& key)
{
    ASSERT_EQ(std::string(order.Line(0), kLine), lines[0]);
    std::uint64_t slot = 1;
    std::uint64_t low = 1;
    std::uint64_t high = lines.size() - 1;
    std::uint64_t found = 0;
    bool listed = false;
    while (low <= high) {
        const std::uint64_t mid = low + (high - low) / 2;
        order.PrefetchBelow(slot);
        const std::string probe(order.Line(slot), kLine);
        ASSERT_EQ(probe, lines[mid]) << "slot " << slot;
        const int comparison = key.compare(probe.substr(0, 13));
        if (comparison == 0) {
            found = mid;
            listed = true;
            break;
        }
        if (comparison < 0) {
            high = mid - 1;
            slot = 2 * slot;
        } else {
            low = mid + 1;
            slot = 2 * slot + 1;
        }
    }
    if (!listed) found = low - 1;
    auto keyOf = [](const std::string& line) { return line.substr(0, 13); };
    const auto bound = std::lower_bound(lines.begin() + 1, lines.end(), key,
                                        [&](const std::string& line, const std::string& k) { return keyOf(line) < k; });
    const bool there = bound != lines.end() && keyOf(*bound) == key;
    EXPECT_EQ(listed, there) << key;
    EXPECT_EQ(found, static_cast<std::uint64_t>(bound - lines.begin()) - (there ? 0 : 1)) << key;
}

TEST(SearchOrder, EveryProbeMeetsTheSortedSearchAtEverySize)
{
    std::vector<std::uint64_t> counts = {1, 2, 3};
    for (std::uint64_t power = 4; power <= (1u << 14); power *= 2) {
        for (std::uint64_t count : {power - 1, power, power + 1}) counts.push_back(count);
    }
    counts.push_back(100000);
    std::mt19937_64 random(27);
    for (std::uint64_t count : counts) {
        SCOPED_TRACE(count);
        const std::vector<std::string> lines = RandomLines(count, random);
        ASSERT_EQ(lines.size(), count);
        // Blocks of one line, a few lines and more than the index: the
        // layout never depends on how the lines came.
        const std::shared_ptr<const std::string> image = Build(lines, 1000);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->size(), SearchOrder::imageBytes(count));
        if (count < 300) {
            for (std::uint64_t block : {std::uint64_t{1}, std::uint64_t{7}, count + 5}) EXPECT_EQ(*Build(lines, block), *image);
        }
        const SearchOrder order(*image, count);

        // Every key (a sample of them in a large index) and the numbers
        // just below and above each, keys or not.
        const std::uint64_t step = count > 5000 ? count / 2000 : 1;
        for (std::uint64_t k = 1; k < count; k += step) {
            const std::uint64_t key = std::stoull(lines[k].substr(0, 13));
            for (std::uint64_t near : {key - 1, key, key + 1}) {
                char text[16];
                std::snprintf(text, sizeof text, "%013llu", static_cast<unsigned long long>(near));
                CheckSearch(lines, order, text);
            }
        }
        CheckSearch(lines, order, "0000000000000");
        CheckSearch(lines, order, "9999999999999");
        if (HasFatalFailure()) return;
    }
}

TEST(SearchOrder, NothingToSearchAndFailedReadsGiveNoImage)
{
    std::mt19937_64 random(1);
    EXPECT_FALSE(Build({}, 16));
    const std::vector<std::string> lines = RandomLines(100, random);
    EXPECT_FALSE(Build(lines, 0));
    for (std::uint64_t failAt : {std::uint64_t{0}, std::uint64_t{40}, std::uint64_t{99}}) {
        SCOPED_TRACE(failAt);
        std::uint64_t reads = 0;
        auto image = wexonda::BuildSearchOrder(100, 1, [&](std::uint64_t first, std::uint64_t n, char* into) {
            ++reads;
            if (first == failAt) return false;
            for (std::uint64_t k = 0; k < n; ++k) lines[first + k].copy(into + k * kLine, kLine);
            return true;
        });
        EXPECT_FALSE(image);
        EXPECT_EQ(reads, failAt + 1);  // the building stops at the failed read
    }
}

}  // namespace
