// Combining hit lists (field_search_files.h: whole 5-byte entries in
// ascending order of offset): the OR merge that unites the lists of the words
// one pattern matches, and the AND merge that the search chains over its
// words, drawing progress and, in the last merge, adding the result rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
