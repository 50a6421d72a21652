// The field search on synthetic records (a million, or as many as
// --records=N asks): (a) a query's words to its complete offset list,
// against SQLite FTS5 over the same index keys, and (b) RunFieldSearch to
// the finished hit list. Both sides must give the same offsets; the run
// fails when they differ or a target is missed: (a) within 1.3 times FTS5's
// median on every query, (b) K* under one second.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench/bench_support.h"
#include "platform/coarse_clock.h"
#include "platform/file_io.h"
#include "tools/mkdb/database_writer.h"
#include "tools/mkdb/field_search_writer.h"
#include "tools/mkdb/synthetic.h"
#include "wexonda/fieldsearch/field_search.h"
#include "wexonda/fieldsearch/field_search_files.h"
#include "wexonda/fieldsearch/hit_grid.h"
#include "wexonda/fieldsearch/hit_merges.h"
#include "wexonda/fieldsearch/search_host.h"
#include "wexonda/fieldsearch/word_lookup.h"
#include "wexonda/base/scramble.h"
#include "wexonda/state/fields.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kName = "bench_field_search";
constexpr std::size_t kDefaultRecords = 1000000;
// Our median for a query may be at most this multiple of FTS5's median for the same query; with
// FTS5 at 10 ms, ours may take up to 13 ms.
constexpr double kTargetRatio = 1.3;
// Set by main from --records= before TheWorld first runs; TheWorld reads it only once, so the data
// folder, the records and the queries all follow the value in force at that first call.
std::size_t gRecords = kDefaultRecords;

// The data folder's name: "fieldsearch-1m" for a million records.
std::string DataFolder(std::size_t records)
{
    // Whole millions get an "m" suffix: 4,000,000 gives "fieldsearch-4m", while 1,500,000 gives
    // "fieldsearch-1500000". Each record count needs its own folder because a folder's generated
    // files are reused by later runs.
    if (records % 1000000 == 0) return "fieldsearch-" + std::to_string(records / 1000000) + "m";
    return "fieldsearch-" + std::to_string(records);
}
// The byte that begins each record in the data after ScrambleBytes; ReadRecords splits the data at
// it, and each record keeps it as its first byte.
constexpr char kRecordStart = static_cast<char>(181);

std::string Tagged(std::string_view word, int tag)
{
    // An index key is the word followed by one byte that holds the field's tag, the shape that
    // Token later takes apart.
    return std::string(word) + static_cast<char>(tag);
}

// One query: its words (each ending in its tag) and the same as FTS5 sees it.
struct Query {
    std::string name;
    std::vector<std::string> words;
    std::string match;  // MATCH expression; empty: vocabGlob's terms OR-ed
    // Used only when match is empty: Run expands this GLOB over FTS5's vocabulary and ORs the
    // quoted terms, because a leading wildcard such as *SON cannot be written as an FTS5 prefix
    // query.
    std::string vocabGlob;
};

// FTS5's token for an index key: "t", the tag's number, the word (the ascii
// tokenizer folds the case).
std::string Token(std::string_view key)
{
    // The last byte is read as unsigned, so a tag above 127 keeps its number instead of turning
    // negative; the key must not be empty.
    const int tag = static_cast<unsigned char>(key.back());
    // A key "SMITH" with tag byte 7 becomes "t7SMITH"; the tokenizer folds this to lower case, so
    // any MATCH term that is built from a key goes through Lower.
    return "t" + std::to_string(tag) + std::string(key.substr(0, key.size() - 1));
}

