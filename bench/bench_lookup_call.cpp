// LookupCall headless on a 1,000,000-record database with twelve monthly
// update pairs and a 10,000-line user-edited file, every log line written to
// a real log file: the time of one lookup, median and p99.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive_map.h"
#include "platform/exit_hook.h"
#include "platform/opener.h"
#include "platform/prompts.h"
#include "tools/mkdb/database_writer.h"
#include "tools/mkdb/synthetic.h"
#include "wexonda/lookup/country.h"
#include "wexonda/lookup/log.h"
#include "wexonda/lookup/lookup.h"
#include "wexonda/lookup/lookup_ports.h"
#include "wexonda/lookup/overlays.h"
#include "wexonda/lookup/record.h"
#include "wexonda/session.h"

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

// The record with its process date (tag 197) set to date.
std::string WithDate(std::string record, std::string_view date)
{
    const char tag = static_cast<char>(wexonda::FieldProcessDate);
    std::size_t at = record.find(tag);
    if (at == std::string::npos) return record + tag + std::string(date);
    std::size_t end = at + 1;
    while (end < record.size() && static_cast<unsigned char>(record[end]) < wexonda::kFirstTag) ++end;
    record.replace(at + 1, end - at - 1, date);
    return record;
}

void Fail(const std::string& message)
{
    std::fprintf(stderr, "bench_lookup_call: %s\n", message.c_str());
    std::exit(1);
}

struct Data {
    fs::path root;                   // C/ham0/... and work/...
    std::vector<std::string> calls;  // the callsigns looked up, in turn
};

// Beside the index benchmark's data: "bench_data" in the build folder that
// holds the executable, unless the build names the folder.
fs::path CacheRoot()
{
#ifdef WEXONDA_BENCH_DATA_DIR
    return fs::path(WEXONDA_BENCH_DATA_DIR) / kCacheVersion;
#else
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) return fs::temp_directory_path() / "wexonda-bench-data" / kCacheVersion;
    return exe.parent_path() / "bench_data" / kCacheVersion;
#endif
}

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
            for (std::size_t i = 0; i < kUpdateOverlap; ++i) month.push_back(WithDate(all[overlapIndex(m, i)], date));
            for (std::size_t i = 0; i < kUpdateNew; ++i) {
                month.push_back(WithDate(all[kMainRecords + m * kUpdateNew + i], date));
            }
            if (!mkdb::WriteUpdatePair(work, kMonths[m], month, &error)) Fail(error);
        }

        // Dated after every update, so no line asks to be deleted.
        auto userIndex = [](std::size_t i) { return i * 97 % kMainRecords; };
        std::vector<std::string> user;
        for (std::size_t i = 0; i < kUserLines; ++i) user.push_back(WithDate(all[userIndex(i)], "20271231"));
        if (!mkdb::AppendUserEdited(work, user, &error)) Fail(error);

        const std::string countries =
            "A     AL    UNITED STATES[K!8@5#NA$38.9%-77.0]\r\n"
            "K     KZ    UNITED STATES[K!8@5#NA$38.9%-77.0]\r\n"
            "N     NZ    UNITED STATES[K!8@5#NA$38.9%-77.0]\r\n"
            "W     WZ    UNITED STATES[K!8@5#NA$38.9%-77.0]\r\n";
        std::ofstream(ham0 / "countrys", std::ios::binary) << countries;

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
        std::ofstream(stamp, std::ios::binary) << "complete\r\n";
    }

    std::ifstream list(callList, std::ios::binary);
    for (std::string call; std::getline(list, call);) {
        if (!call.empty()) data.calls.push_back(call);
    }
    if (data.calls.empty()) Fail("no callsigns in " + callList.string());
    return data;
}

class NoPrompts final : public platform::Prompts {
public:
    void Message(std::string_view, std::string_view, platform::Icon) override {}
    platform::Answer Ask(std::string_view, platform::Buttons buttons, std::string_view, platform::Icon) override
    {
        return buttons == platform::Buttons::YesNo ? platform::Answer::No : platform::Answer::Cancel;
    }
    std::optional<std::string> Input(std::string_view, std::string_view, std::string_view, bool) override
    {
        return std::nullopt;
    }
};

