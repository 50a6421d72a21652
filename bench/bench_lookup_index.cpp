// Index search plus record read on generated scrambled databases of 100 k,
// 1 M and 4 M records (--records=N,... picks others), warm cache: time per
// lookup of existing and of missing callsigns, with the median and 99th
// percentile. Beside it, in the same run and on the same records, the two
// SQLite anchors with a prepared point query on a WITHOUT ROWID table keyed
// by callsign: the table in memory, and the table in a file as a program
// would keep it (256 MiB page cache, 1 GiB memory map, autocommit), warm.
// The index benchmark also reports the index's size and how far loading its
// image raised the process's peak memory. Then LookupCall, which opens the
// database at every lookup, on the database dated a day in the past and on
// a copy dated a day ahead of the clock: both must find the index image
// kept from the lookup before.
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "platform/file_io.h"
#include "tools/mkdb/database_writer.h"
#include "tools/mkdb/synthetic.h"
#include "wexonda/lookup/database_files.h"
#include "wexonda/base/log.h"
#include "wexonda/lookup/lookup.h"
#include "wexonda/lookup/record.h"
#include "wexonda/state/session.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kDefaultRecordCounts[] = {100000, 1000000, 4000000};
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

// What ReadRecordAt gives for a stored record: the record from its callsign
// up to and including the 181 that starts the next one (or ends the file).
std::string ReadBackOf(const std::string& record) { return record.substr(1) + "\xB5"; }

// Indexes of existing records in a fixed random order.
std::vector<std::size_t> LookupOrder(std::size_t records)
{
    std::vector<std::size_t> order;
    order.reserve(kLookupCalls);
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    for (std::size_t i = 0; i < kLookupCalls; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        order.push_back(static_cast<std::size_t>(state % records));
    }
    return order;
}

// The records in a SQLite table, in memory or in a file, and the prepared
// point query.
class SqliteRecords {
public:
    ~SqliteRecords()
    {
        sqlite3_finalize(query_);
        sqlite3_close(db_);
    }

    // The table in memory. Empty on success, else what failed.
    std::string BuildInMemory(const std::vector<std::string>& records)
    {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK) return "cannot open an in-memory database";
        std::string error = Fill(records);
        return error.empty() ? Prepare() : error;
    }

    // The table in file, built when the stamp beside it does not name these
    // records, then opened as a program would keep it. Empty on success.
    std::string OpenFile(const fs::path& file, const std::vector<std::string>& records, const std::string& fingerprint)
    {
        const fs::path stamp = file.string() + ".stamp";
        if (!fs::exists(file) || platform::ReadWholeFile(stamp).Bytes() != fingerprint) {
            std::error_code ignored;
            fs::remove(stamp, ignored);
            fs::remove(file, ignored);
            if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) return "cannot create " + file.string();
            std::string error = Fill(records);
            sqlite3_close(db_);
            db_ = nullptr;
            if (!error.empty()) return error;
            std::ofstream out(stamp, std::ios::binary | std::ios::trunc);
            out << fingerprint;
            if (!out) return "cannot write " + stamp.string();
        }
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            return "cannot open " + file.string();
        }
        if (!Exec("PRAGMA cache_size=-262144") || !Exec("PRAGMA mmap_size=1073741824")) return sqlite3_errmsg(db_);
        return Prepare();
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
    std::string Fill(const std::vector<std::string>& records)
    {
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
        return {};
    }

    std::string Prepare()
    {
        if (sqlite3_prepare_v2(db_, "SELECT record FROM records WHERE call = ?1", -1, &query_, nullptr) != SQLITE_OK) {
            return sqlite3_errmsg(db_);
        }
        return {};
    }

    bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* query_ = nullptr;
};

// One record count's data: our database and the SQLite tables on the same
// records, the callsigns looked up and what each lookup must give. Only one
// count's is held at a time.
struct Data {
    std::size_t count = 0;
    fs::path root;
    std::vector<std::string> calls;
    std::vector<std::string> answers;
    std::vector<std::string> missing;  // callsigns no record has
    SqliteRecords inMemory;
    SqliteRecords inFile;
    std::string error;  // why the data could not be built
};