std::string Lower(std::string text)
{
    for (char& c : text) {
        // Folds only ASCII A-Z, as FTS5's ascii tokenizer does, so a term built here matches the
        // form of the token that the index holds.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Reads the clock the field-search window reads: a scan asks it at every
// index entry.
class SilentHost final : public wexonda::SearchHost {
public:
    // The wildcard scan asks for the time at every index entry, so this reads the coarse clock
    // rather than a precise one.
    std::int64_t NowMilliseconds() const override { return platform::CoarseMilliseconds(); }
};

class YesPrompts final : public platform::Prompts {
public:
    void Message(std::string_view, std::string_view, platform::Icon) override {}
    platform::Answer Ask(std::string_view, platform::Buttons buttons, std::string_view, platform::Icon) override
    {
        // Yes to yes/no questions and Ok to any other set of buttons; no message is shown and
        // every input request is declined, so no dialog can stop the run.
        return buttons == platform::Buttons::YesNo ? platform::Answer::Yes : platform::Answer::Ok;
    }
    std::optional<std::string> Input(std::string_view, std::string_view, std::string_view, bool) override
    {
        return std::nullopt;
    }
};

// The records of the data file with their offsets, read back as the field
// search sees them.
struct Records {
    // offsets[i] is the byte position of records[i] in the plain data; FTS5 stores it as the
    // rowid, and our hit lists are compared against it.
    std::vector<std::uint32_t> offsets;
    std::vector<std::string> records;  // with their leading 181
};

Records ReadRecords(const fs::path& dataFile)
{
    // Reads at most 2 GiB (1 << 31 bytes); if the file cannot be read, the run ends.
    platform::FileRead read = platform::ReadWholeFile(dataFile, std::size_t{1} << 31);
    if (!read) bench::Fail(kName, "cannot read " + dataFile.string());
    std::string plain(read.Bytes());
    // The copy goes through ScrambleBytes in place before the split, so the split and the FTS5
    // keys both work on its output.
    wexonda::ScrambleBytes(plain.data(), plain.size(), 1);
    Records out;
    std::size_t start = plain.find(kRecordStart);
    while (start != std::string::npos) {
        const std::size_t next = plain.find(kRecordStart, start + 1);
        out.offsets.push_back(static_cast<std::uint32_t>(start));
        // A record runs from one start byte to the next, and the last one runs to the end of the
        // data. Starts at 0, 120 and 250 in 300 bytes give records of 120, 130 and 50 bytes. Bytes
        // before the first start byte belong to no record.
        out.records.push_back(plain.substr(start, (next == std::string::npos ? plain.size() : next) - start));
        start = next;
    }
    return out;
}

class Fts {
public:
    ~Fts()
    {
        // Both statements are finalized before the connection is closed; these calls accept null,
        // so a Fts that was never built is destroyed without error.
        sqlite3_finalize(vocab_);
        sqlite3_finalize(query_);
        sqlite3_close(db_);
    }

    void Build(const Records& data)
    {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK) bench::Fail(kName, "cannot open SQLite");
        // Stops SQLite from using helper threads, so FTS5 runs on one thread as our lookup does.
        exec("PRAGMA threads=0");
        // The table is contentless, keeps no positions and no column sizes, so it answers only
        // which rowids hold a token, just as our lists do. The tokenizer keeps '-' inside a token,
        // so a hyphenated word stays one token.
        exec("CREATE VIRTUAL TABLE keys USING fts5(k, content='', detail=none, columnsize=0, "
             "tokenize=\"ascii tokenchars '-'\")");
        // Lists each distinct term once, for Run's wildcard expansion.
        exec("CREATE VIRTUAL TABLE vocab USING fts5vocab(keys, 'row')");
        // All the inserts share one transaction; without it, each insert would commit on its own.
        exec("BEGIN");
        sqlite3_stmt* insert = nullptr;
        prepare("INSERT INTO keys(rowid, k) VALUES (?1, ?2)", &insert);
        std::string text;
        for (std::size_t i = 0; i < data.records.size(); ++i) {
            text.clear();
            // A record's keys become one row of space-separated tokens whose rowid is the record's
            // offset, so a MATCH yields offsets directly.
            for (const std::string& key : mkdb::FieldSearchKeys(data.records[i])) text.append(Token(key)).push_back(' ');
            sqlite3_bind_int64(insert, 1, data.offsets[i]);
            // SQLITE_STATIC is enough because text is not touched until after step and reset have
            // finished with it.
            sqlite3_bind_text(insert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE) bench::Fail(kName, sqlite3_errmsg(db_));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        exec("COMMIT");
        // Merges the index's segments into one before any query, so no query pays for unmerged
        // segments.
        exec("INSERT INTO keys(keys) VALUES ('optimize')");
        prepare("SELECT rowid FROM keys WHERE keys MATCH ?1", &query_);
        prepare("SELECT term FROM vocab WHERE term GLOB ?1", &vocab_);
    }

    std::vector<std::uint32_t> Run(const Query& query)
    {
        std::string match = query.match;
        if (match.empty()) {
            sqlite3_bind_text(vocab_, 1, query.vocabGlob.data(), static_cast<int>(query.vocabGlob.size()),
                              SQLITE_STATIC);
            // This expansion runs on every call, so it counts in FTS5's timed cost for the
            // wildcard query.
            while (sqlite3_step(vocab_) == SQLITE_ROW) {
                if (!match.empty()) match += " OR ";
                match += "\"" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(vocab_, 0))) + "\"";
            }
            sqlite3_reset(vocab_);
        }
        std::vector<std::uint32_t> rows;
        sqlite3_bind_text(query_, 1, match.data(), static_cast<int>(match.size()), SQLITE_STATIC);
        int step = 0;
        // FTS5 returns rows in ascending rowid order, that is, ascending offsets; OurQuery
        // compares the two lists element by element, so the order of our list matters too.
        while ((step = sqlite3_step(query_)) == SQLITE_ROW) {
            rows.push_back(static_cast<std::uint32_t>(sqlite3_column_int64(query_, 0)));
        }
        // Any result other than SQLITE_DONE, such as a malformed MATCH expression, ends the run.
        if (step != SQLITE_DONE) bench::Fail(kName, std::string("FTS5 query failed: ") + sqlite3_errmsg(db_));
        // Resetting the statement lets the next call bind the parameter again; the bound text must
        // stay alive until this point.
        sqlite3_reset(query_);
        return rows;
    }

private:
    void exec(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) bench::Fail(kName, sqlite3_errmsg(db_));
    }
    void prepare(const char* sql, sqlite3_stmt** statement)
    {
        if (sqlite3_prepare_v2(db_, sql, -1, statement, nullptr) != SQLITE_OK) {
            bench::Fail(kName, sqlite3_errmsg(db_));
        }
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* query_ = nullptr;
    sqlite3_stmt* vocab_ = nullptr;
};

