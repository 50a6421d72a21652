// Index search plus record read on a generated 1,000,000-record scrambled
// database, warm cache: time per lookup, with its median and 99th percentile;
// beside it, in the same run, the same records in an in-memory SQLite table
// keyed by callsign, fetched with a prepared point query.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "platform/file_io.h"
#include "tools/mkdb/database_writer.h"
#include "tools/mkdb/synthetic.h"
#include "wexonda/lookup/database_files.h"
#include "wexonda/lookup/log.h"
#include "wexonda/state/session.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRecords = 1000000;
constexpr std::uint64_t kSeed = 1;
constexpr std::size_t kLookupCalls = 100000;

constexpr std::string_view kName = "bench_lookup_index";

std::string FingerprintOf(const std::vector<std::string>& records)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const std::string& record : records) {
        for (char c : record) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001b3ULL;
        }
    }
    return std::to_string(records.size()) + " " + std::to_string(hash) + "\n";
}

// Builds the database once; later runs reuse it while the generator yields
// the same records.
bool EnsureDatabase(const fs::path& root, const std::vector<std::string>& records, std::string* error)
{
    fs::path ham0 = root / "ham0";
    fs::path stamp = root / "records.stamp";
    std::string fingerprint = FingerprintOf(records);
    if (fs::exists(ham0 / "wexonda.dat") && fs::exists(ham0 / "wexonda.idx") &&
        platform::ReadWholeFile(stamp).Bytes() == fingerprint) {
        return true;
    }
    std::error_code ignored;
    fs::remove(stamp, ignored);
    fs::create_directories(ham0);
    mkdb::DatabaseOptions options;
    options.scrambled = true;
    if (!mkdb::WriteDatabase(ham0, records, options, error)) return false;
    std::ofstream out(stamp, std::ios::binary | std::ios::trunc);
    out << fingerprint;
    return static_cast<bool>(out);
}

// Indexes of existing records in a fixed random order.
std::vector<std::size_t> LookupOrder(const std::vector<std::string>& records)
{
    std::vector<std::size_t> order;
    order.reserve(kLookupCalls);
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    for (std::size_t i = 0; i < kLookupCalls; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        order.push_back(static_cast<std::size_t>(state % records.size()));
    }
    return order;
}

// The records and the callsigns looked up, shared by both sides.
struct Data {
    std::vector<std::string> records;
    std::vector<std::string> calls;
    std::vector<std::string> answers;  // what each lookup of calls must give
};

// What ReadRecordAt gives for a stored record: the record from its callsign
// up to and including the 181 that starts the next one (or ends the file).
std::string ReadBackOf(const std::string& record) { return record.substr(1) + "\xB5"; }

const Data& TheData()
{
    static const Data data = [] {
        Data d;
        d.records = mkdb::SyntheticRecords(kRecords, kSeed);
        for (std::size_t i : LookupOrder(d.records)) {
            d.calls.push_back(mkdb::CallOf(d.records[i]));
            d.answers.push_back(ReadBackOf(d.records[i]));
        }
        return d;
    }();
    return data;
}

// Times find(call) over the calls in turn, one lookup an iteration, with
// the median and 99th percentile.
template <typename Find>
void TimeLookups(benchmark::State& state, const std::vector<std::string>& calls, Find&& find)
{
    bench::IterationTimes times;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& call = calls[next];
        next = next + 1 == calls.size() ? 0 : next + 1;
        auto start = std::chrono::steady_clock::now();
        std::string record = find(call);
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(record);
        times.Add(state, static_cast<std::uint64_t>(
                             std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()));
    }
    times.Report(state);
    state.SetItemsProcessed(state.iterations());
}