class NoOpener final : public platform::Opener {
public:
    void OpenUrl(std::string_view) override {}
    void OpenFile(const fs::path&) override {}
};

class AbortExit final : public platform::ExitHook {
public:
    void EndProgram(int) override { Fail("the lookup ended the program (no database?)"); }
};

// The main window as a lookup leaves it: the last status text.
class RecordingView final : public wexonda::LookupView {
public:
    void SetStatusText(std::string_view text) override { status.assign(text); }
    std::string status;
};

std::uint64_t Percentile(std::vector<std::uint64_t> values, double fraction)
{
    if (values.empty()) return 0;
    std::size_t at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

void BM_LookupCall(benchmark::State& state)
{
    static const Data data = Prepare();

    const fs::path logDir = fs::temp_directory_path() / ("wexonda-bench-log-" + std::to_string(::getpid()));
    fs::create_directories(logDir);
    platform::DriveMap drives("C=" + (data.root / "C").string(), data.root / "work");
    NoPrompts prompts;
    NoOpener opener;
    AbortExit exit;
    // Argument 1: the real log file, as the program writes it. Argument 0
    // discards the lines, to tell the lookup's own time from the log's.
    const bool realLog = state.range(0) != 0;
    wexonda::FileLogSink fileLog(logDir / "wexonda.log");
    wexonda::DiscardLogSink discardLog;
    wexonda::LogSink& log = realLog ? static_cast<wexonda::LogSink&>(fileLog) : discardLog;
    // On the heap, as in the index benchmark: g++ 12 at -O3 misreads a
    // short-string assignment into a stack Session.
    auto owned = std::make_unique<wexonda::Session>(wexonda::Services{drives, prompts, opener, exit, log});
    wexonda::Session& session = *owned;
    RecordingView view;
    session.view = &view;
    session.lookup.DatabaseDrive = "C:";
    for (std::size_t m = 0; m < kUpdateMonths; ++m) session.updates.UpdateFiles[m + 1] = kMonths[m];
    wexonda::StartLog(session, std::time(nullptr));
    wexonda::LoadCountrys(session);

    // Warm: every file read once, the page cache filled.
    for (const std::string& call : data.calls) wexonda::LookupCall(session, call);

    std::vector<std::uint64_t> nanos;
    std::size_t next = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const std::string& call = data.calls[next];
        next = (next + 1) % data.calls.size();
        auto start = std::chrono::steady_clock::now();
        wexonda::LookupCall(session, call);
        auto end = std::chrono::steady_clock::now();
        auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
        nanos.push_back(static_cast<std::uint64_t>(elapsed));
        state.SetIterationTime(static_cast<double>(elapsed) * 1e-9);
        if (!session.lookup.fields[wexonda::FieldCallsign].empty()) ++found;
    }

    state.counters["median_us"] = static_cast<double>(Percentile(nanos, 0.5)) / 1000.0;
    state.counters["p99_us"] = static_cast<double>(Percentile(nanos, 0.99)) / 1000.0;
    state.counters["found_pct"] = nanos.empty() ? 0.0 : 100.0 * static_cast<double>(found) / static_cast<double>(nanos.size());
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
    platform::DriveMap drives("C=" + (data.root / "C").string(), data.root / "work");
    NoPrompts prompts;
    NoOpener opener;
    AbortExit exit;
    wexonda::DiscardLogSink log;
    auto owned = std::make_unique<wexonda::Session>(wexonda::Services{drives, prompts, opener, exit, log});
    wexonda::Session& session = *owned;

    std::vector<std::uint64_t> nanos;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& call = data.calls[next];
        next = (next + 1) % data.calls.size();
        session.lookup.fields.Clear();
        auto start = std::chrono::steady_clock::now();
        wexonda::SearchUserEdited(session, call);
        auto end = std::chrono::steady_clock::now();
        auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
        nanos.push_back(static_cast<std::uint64_t>(elapsed));
        state.SetIterationTime(static_cast<double>(elapsed) * 1e-9);
    }
    state.counters["median_us"] = static_cast<double>(Percentile(nanos, 0.5)) / 1000.0;
    state.counters["p99_us"] = static_cast<double>(Percentile(nanos, 0.99)) / 1000.0;
}

BENCHMARK(BM_SearchUserEdited)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_LookupCall)->ArgName("real_log")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
