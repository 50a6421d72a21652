// LookupCall headless on a 1,000,000-record database with twelve monthly
// update pairs and a 10,000-line user-edited file, every log line written to
// a real log file: the time of one lookup, median and p99.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "tools/mkdb/database_writer.h"
#include "tools/mkdb/synthetic.h"
#include "wexonda/lookup/country.h"
#include "wexonda/base/log.h"
#include "wexonda/lookup/lookup.h"
#include "wexonda/lookup/overlays.h"
#include "wexonda/lookup/record.h"
#include "wexonda/state/session.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMainRecords = 1000000;
constexpr std::size_t kUpdateMonths = 12;
constexpr std::size_t kUpdateOverlap = 1000;  // records of the main database, re-dated
constexpr std::size_t kUpdateNew = 1000;      // callsigns the main database lacks
constexpr std::size_t kUserLines = 10000;
constexpr std::size_t kSampleCalls = 2000;
constexpr std::uint64_t kSeed = 20071115;
// Raise when the generated data changes, so an old cache is not used.
constexpr std::string_view kCacheVersion = "lookup-call-v1";

const char* const kMonths[kUpdateMonths] = {"202611", "202612", "202701", "202702", "202703", "202704",
                                            "202705", "202706", "202707", "202708", "202709", "202710"};

constexpr std::string_view kName = "bench_lookup_call";

[[noreturn]] void Fail(const std::string& message) { bench::Fail(kName, message); }

struct Data {
    fs::path root;                   // C/ham0/... and work/...
    std::vector<std::string> calls;  // the callsigns looked up, in turn
};

// Beside the index benchmark's data.
fs::path CacheRoot() { return bench::DataRoot() / kCacheVersion; }

// Builds the database, the update pairs, the user-edited file and the list
// of callsigns to look up once; later runs find them complete (the stamp is
// written last) and read the list.
Data Prepare()
{
    Data data;
    data.root = CacheRoot();
    const fs::path ham0 = data.root / "C" / "ham0";
    const fs::path work = data.root / "work";
    const fs::path callList = data.root / "calls.txt";
    const fs::path stamp = data.root / "complete";

    if (!fs::exists(stamp)) {
        std::fprintf(stderr, "bench_lookup_call: building the data in %s\n", data.root.c_str());
        std::vector<std::string> all = mkdb::SyntheticRecords(kMainRecords + kUpdateMonths * kUpdateNew, kSeed);
        if (all.size() < kMainRecords + kUpdateMonths * kUpdateNew) Fail("too few synthetic records");
        std::error_code ignored;
        fs::remove_all(data.root, ignored);
        fs::create_directories(ham0);
        fs::create_directories(work);
        std::string error;
        std::vector<std::string> main(all.begin(), all.begin() + kMainRecords);
        if (!mkdb::WriteDatabase(ham0, main, {}, &error)) Fail(error);
        main.clear();
        main.shrink_to_fit();

        auto overlapIndex = [](std::size_t m, std::size_t i) { return (m * 7919 + i * 997) % kMainRecords; };
        for (std::size_t m = 0; m < kUpdateMonths; ++m) {
            std::vector<std::string> month;
            std::string date = std::string(kMonths[m]) + "15";
            for (std::size_t i = 0; i < kUpdateOverlap; ++i) {
                month.push_back(bench::WithDate(all[overlapIndex(m, i)], date));
            }
            for (std::size_t i = 0; i < kUpdateNew; ++i) {
                month.push_back(bench::WithDate(all[kMainRecords + m * kUpdateNew + i], date));
            }
            if (!mkdb::WriteUpdatePair(work, kMonths[m], month, &error)) Fail(error);
        }

        // Dated after every update, so no line asks to be deleted.
        auto userIndex = [](std::size_t i) { return i * 97 % kMainRecords; };
        std::vector<std::string> user;
        for (std::size_t i = 0; i < kUserLines; ++i) user.push_back(bench::WithDate(all[userIndex(i)], "20271231"));
        if (!mkdb::AppendUserEdited(work, user, &error)) Fail(error);

        bench::WriteOrFail(kName, ham0 / "countrys", bench::kUnitedStatesCountries);

        // Mostly main-database callsigns, then re-dated and new update
        // records, user-edited ones and callsigns found nowhere.
        std::ofstream list(callList, std::ios::binary);
        for (std::size_t i = 0; i < kSampleCalls; ++i) {
            std::size_t kind = i % 10;
            std::string call;
            if (kind < 6) call = mkdb::CallOf(all[(i * 104729) % kMainRecords]);
            else if (kind == 6) call = mkdb::CallOf(all[overlapIndex(i % kUpdateMonths, i % kUpdateOverlap)]);
            else if (kind == 7) call = mkdb::CallOf(all[kMainRecords + (i * 31) % (kUpdateMonths * kUpdateNew)]);
            else if (kind == 8) call = mkdb::CallOf(all[userIndex(i * 31 % kUserLines)]);
            else call = mkdb::CallOf(all[(i * 7) % kMainRecords]) + "Q";
            list << call << "\n";
        }
        if (!list.flush()) Fail("cannot write " + callList.string());
        list.close();
        // Dated in the past, as on a disk the user was sent: what the lookup
        // reads of them is kept from the first run on.
        for (const fs::path& folder : {ham0, work}) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::hours(24));
            }
        }
        std::ofstream(stamp, std::ios::binary) << "complete\r\n";
    }

    // Data written moments ago is kept by the lookup only once its tick has
    // passed.
    std::vector<fs::path> files;
    for (const fs::path& folder : {ham0, work}) {
        for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    }
    bench::WaitUntilSettled(kName, files);

    std::ifstream list(callList, std::ios::binary);
    for (std::string call; std::getline(list, call);) {
        if (!call.empty()) data.calls.push_back(call);
    }
    if (data.calls.empty()) Fail("no callsigns in " + callList.string());
    return data;
}