// Everything the benchmarks share, built once.
struct World {
    fs::path root;
    Records data;
    Fts fts;
    std::vector<Query> queries;
    wexonda::DiscardLogSink log;
    YesPrompts prompts;
    bench::NoOpener opener;
    // These members are created only after the data root is known, since the drive map is built
    // from it and the session refers to them.
    std::unique_ptr<platform::DriveMap> drives;
    std::unique_ptr<bench::FailingExit> exit;
    std::unique_ptr<wexonda::Session> session;
    SilentHost host;
    // A single grid is shared by every benchmark; Search clears it before each run.
    wexonda::HitGrid grid;
    std::map<std::string, double> medians;  // benchmark name -> median seconds
};

World& TheWorld()
{
    // Built on the first call and never freed, so it is still there for main's checks after
    // Shutdown. main calls this only after --records= has set gRecords.
    static World* world = [] {
        auto* w = new World;
        w->root = bench::DataRoot() / DataFolder(gRecords);
        const fs::path ham0 = w->root / "D" / "ham0";
        // Generation is skipped when wxi.dat exists, so a folder from an earlier run with the same
        // count is reused; a failed write removes the whole folder.
        if (!fs::exists(ham0 / "wxi.dat")) {
            std::fprintf(stderr, "%s: writing %zu records and their field-search files\n", kName.data(), gRecords);
            fs::create_directories(ham0);
            std::string error;
            if (!mkdb::WriteDatabase(ham0, mkdb::SyntheticRecords(gRecords, 1), mkdb::DatabaseOptions{}, &error) ||
                !mkdb::WriteFieldSearch(ham0, &error)) {
                fs::remove_all(w->root);
                bench::Fail(kName, error);
            }
        }
        fs::create_directories(w->root / "work");
        w->data = ReadRecords(ham0 / "wexonda.dat");

        // The queries from the keys' counts.
        std::unordered_map<std::string, std::uint32_t> counts;
        // Counts how many records hold each key, across all records; the queries are picked from
        // these counts.
        for (const std::string& record : w->data.records) {
            for (const std::string& key : mkdb::FieldSearchKeys(record)) ++counts[key];
        }
        std::string rare;
        std::string commonName;
        std::string commonState;
        std::string commonInterest;
        auto better = [&](std::string& best, const std::string& key, bool more) {
            if (best.empty()) return true;
            const std::uint32_t a = counts[key];
            const std::uint32_t b = counts[best];
            // With more set, the higher count wins and a tie goes to the smaller key; without it,
            // only the smaller key wins. This keeps the picks independent of the hash map's order:
            // A(40) beats B(40), and B(41) beats A(40).
            return more ? (a > b || (a == b && key < best)) : key < best;
        };
        for (const auto& [key, count] : counts) {
            const int tag = static_cast<unsigned char>(key.back());
            // The rare query is the smallest last-name key that occurs in exactly two records.
            if (tag == wexonda::FieldLastName && count == 2 && better(rare, key, false)) rare = key;
            if (tag == wexonda::FieldLastName && better(commonName, key, true)) commonName = key;
            if (tag == wexonda::FieldState && better(commonState, key, true)) commonState = key;
            if (tag == wexonda::FieldInterests && better(commonInterest, key, true)) commonInterest = key;
        }
        if (rare.empty() || commonName.empty() || commonState.empty() || commonInterest.empty()) {
            bench::Fail(kName, "the synthetic records lack a rare name, a state or an interest");
        }
        // A quoted term in the lower-case form Token produces; "AND" joins two of them for the
        // two-word query.
        auto exact = [](const std::string& key) { return "\"" + Lower(Token(key)) + "\""; };
        // The callsign MATCH strings are written by hand in Token's form with a prefix star; if a
        // tag's number changes, they stop matching our offsets and OurQuery ends the run. A
        // benchmark's q is its index in this list.
        w->queries = {
            {"rare_last_name", {rare}, exact(rare), ""},
            {"common_state", {commonState}, exact(commonState), ""},
            {"last_name_and_state", {commonName, commonState}, exact(commonName) + " AND " + exact(commonState), ""},
            {"callsign_N1B*", {Tagged("N1B*", wexonda::FieldCallsign)}, "\"t181n1b\" *", ""},
            {"callsign_K*", {Tagged("K*", wexonda::FieldCallsign)}, "\"t181k\" *", ""},
            {"name_*SON", {Tagged("*SON", wexonda::FieldLastName)}, "", "t186*son"},
            {"interest_code", {commonInterest}, exact(commonInterest), ""},
        };

        std::fprintf(stderr, "%s: building the FTS5 index\n", kName.data());
        w->fts.Build(w->data);

        // Drive D maps to the folder that holds ham0, with the work folder alongside.
        w->drives = std::make_unique<platform::DriveMap>("D=" + (w->root / "D").string(), w->root / "work");
        w->exit = std::make_unique<bench::FailingExit>(kName, "the database could not be opened");
        w->session = std::make_unique<wexonda::Session>(
            wexonda::Services{*w->drives, w->prompts, w->opener, *w->exit, w->log});
        w->session->settings.InputCDROM = "D:";
        w->session->lookup.DatabaseDrive = "D:";
        return w;
    }();
    return *world;
}

