// The OR and AND merges of hit lists.
#include "wexonda/fieldsearch/hit_merges.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/number_text.h"
#include "platform/prompts.h"
#include "wexonda/fieldsearch/field_search.h"
#include "wexonda/fieldsearch/field_search_files.h"
#include "wexonda/fieldsearch/hit_grid.h"
#include "wexonda/fieldsearch/search_host.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

constexpr std::int64_t kProgressInterval = 50;
constexpr std::int64_t kProgressUnits = 100;
constexpr std::int64_t kHitLimitBackOff = 75;

std::uint32_t offsetAt(std::string_view list, std::size_t entry)
{
    return BytesToLong(list.substr(entry * kHitEntryBytes, 4));
}

bool sameEntry(const char* a, const char* b)
{
    return std::memcmp(a, b, kHitEntryBytes) == 0;
}

// Appends the entry unless it equals the one appended just before.
void appendUnlessRepeated(std::string& out, const char* entry)
{
    if (out.size() >= kHitEntryBytes && sameEntry(out.data() + out.size() - kHitEntryBytes, entry)) return;
    out.append(entry, kHitEntryBytes);
}

std::string countText(std::int64_t n)
{
    return platform::GeneralNumberText(static_cast<double>(n));
}

// HitUnion keeps an entry as one number, its offset times 256 plus its fifth
// byte, and orders them by offset with a stable radix sort of three 11-bit
// digits: linear in the entries, and equal offsets keep the order their
// lists came in. Every pass gives the host a yield point every few thousand
// entries.
constexpr std::size_t kUnionBlockEntries = std::size_t{1} << 16;
constexpr int kDigitBits = 11;
constexpr std::size_t kDigitValues = std::size_t{1} << kDigitBits;
constexpr int kDigits = 3;
constexpr std::size_t kStepsPerYield = std::size_t{1} << 12;
constexpr std::size_t kPageKeys = 4096 / sizeof(std::uint64_t);
constexpr std::size_t kPagesPerYield = 64;

std::size_t digitOf(std::uint64_t key, int digit)
{
    return static_cast<std::size_t>(key >> (8 + digit * kDigitBits)) & (kDigitValues - 1);
}

class YieldingSteps {
public:
    explicit YieldingSteps(SearchHost& host) : host_(host) {}
    void Step()
    {
        if (++steps_ % kStepsPerYield == 0) host_.YieldPoint();
    }

private:
    SearchHost& host_;
    std::size_t steps_ = 0;
};

}  // namespace

void HitUnion::Add(std::string_view list)
{
    const std::size_t n = list.size() / kHitEntryBytes;
    if (n == 0) return;
    if (counts_.empty()) counts_.assign(kDigits * kDigitValues, 0);
    if (size_ > 0 && offsetAt(list, 0) < lastOffset_) inOrder_ = false;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t key = std::uint64_t{offsetAt(list, i)} << 8 |
                                  static_cast<unsigned char>(list[i * kHitEntryBytes + kHitEntryBytes - 1]);
        if (blocks_.empty() || blocks_.back().size() == kUnionBlockEntries) {
            blocks_.emplace_back();
            blocks_.back().reserve(kUnionBlockEntries);
        }
        blocks_.back().push_back(key);
        for (int digit = 0; digit < kDigits; ++digit) ++counts_[digit * kDigitValues + digitOf(key, digit)];
    }
    lastOffset_ = offsetAt(list, n - 1);
    size_ += n;
    ++lists_;
}