// Builds our database once; later runs reuse it while the generator yields
// the same records.
bool EnsureDatabase(const fs::path& root, const std::vector<std::string>& records, const std::string& fingerprint,
                    std::string* error)
{
    fs::path ham0 = root / "ham0";
    fs::path stamp = root / "records.stamp";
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
    // Dated in the past, as on a CD: its index image is kept from the first
    // opening on.
    for (const char* file : {"wexonda.dat", "wexonda.idx"}) {
        fs::last_write_time(ham0 / file, fs::file_time_type::clock::now() - std::chrono::hours(24));
    }
    std::ofstream out(stamp, std::ios::binary | std::ios::trunc);
    out << fingerprint;
    return static_cast<bool>(out);
}

const Data& TheData(std::size_t count)
{
    static std::unique_ptr<Data> held;
    if (held && held->count == count) return *held;
    held.reset();
    auto data = std::make_unique<Data>();
    data->count = count;
    data->root = bench::DataRoot() / ("lookup-" + std::to_string(count));
    std::vector<std::string> records = mkdb::SyntheticRecords(count, kSeed);
    for (std::size_t i : LookupOrder(records.size())) {
        data->calls.push_back(mkdb::CallOf(records[i]));
        data->answers.push_back(ReadBackOf(records[i]));
        // US callsigns never end in a digit: sorted right after an existing
        // one, so the whole window is searched.
        data->missing.push_back(data->calls.back() + "9");
    }
    const std::string fingerprint = FingerprintOf(records);
    std::string error;
    if (!EnsureDatabase(data->root, records, fingerprint, &error)) {
        data->error = "cannot build the database: " + error;
    } else if (error = data->inMemory.BuildInMemory(records); !error.empty()) {
        data->error = "cannot build the in-memory SQLite table: " + error;
    } else if (error = data->inFile.OpenFile(data->root / "records.sqlite", records, fingerprint); !error.empty()) {
        data->error = "cannot build the SQLite file: " + error;
    }
    held = std::move(data);
    return *held;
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

// Checks every answer once (the warm-up pass), then times the lookups of
// existing callsigns, or of missing ones when missing.
template <typename Find>
void CheckAndTime(benchmark::State& state, const Data& data, bool missing, Find&& find)
{
    const std::vector<std::string>& calls = missing ? data.missing : data.calls;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const std::string got = find(calls[i]);
        if (got != (missing ? std::string() : data.answers[i])) {
            state.SkipWithError(("wrong answer for " + calls[i]).c_str());
            return;
        }
    }
    TimeLookups(state, calls, find);
}

// The peak resident memory is set back to the current one, so that the next
// reading of VmHWM is the peak since.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A field of /proc/self/status in kB, -1 when unknown.
long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    }
    return -1;
}

void BM_SearchIndexAndReadRecord(benchmark::State& state, std::size_t count, bool missing)
{
    const Data& data = TheData(count);
    if (!data.error.empty()) {
        state.SkipWithError(data.error.c_str());
        return;
    }
    fs::create_directories(data.root / "work");
    wexonda::DiscardLogSink log;
    bench::BenchSession owned(kName, "the database could not be opened", "D=" + data.root.string(), data.root / "work",
                              log);
    wexonda::Session& session = *owned;
    session.lookup.DatabaseDrive = "D:";
    // Freed memory handed back first, so that the image's pages are new ones.
    ::malloc_trim(0);
    ResetPeakMemory();
    const long before = StatusKilobytes("VmRSS:");
    wexonda::OpenFiles(session);
    // A large index is read whole after its first search has judged the disk.
    wexonda::SearchIndex(session, "A");
    const long peak = StatusKilobytes("VmHWM:");
    std::error_code ignored;
    const std::uintmax_t indexBytes = fs::file_size(data.root / "ham0" / "wexonda.idx", ignored);
    state.counters["index_MiB"] = static_cast<double>(indexBytes) / (1 << 20);
    if (before >= 0 && peak >= before) state.counters["load_peak_MiB"] = static_cast<double>(peak - before) / 1024;

    CheckAndTime(state, data, missing, [&session](const std::string& call) {
        const wexonda::IndexHit hit = wexonda::SearchIndex(session, call);
        return hit.position > 0 ? wexonda::ReadRecordAt(session, hit, call) : std::string();
    });
}