// A Session with C: and the working folder in the generated data.
struct BenchSession : bench::BenchSession {
    BenchSession(const Data& data, wexonda::LogSink& log)
        : bench::BenchSession(kName, "the lookup ended the program (no database?)",
                              "C=" + (data.root / "C").string(), data.root / "work", log)
    {
    }
};

void BM_LookupCall(benchmark::State& state)
{
    static const Data data = Prepare();

    const fs::path logDir = fs::temp_directory_path() / ("wexonda-bench-log-" + std::to_string(::getpid()));
    fs::create_directories(logDir);
    // Argument 1: the real log file, as the program writes it. Argument 0
    // discards the lines, to tell the lookup's own time from the log's.
    const bool realLog = state.range(0) != 0;
    wexonda::FileLogSink fileLog(logDir / "wexonda.log");
    wexonda::DiscardLogSink discardLog;
    wexonda::LogSink& log = realLog ? static_cast<wexonda::LogSink&>(fileLog) : discardLog;
    BenchSession owned(data, log);
    wexonda::Session& session = *owned;
    bench::StatusView view;
    session.view = &view;
    session.lookup.DatabaseDrive = "C:";
    for (std::size_t m = 0; m < kUpdateMonths; ++m) session.updates.UpdateFiles[m + 1] = kMonths[m];
    wexonda::StartLog(session, std::time(nullptr));
    wexonda::LoadCountrys(session);

    // Warm: every file read once, the page cache filled.
    for (const std::string& call : data.calls) wexonda::LookupCall(session, call);

    bench::IterationTimes times;
    std::size_t next = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const std::string& call = data.calls[next];
        next = (next + 1) % data.calls.size();
        times.Add(state, bench::TimedNanos([&] { wexonda::LookupCall(session, call); }));
        if (!session.lookup.fields[wexonda::FieldCallsign].empty()) ++found;
    }

    times.Report(state);
    state.counters["found_pct"] =
        times.Count() == 0 ? 0.0 : 100.0 * static_cast<double>(found) / static_cast<double>(times.Count());
    std::error_code ignored;
    if (realLog) {
        std::uintmax_t bytes = fs::file_size(logDir / "wexonda.log", ignored);
        if (!ignored) state.counters["log_MB"] = static_cast<double>(bytes) / 1e6;
    }
    fs::remove_all(logDir, ignored);
}

// The user-edited step alone: one read of the 10,000-line file and its scan.
void BM_SearchUserEdited(benchmark::State& state)
{
    static const Data data = Prepare();
    wexonda::DiscardLogSink log;
    BenchSession owned(data, log);
    wexonda::Session& session = *owned;

    bench::IterationTimes times;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& call = data.calls[next];
        next = (next + 1) % data.calls.size();
        session.lookup.fields.Clear();
        times.Add(state, bench::TimedNanos([&] { wexonda::SearchUserEdited(session, call); }));
    }
    times.Report(state);
}

BENCHMARK(BM_SearchUserEdited)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_LookupCall)->ArgName("real_log")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