// (a) for our files: each word looked up, the lists intersected in order of
// their counts, without the hit limit's rows.
std::vector<std::uint32_t> OurOffsets(World& w, const Query& query)
{
    wexonda::Session& session = *w.session;
    struct Word {
        std::string hits;
        std::int64_t count = 0;
    };
    std::vector<Word> words;
    for (const std::string& text : query.words) {
        Word word;
        std::uint64_t start = 0;
        std::uint64_t end = 0;
        // Any of *, ?, [ or # makes the word a wildcard; its count is then taken from the length
        // of the returned list, at kHitEntryBytes per entry.
        if (text.find_first_of("*?[#") != std::string::npos) {
            wexonda::LookupWildcardWord(session, w.host, text, word.hits, word.count, start, end);
            word.count = static_cast<std::int64_t>(word.hits.size() / wexonda::kHitEntryBytes);
        } else {
            wexonda::LookupExactWord(session, text, word.hits, word.count, start, end);
        }
        words.push_back(std::move(word));
    }
    // Shortest list first, with ties in query order, so each intersection starts from the smallest
    // list.
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.count < b.count; });
    wexonda::MergeRun run{session, w.host, w.grid, 0};
    for (std::size_t i = 1; i < words.size(); ++i) {
        // Each pass intersects the previous list into the next one, and the loop stops at the
        // first result of 0 or less. With a single word no intersection runs.
        if (wexonda::IntersectHitLists(run, words[i - 1].hits, words[i].hits, words[i].count, false) <= 0) break;
    }
    const std::string& list = words.back().hits;
    std::vector<std::uint32_t> offsets;
    offsets.reserve(list.size() / wexonda::kHitEntryBytes);
    // Only each entry's first 4 bytes are used, as the offset; the rest of the entry is skipped,
    // and a trailing partial entry is ignored.
    for (std::size_t i = 0; i + wexonda::kHitEntryBytes <= list.size(); i += wexonda::kHitEntryBytes) {
        offsets.push_back(wexonda::BytesToLong(std::string_view(list).substr(i, 4)));
    }
    return offsets;
}