void BM_SearchIndexAndReadRecord(benchmark::State& state)
{
    fs::path root = bench::DataRoot() / "lookup-1m";
    const Data& data = TheData();
    std::string error;
    if (!EnsureDatabase(root, data.records, &error)) {
        state.SkipWithError(("cannot build the database: " + error).c_str());
        return;
    }
    const std::vector<std::string>& calls = data.calls;

    fs::create_directories(root / "work");
    wexonda::DiscardLogSink log;
    bench::BenchSession owned(kName, "the database could not be opened", "D=" + root.string(), root / "work", log);
    wexonda::Session& session = *owned;
    session.lookup.DatabaseDrive = "D:";
    wexonda::OpenFiles(session);

    // Warm-up pass: every lookup once, each must find its record.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        std::int64_t position = wexonda::SearchIndex(session, calls[i]);
        if (position <= 0 || wexonda::ReadRecordAt(session, position, calls[i]) != data.answers[i]) {
            state.SkipWithError(("lookup failed for " + calls[i]).c_str());
            return;
        }
    }

    TimeLookups(state, calls, [&session](const std::string& call) {
        return wexonda::ReadRecordAt(session, wexonda::SearchIndex(session, call), call);
    });
}

// An in-memory SQLite database holding the records in a WITHOUT ROWID table
// keyed by callsign, and the prepared point query.
class SqliteRecords {
public:
    ~SqliteRecords()
    {
        sqlite3_finalize(query_);
        sqlite3_close(db_);
    }

    // Empty on success, else what failed.
    std::string Build(const std::vector<std::string>& records)
    {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK) return "cannot open an in-memory database";
        if (!Exec("CREATE TABLE records (call TEXT PRIMARY KEY, record BLOB NOT NULL) WITHOUT ROWID") ||
            !Exec("BEGIN")) {
            return sqlite3_errmsg(db_);
        }
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO records VALUES (?1, ?2)", -1, &insert, nullptr) !=
            SQLITE_OK) {
            return sqlite3_errmsg(db_);
        }
        for (const std::string& record : records) {
            const std::string call = mkdb::CallOf(record);
            const std::string stored = ReadBackOf(record);
            sqlite3_bind_text(insert, 1, call.data(), static_cast<int>(call.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 2, stored.data(), static_cast<int>(stored.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE) {
                sqlite3_finalize(insert);
                return sqlite3_errmsg(db_);
            }
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        if (!Exec("COMMIT")) return sqlite3_errmsg(db_);
        if (sqlite3_prepare_v2(db_, "SELECT record FROM records WHERE call = ?1", -1, &query_, nullptr) != SQLITE_OK) {
            return sqlite3_errmsg(db_);
        }
        return {};
    }

    // The record of call, "" when there is none.
    std::string Find(const std::string& call)
    {
        std::string record;
        sqlite3_bind_text(query_, 1, call.data(), static_cast<int>(call.size()), SQLITE_STATIC);
        if (sqlite3_step(query_) == SQLITE_ROW) {
            const void* bytes = sqlite3_column_blob(query_, 0);
            const int size = sqlite3_column_bytes(query_, 0);
            if (bytes != nullptr && size > 0) record.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
        }
        sqlite3_reset(query_);
        return record;
    }

private:
    bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* query_ = nullptr;
};

void BM_SqlitePointQuery(benchmark::State& state)
{
    const Data& data = TheData();
    SqliteRecords sqlite;
    std::string error = sqlite.Build(data.records);
    if (!error.empty()) {
        state.SkipWithError(("cannot build the SQLite table: " + error).c_str());
        return;
    }
    const std::vector<std::string>& calls = data.calls;

    // Warm-up pass: the same answers as the index search and record read.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (sqlite.Find(calls[i]) != data.answers[i]) {
            state.SkipWithError(("SQLite lookup failed for " + calls[i]).c_str());
            return;
        }
    }

    TimeLookups(state, calls, [&sqlite](const std::string& call) { return sqlite.Find(call); });
}

BENCHMARK(BM_SearchIndexAndReadRecord)->Iterations(200000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqlitePointQuery)->Iterations(200000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
