// The search driver: RunFieldSearch, AddHitRow and the Search command.
#include "wexonda/fieldsearch/field_search.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/number_text.h"
#include "platform/prompts.h"
#include "platform/text.h"
#include "wexonda/fieldsearch/field_search_files.h"
#include "wexonda/fieldsearch/hit_grid.h"
#include "wexonda/fieldsearch/hit_merges.h"
#include "wexonda/fieldsearch/search_host.h"
#include "wexonda/fieldsearch/word_lookup.h"
#include "wexonda/lookup/country.h"
#include "wexonda/base/log.h"
#include "wexonda/lookup/record.h"
#include "wexonda/state/fields.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

// A wildcard word of four bytes or fewer, its tag included (so three characters or fewer), asks
// the user before it is looked up.
constexpr std::size_t kShortWildcardWord = 5;  // bytes, tag included
// Every 50th hit of a single word refreshes the progress bar and status and yields, so a stop
// request is seen at most 50 hits late.
constexpr std::int64_t kProgressInterval = 50;
// Progress units per step: the bar spans 100 for a single word and (n - 1) * 100 for a chain of n
// words.
constexpr std::int64_t kProgressUnits = 100;
// More words than this only writes a log line; every word is still searched.
constexpr std::size_t kWordPlaces = 50;

// One query word and its lookup result: hits holds whole 5-byte entries, and count is the number
// of entries.
struct SearchWord {
    std::string word;  // ends in its tag
    std::string hits;
    std::int64_t count = 0;
};

// Any byte at or above kFirstTag is a field tag.
bool isTag(char c)
{
    return static_cast<unsigned char>(c) >= kFirstTag;
}

std::string withoutTag(std::string_view word)
{
    // Only one trailing tag byte is dropped; an untagged word comes back unchanged.
    if (!word.empty() && isTag(word.back())) word.remove_suffix(1);
    return std::string(word);
}

// A tag byte before the word's last byte: no index word looks like that.
bool tagInside(std::string_view word)
{
    if (word.size() < 2) return false;
    return std::any_of(word.begin(), word.end() - 1, isTag);
}

std::string countText(std::int64_t n)
{
    return platform::GeneralNumberText(static_cast<double>(n));
}

// Shows a word's line in the word list: "7 - SMITH".
void listWord(SearchHost& host, const SearchWord& word)
{
    host.AddWord(std::to_string(word.count) + " - " + withoutTag(word.word));
}

// The search's running mark and its files, released however the search ends.
class RunGuard {
public:
    // Setting running here makes any further RunFieldSearch return -1 at once; the destructor
    // closes the files and clears the mark on every return path, the early ones included.
    explicit RunGuard(Session& session) : session_(session) { session_.fieldSearch.running = true; }
    ~RunGuard()
    {
        CloseFieldSearchFiles(session_);
        session_.fieldSearch.running = false;
    }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

private:
    Session& session_;
};

// The words the search looks up, in query order. A word with nothing before
// its tag (two blanks in a row, ",,") is left out: the tag alone would find
// nothing and make every search end without hits.
std::vector<SearchWord> searchWords(Session& session, const std::vector<std::string>& words)
{
    std::vector<SearchWord> kept;
    for (const std::string& word : words) {
        if (withoutTag(word).empty()) {
            WriteLog(session, "!Field search word without text left out");
            continue;
        }
        kept.push_back(SearchWord{word, {}, 0});
    }
    return kept;
}

// Shows one word's hits as rows, at most kMaxShownHits of them, and returns the count shown, or -1
// when stopped at a progress point.
std::int64_t singleWord(Session& session, SearchHost& host, HitGrid& grid, const SearchWord& word)
{
    platform::Prompts& prompts = session.services.prompts;
    FieldSearchState& search = session.fieldSearch;
    std::int64_t count = word.count;
    // For example, 20,000 hits gives the message and 13,000 rows.
    if (count > kMaxShownHits) {
        prompts.Message("Too many hits to display (" + countText(count) +
                        ").  Enter more search words for fewer hits.  Displaying first 13,000 hits.");
        count = kMaxShownHits;
    }
    host.ClearProgress();
    host.SetProgressScale(static_cast<int>(kProgressUnits));
    std::string bytes;
    bool oldWindowsShown = false;
    for (std::int64_t k = 1; k <= count; ++k) {
        if (k % kProgressInterval == 0) {
            // For example, k = 50 of count = 200 fills 50 * 100 / 200 = 25 units.
            host.FillProgress(static_cast<int>(k * kProgressUnits / count), kSearchLightRed);
            host.SetStatusText(countText(k) + " hits of" + countText(count));
            host.SetStatusColour(kSearchDarkRed);
            host.RepaintStatus();
            host.YieldPoint();
            if (search.stopRequested) return -1;
        }
        // With oldWindows the message appears once, at the first hit past kOldWindowsRowLimit;
        // later hits are skipped but still counted for progress and the result.
        if (search.oldWindows && k == kOldWindowsRowLimit + 1 && !oldWindowsShown) {
            prompts.Message("Over 200 hits, only first 200 will be displayed.");
            oldWindowsShown = true;
        }
        if (search.oldWindows && k > kOldWindowsRowLimit) continue;
        // Entry k starts at byte (k - 1) * 5, and its first four bytes are the record's 0-based
        // offset in the data file.
        const std::uint32_t offset =
            BytesToLong(std::string_view(word.hits).substr(static_cast<std::size_t>(k - 1) * kHitEntryBytes, 4));
        // A failed read leaves bytes empty, so AddHitRow logs the offset and adds no row.
        if (!ReadHitBytes(session, offset, bytes)) bytes.clear();
        AddHitRow(session, host, grid, bytes, offset);
    }
    host.SetStatusText(countText(count) + " hits found.");
    host.SetStatusColour(kSearchGreen);
    host.RepaintStatus();
    return count;
}