template <typename Op>
void Timed(benchmark::State& state, const std::string& name, Op&& op)
{
    std::vector<double> seconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        op();
        const auto end = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(end - start).count();
        // Manual time: only op is counted, not the loop's own bookkeeping.
        state.SetIterationTime(s);
        seconds.push_back(s);
    }
    std::sort(seconds.begin(), seconds.end());
    // The upper median: with 20 times it is the 11th smallest, at index 10.
    const double median = seconds.empty() ? 0 : seconds[seconds.size() / 2];
    // Stored by name for main's checks after all benchmarks have run.
    TheWorld().medians[name] = median;
    state.counters["median_ms"] = median * 1000;
}

void OurQuery(benchmark::State& state, std::size_t q)
{
    World& w = TheWorld();
    const Query& query = w.queries[q];
    // The files are opened for each benchmark and closed at its end, so runs of different queries
    // do not share open files.
    if (!wexonda::OpenFieldSearchFiles(*w.session)) bench::Fail(kName, "cannot open the field-search files");
    // The first call warms the files and is checked against FTS5 before timing starts; any
    // difference in count or order ends the run.
    const std::vector<std::uint32_t> ours = OurOffsets(w, query);  // warm
    const std::vector<std::uint32_t> theirs = w.fts.Run(query);
    if (ours != theirs) {
        bench::Fail(kName, query.name + ": " + std::to_string(ours.size()) + " offsets, FTS5 " +
                               std::to_string(theirs.size()) + ", or they differ");
    }
    state.counters["hits"] = static_cast<double>(ours.size());
    Timed(state, "a/" + query.name, [&] { benchmark::DoNotOptimize(OurOffsets(w, query)); });
    wexonda::CloseFieldSearchFiles(*w.session);
}

void FtsQuery(benchmark::State& state, std::size_t q)
{
    World& w = TheWorld();
    const Query& query = w.queries[q];
    // An untimed call warms the statements and SQLite's caches.
    w.fts.Run(query);  // warm
    Timed(state, "fts/" + query.name, [&] { benchmark::DoNotOptimize(w.fts.Run(query)); });
}