// A copy of the database in root/ahead, its files dated a day ahead of the
// clock (made anew each run, so that it stays ahead).
fs::path DatedAheadCopy(const fs::path& root)
{
    const fs::path ahead = root / "ahead";
    fs::create_directories(ahead / "ham0");
    for (const char* file : {"wexonda.dat", "wexonda.idx"}) {
        fs::copy_file(root / "ham0" / file, ahead / "ham0" / file, fs::copy_options::overwrite_existing);
        fs::last_write_time(ahead / "ham0" / file, fs::file_time_type::clock::now() + std::chrono::hours(24));
    }
    return ahead;
}

void BM_LookupCallDated(benchmark::State& state, std::size_t count, bool ahead)
{
    const Data& data = TheData(count);
    if (!data.error.empty()) {
        state.SkipWithError(data.error.c_str());
        return;
    }
    const fs::path drive = ahead ? DatedAheadCopy(data.root) : data.root;
    bench::WaitUntilSettled(kName, {drive / "ham0" / "wexonda.dat", drive / "ham0" / "wexonda.idx"});
    fs::create_directories(data.root / "work");
    wexonda::DiscardLogSink log;
    bench::BenchSession owned(kName, "the database could not be opened", "D=" + drive.string(), data.root / "work",
                              log);
    wexonda::Session& session = *owned;
    bench::StatusView view;
    session.view = &view;
    session.lookup.DatabaseDrive = "D:";
    for (std::size_t i = 0; i < 10; ++i) {
        wexonda::LookupCall(session, data.calls[i]);
        if (session.lookup.fields[wexonda::FieldCallsign] != data.calls[i]) {
            state.SkipWithError(("wrong answer for " + data.calls[i]).c_str());
            return;
        }
    }
    bench::IterationTimes times;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& call = data.calls[next];
        next = next + 1 == data.calls.size() ? 0 : next + 1;
        times.Add(state, bench::TimedNanos([&] { wexonda::LookupCall(session, call); }));
    }
    times.Report(state);
    state.SetItemsProcessed(state.iterations());
}

void BM_SqliteInMemory(benchmark::State& state, std::size_t count, bool missing)
{
    Data& data = const_cast<Data&>(TheData(count));
    if (!data.error.empty()) {
        state.SkipWithError(data.error.c_str());
        return;
    }
    CheckAndTime(state, data, missing, [&data](const std::string& call) { return data.inMemory.Find(call); });
}

void BM_SqliteFile(benchmark::State& state, std::size_t count, bool missing)
{
    Data& data = const_cast<Data&>(TheData(count));
    if (!data.error.empty()) {
        state.SkipWithError(data.error.c_str());
        return;
    }
    CheckAndTime(state, data, missing, [&data](const std::string& call) { return data.inFile.Find(call); });
}

}  // namespace

int main(int argc, char** argv)
{
    // Side by side per record count, so that one count's data is held at a
    // time and each anchor runs beside ours.
    const std::vector<std::size_t> counts = bench::RecordCounts(
        kName, argc, argv, {std::begin(kDefaultRecordCounts), std::end(kDefaultRecordCounts)});
    for (std::size_t count : counts) {
        for (bool missing : {false, true}) {
            const std::string suffix = "/" + std::to_string(count) + (missing ? "/missing" : "/found");
            auto add = [&](const char* name, void (*run)(benchmark::State&, std::size_t, bool)) {
                benchmark::RegisterBenchmark((name + suffix).c_str(), run, count, missing)
                    ->Iterations(200000)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
            };
            add("BM_SearchIndexAndReadRecord", BM_SearchIndexAndReadRecord);
            add("BM_SqliteInMemory", BM_SqliteInMemory);
            add("BM_SqliteFile", BM_SqliteFile);
        }
        // A few hundred: the whole index is read at a lookup that finds no
        // image kept.
        for (bool ahead : {false, true}) {
            const std::string name =
                "BM_LookupCall/" + std::to_string(count) + (ahead ? "/dated_ahead" : "/dated_past");
            benchmark::RegisterBenchmark(name.c_str(), BM_LookupCallDated, count, ahead)
                ->Iterations(500)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
