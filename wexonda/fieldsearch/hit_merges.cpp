// The OR and AND merges of hit lists.
#include "wexonda/fieldsearch/hit_merges.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// HitUnion orders its entries by keys of offset and entry number, so that
// equal offsets keep the order the lists came in: blocks sorted one by one,
// then merged pairwise, the host given a yield point every few thousand
// entries throughout.
constexpr std::size_t kSortBlock = std::size_t{1} << 14;
constexpr std::size_t kStepsPerYield = std::size_t{1} << 12;

class YieldingSteps {
public:
    explicit YieldingSteps(SearchHost& host) : host_(host) {}
    void Step()
    {
        if (++steps_ % kStepsPerYield == 0) host_.YieldPoint();
    }
    void Steps(std::size_t n)
    {
        steps_ += n;
        host_.YieldPoint();
    }

private:
    SearchHost& host_;
    std::size_t steps_ = 0;
};

void sortKeys(std::vector<std::uint64_t>& keys, YieldingSteps& steps)
{
    const std::size_t n = keys.size();
    for (std::size_t low = 0; low < n; low += kSortBlock) {
        const std::size_t high = std::min(low + kSortBlock, n);
        std::sort(keys.begin() + static_cast<std::ptrdiff_t>(low), keys.begin() + static_cast<std::ptrdiff_t>(high));
        steps.Steps(high - low);
    }
    std::vector<std::uint64_t> merged(n);
    for (std::size_t width = kSortBlock; width < n; width *= 2) {
        for (std::size_t low = 0; low < n; low += 2 * width) {
            const std::size_t middle = std::min(low + width, n);
            const std::size_t high = std::min(low + 2 * width, n);
            std::size_t a = low;
            std::size_t b = middle;
            std::size_t out = low;
            while (a < middle && b < high) {
                merged[out++] = keys[b] < keys[a] ? keys[b++] : keys[a++];
                steps.Step();
            }
            std::copy(keys.begin() + static_cast<std::ptrdiff_t>(a), keys.begin() + static_cast<std::ptrdiff_t>(middle),
                      merged.begin() + static_cast<std::ptrdiff_t>(out));
            out += middle - a;
            std::copy(keys.begin() + static_cast<std::ptrdiff_t>(b), keys.begin() + static_cast<std::ptrdiff_t>(high),
                      merged.begin() + static_cast<std::ptrdiff_t>(out));
        }
        keys.swap(merged);
    }
}

}  // namespace

void HitUnion::Add(std::string_view list)
{
    const std::size_t n = list.size() / kHitEntryBytes;
    if (n == 0) return;
    if (!all_.empty() && offsetAt(list, 0) < lastOffset_) inOrder_ = false;
    all_.append(list.substr(0, n * kHitEntryBytes));
    lastOffset_ = offsetAt(list, n - 1);
    ++lists_;
}

std::string HitUnion::Take(SearchHost& host)
{
    std::string all = std::move(all_);
    all_.clear();
    const std::size_t lists = std::exchange(lists_, 0);
    const bool inOrder = std::exchange(inOrder_, true);
    lastOffset_ = 0;
    if (lists < 2) return all;

    const std::size_t n = all.size() / kHitEntryBytes;
    YieldingSteps steps(host);
    std::string out;
    out.reserve(all.size());
    if (inOrder) {
        for (std::size_t i = 0; i < n; ++i) {
            appendUnlessRepeated(out, all.data() + i * kHitEntryBytes);
            steps.Step();
        }
        return out;
    }
    // The entry number in the low half breaks ties, which keeps list order.
    std::vector<std::uint64_t> keys(n);
    for (std::size_t i = 0; i < n; ++i) keys[i] = std::uint64_t{offsetAt(all, i)} << 32 | i;
    steps.Steps(n);
    sortKeys(keys, steps);
    for (const std::uint64_t key : keys) {
        appendUnlessRepeated(out, all.data() + static_cast<std::size_t>(key & 0xFFFFFFFFu) * kHitEntryBytes);
        steps.Step();
    }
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
