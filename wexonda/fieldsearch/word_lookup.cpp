// The exact and wildcard word lookups over the open field-search files.
#include "wexonda/fieldsearch/word_lookup.h"

#include <algorithm>

#include "wexonda/fieldsearch/field_search_files.h"
#include "wexonda/fieldsearch/hit_merges.h"
#include "wexonda/fieldsearch/like.h"
#include "wexonda/fieldsearch/search_host.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

constexpr std::uint64_t kLabelEvery = 1000;

bool endsInTag(std::string_view word) { return !word.empty() && static_cast<unsigned char>(word.back()) >= kFirstTag; }

std::string_view withoutLast(std::string_view word) { return word.empty() ? word : word.substr(0, word.size() - 1); }

// The pattern's characters before its first wildcard: every word it matches
// begins with them.
std::string_view literalStart(std::string_view pattern)
{
    return pattern.substr(0, std::min(pattern.find_first_of("*?#["), pattern.size()));
}

// The word's first characters, as many as the literal start has, compared
// with it in unsigned byte order.
int compareStart(std::string_view word, std::string_view literal)
{
    const std::string_view head = word.substr(0, literal.size());
    const auto unsignedLess = [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); };
    if (std::lexicographical_compare(head.begin(), head.end(), literal.begin(), literal.end(), unsignedLess)) return -1;
    if (std::lexicographical_compare(literal.begin(), literal.end(), head.begin(), head.end(), unsignedLess)) return 1;
    return 0;
}

}  // namespace

void LookupExactWord(Session& session, std::string_view word, std::string& hits, std::int64_t& count,
                     std::uint64_t& start, std::uint64_t& end)
{
    hits.clear();
    count = 0;
    const std::uint64_t entries = IndexEntryCount(session);
    if (word.empty() || entries < 2) return;
    const bool tagged = endsInTag(word);
    std::uint64_t low = 1;
    std::uint64_t high = entries - 1;
    std::string w;
    while (low <= high) {
        const std::uint64_t mid = (low + high) / 2;
        if (!ReadIndexWord(session, mid, w, start)) return;
        std::string_view compared = w;
        if (!tagged) compared = withoutLast(compared);
        if (compared == word) {
            end = IndexEntryPosition(session, mid + 1);
            ReadHitList(session, start, end, hits);
            count = static_cast<std::int64_t>(hits.size() / kHitEntryBytes);
            return;
        }
        if (word < compared) {
            if (mid == 1) return;
            high = mid - 1;
        } else {
            low = mid + 1;
        }
    }
}

std::uint64_t FindWildcardStart(Session& session, std::string_view pattern)
{
    const std::uint64_t entries = IndexEntryCount(session);
    if (pattern.empty() || entries < 2) return 1;
    // Whole words in the index's own order (tags included): a word without
    // its tag would not keep that order (SMITH sorts after SMITHSON).
    const std::string_view key = literalStart(pattern);
    std::uint64_t low = 1;
    std::uint64_t high = entries - 1;
    std::uint64_t last = 0;
    std::string w;
    std::uint64_t position = 0;
    while (low <= high) {
        const std::uint64_t mid = (low + high) / 2;
        // An entry that cannot be read counts as not below the key: the scan
        // then starts earlier, which finds the same words.
        const bool read = ReadIndexWord(session, mid, w, position);
        if (read && compareStart(w, key) < 0) {
            last = mid;
            low = mid + 1;
        } else {
            if (mid == 1) break;
            high = mid - 1;
        }
    }
    return last == 0 ? 1 : last;
}

void LookupWildcardWord(Session& session, SearchHost& host, std::string_view pattern, std::string& hits,
                        std::int64_t& count, std::uint64_t& start, std::uint64_t& end)
{
    hits.clear();
    count = 0;
    const std::uint64_t entries = IndexEntryCount(session);
    if (pattern.empty() || entries < 2) return;
    const LikePattern like(pattern);
    const unsigned char first = static_cast<unsigned char>(pattern.front());
    const bool bounded = (first >= 'A' && first <= 'Z') || (first >= '0' && first <= '9');
    const std::string_view literal = literalStart(pattern);
    const bool tagged = endsInTag(pattern);
    const std::string shown(withoutLast(pattern));
    const FieldSearchState& search = session.fieldSearch;

    HitUnion united;
    std::string w;
    std::string list;
    for (std::uint64_t i = bounded ? FindWildcardStart(session, pattern) : 1; i < entries; ++i) {
        // An entry that cannot be read has no hits; the scan goes on.
        std::uint64_t position = 0;
        const bool read = ReadIndexWord(session, i, w, position);
        if (i % kLabelEvery == 0) {
            host.YieldPoint();
            host.SetStatusText("Search " + shown + ": " + std::string(withoutLast(w)) + "...");
            host.SetStatusColour(kSearchLightRed);
            host.RepaintStatus();
        }
        std::string_view compared = w;
        if (!tagged) compared = withoutLast(compared);
        if (read && like.Matches(compared)) {
            host.SetStatusText("Search " + shown + " Match: " + std::string(withoutLast(w)) + "...");
            host.SetStatusColour(kSearchGreen);
            host.RepaintStatus();
            end = IndexEntryPosition(session, i + 1);
            start = position;
            ReadHitList(session, start, end, list);
            count = static_cast<std::int64_t>(list.size() / kHitEntryBytes);
            united.Add(list);
        }
        // Past the words that begin with the literal start, nothing matches.
        if (bounded && read && compareStart(w, literal) > 0) break;
        host.YieldPoint();
        if (search.stopRequested) {
            host.SetStatusText("Search Aborted.");
            break;
        }
    }
    hits = united.Take(host);
}

}  // namespace wexonda