void Search(benchmark::State& state, std::size_t q)
{
    World& w = TheWorld();
    const Query& query = w.queries[q];
    std::string text;
    // The words are joined with ", " into a single search text; two words A and B give "A, B".
    for (const std::string& word : query.words) text += (text.empty() ? "" : ", ") + word;
    Timed(state, "b/" + query.name, [&] {
        // The grid is emptied first, so rows do not pile up across iterations.
        w.grid.Clear();
        benchmark::DoNotOptimize(wexonda::RunFieldSearch(*w.session, w.host, w.grid, text));
    });
    state.counters["rows"] = w.grid.Rows() - 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // --records=N, taken out before the benchmark library sees the flags.
    constexpr std::string_view kRecordsFlag = "--records=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // argv is compacted in place, dropping each --records= argument; kept starts at 1 so the
        // program name stays.
        if (arg.substr(0, kRecordsFlag.size()) != kRecordsFlag) {
            argv[kept++] = argv[i];
            continue;
        }
        const std::string digits(arg.substr(kRecordsFlag.size()));
        char* end = nullptr;
        const unsigned long long n = std::strtoull(digits.c_str(), &end, 10);
        // Only digits from 1000 to 20000000 are accepted; "--records=500" and "--records=2m" both
        // end the run.
        if (digits.empty() || *end != '\0' || n < 1000 || n > 20000000) {
            bench::Fail(kName, "--records= takes a number of records from 1000 to 20000000");
        }
        gRecords = static_cast<std::size_t>(n);
    }
    argc = kept;
    // Keeps the null after the last argument that argv normally ends with.
    argv[argc] = nullptr;
    benchmark::Initialize(&argc, argv);
    // The world is built before registering, because the benchmark names come from the queries;
    // any data generation therefore happens before the first benchmark.
    World& w = TheWorld();
    for (std::size_t q = 0; q < w.queries.size(); ++q) {
        const std::string& name = w.queries[q].name;
        // The two sides of (a) run one after the other for each query, 20 timed iterations each.
        benchmark::RegisterBenchmark(("a/" + name).c_str(), OurQuery, q)->UseManualTime()->Iterations(20)->Unit(
            benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("fts/" + name).c_str(), FtsQuery, q)->UseManualTime()->Iterations(20)->Unit(
            benchmark::kMillisecond);
    }
    for (std::size_t q = 0; q < w.queries.size(); ++q) {
        benchmark::RegisterBenchmark(("b/" + w.queries[q].name).c_str(), Search, q)
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    int missed = 0;
    for (const Query& query : w.queries) {
        const auto ours = w.medians.find("a/" + query.name);
        const auto theirs = w.medians.find("fts/" + query.name);
        // A query that a filter left out has no median on one side and is skipped.
        if (ours == w.medians.end() || theirs == w.medians.end()) continue;
        std::fprintf(stderr, "%s: %zu records: %s %.3f ms, FTS5 %.3f ms (%.2fx)\n", kName.data(), gRecords,
                     query.name.c_str(), ours->second * 1000, theirs->second * 1000, ours->second / theirs->second);
        if (ours->second > kTargetRatio * theirs->second) {
            std::fprintf(stderr, "%s: target missed: %s takes %.3f ms, FTS5 %.3f ms\n", kName.data(),
                         query.name.c_str(), ours->second * 1000, theirs->second * 1000);
            ++missed;
        }
    }
    // The (b) target applies only to K*: its median must stay under one second.
    const auto k = w.medians.find("b/callsign_K*");
    if (k != w.medians.end() && k->second >= 1.0) {
        std::fprintf(stderr, "%s: target missed: RunFieldSearch K* takes %.3f s\n", kName.data(), k->second);
        ++missed;
    }
    return missed == 0 ? 0 : 1;
}
