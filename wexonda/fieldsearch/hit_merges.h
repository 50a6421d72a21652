// Combining hit lists (field_search_files.h: whole 5-byte entries in
// ascending order of offset): the OR merge that unites the lists of the words
// one pattern matches, and the AND merge that the search chains over its
// words, drawing progress and, in the last merge, adding the result rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wexonda {

struct Session;
class SearchHost;
class HitGrid;

// Common hits one AND merge takes before the search is stopped.
inline constexpr std::int64_t kMergeHitLimit = 13000;
// Rows shown on old Windows.
inline constexpr std::int64_t kOldWindowsRowLimit = 200;

// The union of first and second in offset order; on equal offsets first's
// entry goes first, and an entry equal in all five bytes to the one just
// before it is dropped. The union is left in second; returns its entries.
// An empty list leaves the other as it is. Stops early, with a partial union,
// when the search's stop request is pending.
std::int64_t UnionHitLists(Session& session, std::string_view first, std::string& second);

// The union of the hit lists of many words, equal to folding them one by one
// through UnionHitLists: by offset, on equal offsets the earlier list's
// entries first, an entry equal in all five bytes to the one before it
// dropped, and a single list taken as it is. Each list is appended as it
// comes and the whole is ordered once at the end, so a scan over many
// matching words costs one linear sort instead of a merge per word; lists
// that follow one another in offset order need no sort at all.
class HitUnion {
public:
    // list: whole entries in ascending order of offset.
    void Add(std::string_view list);
    // The union of every list added; the union starts empty again. Ordering
    // a million entries takes long enough to be felt: it yields to the host
    // as a scan does and always runs to its end, since the caller lists the
    // word with the union's count even when stopped.
    std::string Take(SearchHost& host);

private:
    // The entries as they came, each as its offset times 256 plus its fifth
    // byte, in blocks that stay where they are once filled.
    std::vector<std::vector<std::uint64_t>> blocks_;
    // For each of the sort's digits, how many entries have each value.
    std::vector<std::size_t> counts_;
    std::size_t size_ = 0;
    std::uint32_t lastOffset_ = 0;
    std::size_t lists_ = 0;
    bool inOrder_ = true;
};

// One search's run of AND merges: what they draw on and the progress base
// carried from one merge to the next.
struct MergeRun {
    Session& session;
    SearchHost& host;
    HitGrid& grid;
    // The bar's right end at the previous merge's last progress point.
    std::int64_t progressBase = 0;
};

// The entries of running whose offsets also occur in next, each common hit
// taking one entry of each list and keeping running's entry. Returns the
// number of common hits (0 also when either list is empty, with nothing
// changed) or -1 when stopped (nothing changed). On completion next = the
// common entries, running = empty, nextCount = the hits. lastMerge: every
// common hit becomes a row of the grid at once.
std::int64_t IntersectHitLists(MergeRun& run, std::string& running, std::string& next, std::int64_t& nextCount,
                               bool lastMerge);

}  // namespace wexonda