// Words arrive sorted by ascending count; each step hands the previous and the next word's hit
// lists to IntersectHitLists, with the last flag true only on the final pair.
std::int64_t chain(Session& session, SearchHost& host, HitGrid& grid, std::vector<SearchWord>& words)
{
    const std::size_t n = words.size();
    host.ClearProgress();
    // For example, 3 words give 2 steps and a scale of 200 units.
    host.SetProgressScale(static_cast<int>((n - 1) * kProgressUnits));
    MergeRun run{session, host, grid, 0};
    std::int64_t result = 0;
    for (std::size_t i = 1; i < n; ++i) {
        host.SetStatusText(withoutTag(words[i - 1].word) + " and " + withoutTag(words[i].word));
        host.RepaintStatus();
        result = IntersectHitLists(run, words[i - 1].hits, words[i].hits, words[i].count, i == n - 1);
        // A step giving 0 hits or a stop ends the chain, and that step's result is returned as it
        // is.
        if (result <= 0) break;
    }
    return result;
}

}  // namespace

std::int64_t RunFieldSearch(Session& session, SearchHost& host, HitGrid& grid, std::string_view query)
{
    FieldSearchState& search = session.fieldSearch;
    if (search.running) return -1;
    RunGuard guard(session);
    // The stop flag is cleared only after the guard is set, so a stale stop from an earlier search
    // cannot end this one.
    search.stopRequested = false;

    host.ShowSearchButton(false);
    host.SetStatusText("");
    host.SetStatusColour(kSearchDarkRed);
    host.RepaintStatus();
    host.ClearWords();

    // Every word of the query is used, however many there are.
    const SearchWords parsed = ParseSearchWords(query);
    if (parsed.exact.size() + parsed.wildcard.size() > kWordPlaces) {
        WriteLog(session, "Field search of" + countText(static_cast<std::int64_t>(parsed.exact.size() +
                                                                                 parsed.wildcard.size())) +
                              " words");
    }
    std::vector<SearchWord> exact = searchWords(session, parsed.exact);
    std::vector<SearchWord> wildcard = searchWords(session, parsed.wildcard);

    // Restores the Search button and the status; the guard still closes the files when the search
    // returns.
    auto endEarly = [&](std::string_view status, std::int64_t result) {
        host.ShowSearchButton(true);
        host.SetStatusText(status);
        host.RepaintStatus();
        return result;
    };

    // OpenFieldSearchFiles has already shown its message; 0 is returned without the "0 hits."
    // status.
    if (!OpenFieldSearchFiles(session)) {
        host.ShowSearchButton(true);
        host.ClearProgress();
        return 0;
    }

    // Passed by reference to each lookup in turn, so their values carry over from one word to the
    // next.
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    // Wildcard words come first, and each can end the search: a refusal or a stop returns -1, and
    // an empty list returns 0, since intersecting anything with it finds nothing.
    for (SearchWord& word : wildcard) {
        const std::string shown = withoutTag(word.word);
        if (word.word.size() < kShortWildcardWord) {
            const platform::Answer answer = session.services.prompts.Ask(
                shown + " is a very short wildcard search word, which may return thousands of results and take a "
                        "very long time.  Are you sure you want to perform this search?",
                platform::Buttons::YesNo);
            if (answer != platform::Answer::Yes) return endEarly("Search aborted.", -1);
        }
        host.SetStatusText("Search: " + shown);
        host.SetStatusColour(kSearchDarkRed);
        host.RepaintStatus();
        // A word with a tag byte inside cannot match an index word, so its lookup is skipped and
        // its list left empty.
        if (tagInside(word.word)) {
            WriteLog(session, "!Field search word with a tag byte inside: " + shown);
            word.hits.clear();
        } else {
            LookupWildcardWord(session, host, word.word, word.hits, word.count, start, end);
        }
        // The count is taken from the list's size, for example 35 bytes gives 7 hits.
        word.count = static_cast<std::int64_t>(word.hits.size() / kHitEntryBytes);
        listWord(host, word);
        if (search.stopRequested) return endEarly("Search Aborted.", -1);
        if (word.count == 0) return endEarly("0 hits.", 0);
    }

    // Exact words take their count from LookupExactWord, and a zero count does not end the search
    // here.
    for (SearchWord& word : exact) {
        host.SetStatusText("Search: " + withoutTag(word.word));
        host.SetStatusColour(kSearchDarkRed);
        host.RepaintStatus();
        if (tagInside(word.word)) {
            WriteLog(session, "!Field search word with a tag byte inside: " + withoutTag(word.word));
            word.hits.clear();
            word.count = 0;
        } else {
            LookupExactWord(session, word.word, word.hits, word.count, start, end);
        }
        listWord(host, word);
        if (search.stopRequested) return endEarly("Search Aborted.", -1);
    }

    std::vector<SearchWord> words = std::move(exact);
    for (SearchWord& word : wildcard) words.push_back(std::move(word));
    // Fewest hits first; equal counts keep their order.
    std::stable_sort(words.begin(), words.end(),
                     [](const SearchWord& a, const SearchWord& b) { return a.count < b.count; });

    std::int64_t result = 0;
    // No words at all, when searchWords dropped every one, leaves result 0 and the "0 hits."
    // status.
    if (words.size() == 1) {
        result = singleWord(session, host, grid, words.front());
    } else if (words.size() > 1) {
        result = chain(session, host, grid, words);
    }

    if (result == 0) {
        host.SetStatusText("0 hits.");
        host.SetStatusColour(kSearchGreen);
        host.RepaintStatus();
    } else if (result < 0) {
        host.ClearProgress();
        host.SetStatusText("Search aborted.");
        host.SetStatusColour(kSearchGreen);
        host.RepaintStatus();
    }
    host.ShowSearchButton(true);
    host.ClearProgress();
    return result;
}

