// Looking a query word up in the field-search word index: an exact word by a
// binary search, a wildcard pattern by a scan of the sorted index whose
// matching words' hit lists are united into one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wexonda {

struct Session;
class SearchHost;

// Word bytes end in their field tag; a word whose last byte is below 181 is
// compared with the index words without their tags. Out: hits (a hit list),
// count (its entries), start and end (the word file positions around the
// list, as ReadHitList leaves them). Not found, or a bad list: count 0, no
// hits. Never yields and shows nothing.
void LookupExactWord(Session& session, std::string_view word, std::string& hits, std::int64_t& count,
                     std::uint64_t& start, std::uint64_t& end);

// The entry at which the scan for a pattern beginning with a letter or digit
// starts: the last entry whose word lies below the pattern's literal start
// (its characters before the first wildcard), or 1 when there is none. Every
// word the pattern can match begins with that literal start, and the index
// keeps such words together.
std::uint64_t FindWildcardStart(Session& session, std::string_view pattern);

// hits = the union of the hit lists of every index word that the pattern
// matches (Like, like.h); count, start and end describe the last matching
// word. Shows its progress and matches in the host's status label, yields
// to the host after every entry and while it orders the union, and ends early on the search's stop request
// ("Search Aborted."), returning what was united so far.
void LookupWildcardWord(Session& session, SearchHost& host, std::string_view pattern, std::string& hits,
                        std::int64_t& count, std::uint64_t& start, std::uint64_t& end);

}  // namespace wexonda
