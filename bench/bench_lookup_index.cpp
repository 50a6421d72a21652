// Index search plus record read on a generated 1,000,000-record scrambled
// database, warm cache: time per lookup, with its median and 99th percentile.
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

// Callsigns of existing records in a fixed random order.
std::vector<std::string> LookupCalls(const std::vector<std::string>& records)
{
    std::vector<std::string> calls;
    calls.reserve(kLookupCalls);
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    for (std::size_t i = 0; i < kLookupCalls; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        calls.push_back(mkdb::CallOf(records[state % records.size()]));
    }
    return calls;
}

void BM_SearchIndexAndReadRecord(benchmark::State& state)
{
    fs::path root = bench::DataRoot() / "lookup-1m";
    std::vector<std::string> records = mkdb::SyntheticRecords(kRecords, kSeed);
    std::string error;
    if (!EnsureDatabase(root, records, &error)) {
        state.SkipWithError(("cannot build the database: " + error).c_str());
        return;
    }
    std::vector<std::string> calls = LookupCalls(records);
    records.clear();
    records.shrink_to_fit();

    fs::create_directories(root / "work");
    wexonda::DiscardLogSink log;
    bench::BenchSession owned(kName, "the database could not be opened", "D=" + root.string(), root / "work", log);
    wexonda::Session& session = *owned;
    session.lookup.DatabaseDrive = "D:";
    wexonda::OpenFiles(session);

    // Warm-up pass: every lookup once, each must find its record.
    for (const std::string& call : calls) {
        std::int64_t position = wexonda::SearchIndex(session, call);
        if (position <= 0 || wexonda::ReadRecordAt(session, position, call).empty()) {
            state.SkipWithError(("lookup failed for " + call).c_str());
            return;
        }
    }

    bench::IterationTimes times;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& call = calls[next];
        next = next + 1 == calls.size() ? 0 : next + 1;
        auto start = std::chrono::steady_clock::now();
        std::int64_t position = wexonda::SearchIndex(session, call);
        std::string record = wexonda::ReadRecordAt(session, position, call);
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(record);
        times.Add(state, static_cast<std::uint64_t>(
                             std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()));
    }
    times.Report(state);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SearchIndexAndReadRecord)->Iterations(200000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