void AddHitRow(Session& session, SearchHost& host, HitGrid& grid, std::string_view bytes, std::uint64_t offset)
{
    if (bytes.empty()) {
        WriteLog(session, "!Field search hit past the end of the data file:" +
                              countText(static_cast<std::int64_t>(offset)));
        return;
    }
    LookupState& lookup = session.lookup;
    // Set before parsing, as ReadHitRecord does, because hit records are always read scrambled.
    lookup.ScrambledData = true;
    // CleanHitRecord wants the 1-based position of the record's first byte, hence offset + 1.
    std::string text = CleanHitRecord(bytes, offset + 1);
    // ParseRecord gets a copy, so the row's last cell keeps the cleaned text as it was.
    std::string parsed = text;
    ParseRecord(parsed, lookup.fields);
    const Fields& fields = lookup.fields;
    // CurrentCall and CountryName stay set to the last row's values after the search.
    lookup.CurrentCall = fields[FieldCallsign];
    lookup.CountryName = LookupCountry(session, lookup.CurrentCall);

    // Trimming drops the joining blank when either name is empty.
    std::string name = fields[FieldFirstName] + " " + fields[FieldLastName];
    grid.AddRow(HitRowCells{
        fields[FieldCallsign],
        fields[FieldClass],
        std::string(platform::TrimBlanks(name)),
        fields[FieldAddress],
        fields[FieldCity],
        fields[FieldState],
        std::string(platform::TrimBlanks(fields[FieldZip])),
        lookup.CountryName,
        std::move(text),
    });
    host.RowAdded(grid.Rows() - 1);
}

SearchCommandResult SearchCommand(Session& session, SearchHost& host, HitGrid& grid, const SearchInputs& inputs)
{
    // Only the Search button starts a search, and it is hidden while one runs.
    if (session.fieldSearch.running) return {SearchStart::Busy, -1};
    platform::Prompts& prompts = session.services.prompts;
    // A non-empty callsign must hold * or ?; an empty one passes on to the other fields.
    const std::string_view call = platform::TrimBlanks(inputs.InputCallsign);
    if (!call.empty() && call.find_first_of("*?") == std::string_view::npos) {
        prompts.Message(
            "Your callsign search must contain * or ?.  '*' can represent one or more characters, so if you search "
            "for N1B* you'll get N1BA, N1BB, etc.  A '?' represents one character, so if you search for N?BQZ "
            "you'll get N1BQZ, N2BQZ, etc.  View the Help file in the Help menu for full details.");
        return {SearchStart::CallsignNeedsWildcard, 0};
    }
    const std::string query = BuildSearch(inputs);
    if (query.empty()) {
        prompts.Message("You did not enter anything to search for.");
        return {SearchStart::NothingEntered, 0};
    }
    // The grid is emptied here because RunFieldSearch only appends rows.
    grid.Clear();
    return {SearchStart::Ran, RunFieldSearch(session, host, grid, query)};
}

}  // namespace wexonda