std::string HitUnion::Take(SearchHost& host)
{
    std::vector<std::vector<std::uint64_t>> blocks = std::move(blocks_);
    blocks_.clear();
    std::vector<std::size_t> counts = std::move(counts_);
    counts_.clear();
    const std::size_t n = std::exchange(size_, 0);
    const std::size_t lists = std::exchange(lists_, 0);
    const bool inOrder = std::exchange(inOrder_, true);
    lastOffset_ = 0;

    YieldingSteps steps(host);
    std::string out;
    out.reserve(n * kHitEntryBytes);
    // A single list is taken as it is, repeats and all.
    const bool dropRepeats = lists >= 2;
    std::uint64_t previous = 0;
    const auto append = [&](std::uint64_t key) {
        steps.Step();
        if (dropRepeats && !out.empty() && key == previous) return;
        previous = key;
        const char entry[kHitEntryBytes] = {static_cast<char>(key >> 32), static_cast<char>(key >> 24),
                                            static_cast<char>(key >> 16), static_cast<char>(key >> 8),
                                            static_cast<char>(key)};
        out.append(entry, kHitEntryBytes);
    };
    if (lists < 2 || inOrder) {
        for (const std::vector<std::uint64_t>& block : blocks) {
            for (const std::uint64_t key : block) append(key);
        }
        return out;
    }

    // The passes go from the blocks to one array and back. A page of fresh
    // memory costs tens of microseconds at its first touch, and the first
    // pass would touch nearly all of the array's pages in its first few
    // thousand entries: they are touched here first, a few between yields.
    std::unique_ptr<std::uint64_t[]> flat(new std::uint64_t[n]);
    for (std::size_t i = 0; i < n; i += kPageKeys) {
        flat[i] = 0;
        if (i / kPageKeys % kPagesPerYield == 0) host.YieldPoint();
    }
    const auto inBlocks = [&blocks](std::size_t i) -> std::uint64_t& {
        return blocks[i / kUnionBlockEntries][i % kUnionBlockEntries];
    };
    const auto inFlat = [&flat](std::size_t i) -> std::uint64_t& { return flat[i]; };
    bool sortedInFlat = false;
    std::vector<std::size_t> next(kDigitValues);
    for (int digit = 0; digit < kDigits; ++digit) {
        const std::size_t* count = counts.data() + digit * kDigitValues;
        // A digit that every entry shares orders nothing.
        if (std::find(count, count + kDigitValues, n) != count + kDigitValues) continue;
        std::size_t at = 0;
        for (std::size_t value = 0; value < kDigitValues; ++value) {
            next[value] = at;
            at += count[value];
        }
        const auto pass = [&](const auto& from, const auto& to) {
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint64_t key = from(i);
                to(next[digitOf(key, digit)]++) = key;
                steps.Step();
            }
        };
        if (sortedInFlat) {
            pass(inFlat, inBlocks);
        } else {
            pass(inBlocks, inFlat);
        }
        sortedInFlat = !sortedInFlat;
    }
    for (std::size_t i = 0; i < n; ++i) append(sortedInFlat ? flat[i] : inBlocks(i));
    return out;
}

std::int64_t UnionHitLists(Session& session, std::string_view first, std::string& second)
{
    const std::size_t na = first.size() / kHitEntryBytes;
    const std::size_t nb = second.size() / kHitEntryBytes;
    if (na == 0 || nb == 0) {
        if (nb == 0) second.assign(first.substr(0, na * kHitEntryBytes));
        return static_cast<std::int64_t>(second.size() / kHitEntryBytes);
    }
    const bool& stop = session.fieldSearch.stopRequested;
    std::string out;
    out.reserve((na + nb) * kHitEntryBytes);
    std::size_t a = 0;
    std::size_t b = 0;
    // Ends when both are used up, not on an offset standing for "used up".
    while ((a < na || b < nb) && !stop) {
        const bool takeSecond = a == na || (b < nb && offsetAt(first, a) > offsetAt(second, b));
        if (takeSecond) {
            appendUnlessRepeated(out, second.data() + b * kHitEntryBytes);
            ++b;
        } else {
            appendUnlessRepeated(out, first.data() + a * kHitEntryBytes);
            ++a;
        }
    }
    second = std::move(out);
    return static_cast<std::int64_t>(second.size() / kHitEntryBytes);
}

