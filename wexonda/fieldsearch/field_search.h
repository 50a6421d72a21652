// The search driver: one field search for a query, from its words' lookups
// through the merges to the result rows, and the Search command that starts
// it. Progress and results show in a SearchHost; messages and questions go
// through the session's prompts.
#pragma once

#include <cstdint>
#include <string_view>

#include "wexonda/fieldsearch/query.h"

namespace wexonda {

struct Session;
class SearchHost;
class HitGrid;

// Hits shown at most, of a single word or of one merge.
inline constexpr std::int64_t kMaxShownHits = 13000;

// Runs one search; rows are appended to grid (the caller empties it first).
// Returns the number of hits, 0 for none, -1 when stopped. The three files
// are open only while it runs. A call while a search runs does nothing and
// returns -1.
std::int64_t RunFieldSearch(Session& session, SearchHost& host, HitGrid& grid, std::string_view query);

// Parses the cleaned record text of a hit read at 0-based offset (its raw
// bytes, as ReadHitBytes gives them) into Fields, sets CurrentCall and the
// country facts, and appends its row to grid. No row when bytes is empty.
void AddHitRow(Session& session, SearchHost& host, HitGrid& grid, std::string_view bytes, std::uint64_t offset);

// The Search command: its two refusals, then an emptied grid and the search.
enum class SearchStart {
    Ran,
    CallsignNeedsWildcard,  // refused with its message
    NothingEntered,         // refused with its message; the class box takes the focus
    Busy,                   // a search runs already: nothing done
};
struct SearchCommandResult {
    SearchStart start = SearchStart::Ran;
    std::int64_t count = 0;  // RunFieldSearch's result when it ran
};
SearchCommandResult SearchCommand(Session& session, SearchHost& host, HitGrid& grid, const SearchInputs& inputs);

}  // namespace wexonda