std::int64_t IntersectHitLists(MergeRun& run, std::string& running, std::string& next, std::int64_t& nextCount,
                               bool lastMerge)
{
    const std::size_t na = running.size() / kHitEntryBytes;
    const std::size_t nb = next.size() / kHitEntryBytes;
    if (na == 0 || nb == 0) return 0;

    Session& session = run.session;
    FieldSearchState& search = session.fieldSearch;
    SearchHost& host = run.host;
    const bool oldWindows = search.oldWindows;

    std::string result;
    std::int64_t hits = 0;
    std::int64_t shown = 0;
    std::int64_t lastX = 0;
    bool progressShown = false;
    bool limitPassed = false;
    std::string bytes;
    std::size_t b = 0;  // the first entry of next not yet taken or passed
    for (std::size_t a = 0; a < na; ++a) {
        const std::int64_t step = static_cast<std::int64_t>(a) + 1;
        if (step % kProgressInterval == 0) {
            if (search.stopRequested) return -1;
            // The character position of the running entry within running, as
            // a share of the bar's 100 units.
            const std::int64_t position = static_cast<std::int64_t>(a * kHitEntryBytes) + 1;
            lastX = position * kProgressUnits / static_cast<std::int64_t>(running.size()) + run.progressBase;
            progressShown = true;
            host.FillProgress(static_cast<int>(lastX), kSearchLightRed);
            if (lastMerge && hits != shown) {
                host.SetStatusText(countText(hits) + " hits...");
                host.SetStatusColour(kSearchDarkRed);
                host.RepaintStatus();
                shown = hits;
            }
            host.YieldPoint();
        }

        // The first entry of next at or after b whose offset is not below
        // this one's: galloping, then a binary search in the last stride.
        const std::uint32_t offset = offsetAt(running, a);
        if (b < nb && offsetAt(next, b) < offset) {
            std::size_t low = b;  // offset there is below
            std::size_t stride = 1;
            while (low + stride < nb && offsetAt(next, low + stride) < offset) {
                low += stride;
                stride *= 2;
            }
            std::size_t high = std::min(low + stride, nb);  // not below, or the end
            while (high - low > 1) {
                const std::size_t mid = low + (high - low) / 2;
                if (offsetAt(next, mid) < offset) {
                    low = mid;
                } else {
                    high = mid;
                }
            }
            b = high;
        }
        if (b >= nb || offsetAt(next, b) != offset) continue;

        // A common hit takes this entry of next.
        ++b;
        ++hits;
        if (oldWindows && hits == kOldWindowsRowLimit + 1) {
            session.services.prompts.Message(
                "Over 200 hits, only first 200 will be displayed.  Enter more search words to narrow your search.");
        }
        if (hits > kMergeHitLimit) {
            host.InitializeGrid();
            session.services.prompts.Message("More than 13,000 hits during merge.  Please enter more search words.");
            hits -= kHitLimitBackOff;
            search.stopRequested = true;
            limitPassed = true;
        }
        if (lastMerge && !(oldWindows && hits > kOldWindowsRowLimit)) {
            if (!ReadHitBytes(session, offset, bytes)) bytes.clear();
            AddHitRow(session, host, run.grid, bytes, offset);
        }
        result.append(running, a * kHitEntryBytes, kHitEntryBytes);
    }

    // A merge that passed the limit ends as stopped even when its list runs
    // out before the next progress point would have seen the request.
    if (limitPassed) return -1;

    if (lastMerge) {
        host.SetStatusText(countText(hits) + " hits found.");
        host.SetStatusColour(kSearchGreen);
        host.RepaintStatus();
    }
    next = std::move(result);
    running.clear();
    nextCount = hits;
    run.progressBase = progressShown ? lastX : 0;
    if (lastMerge) run.progressBase = 0;
    return hits;
}

}  // namespace wexonda
