// What the lookup benchmarks share: where their data is kept and the wait
// for it to settle, the platform services and status line that show
// nothing, a Session over the generated folders, the median and 99th
// percentile of the timed iterations and the record counts a run asks for.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_map.h"
#include "platform/exit_hook.h"
#include "platform/opener.h"
#include "platform/prompts.h"
#include "wexonda/base/log.h"
#include "wexonda/state/lookup_ports.h"
#include "wexonda/state/session.h"

namespace bench {

// "bench_data" in the build folder: generated data kept between runs.
std::filesystem::path DataRoot();

// Ends the run with "<benchmark>: <message>" on standard error.
[[noreturn]] void Fail(std::string_view benchmark, std::string_view message);

// Writes bytes to file, making its folders; a failure ends the run.
void WriteOrFail(std::string_view benchmark, const std::filesystem::path& file, std::string_view bytes);

// Waits until the files, as they are now, have settled (platform::
// IsSettled): a benchmark that has just written its data waits out the tick
// once, so that what the lookup makes of the files is kept from the start.
void WaitUntilSettled(std::string_view benchmark, const std::vector<std::filesystem::path>& files);

// The record with its process date (tag 197) set to date.
std::string WithDate(std::string record, std::string_view date);

// A country table that names every A, K, N and W callsign the United States.
inline constexpr std::string_view kUnitedStatesCountries =
    "A     AL    UNITED STATES[K!8@5#NA$38.9%-77.0]\r\n"
    "K     KZ    UNITED STATES[K!8@5#NA$38.9%-77.0]\r\n"
    "N     NZ    UNITED STATES[K!8@5#NA$38.9%-77.0]\r\n"
    "W     WZ    UNITED STATES[K!8@5#NA$38.9%-77.0]\r\n";

// Answers a Yes/No question No and any other Cancel; shows nothing.
class NoPrompts final : public platform::Prompts {
public:
    void Message(std::string_view, std::string_view, platform::Icon) override {}
    platform::Answer Ask(std::string_view, platform::Buttons buttons, std::string_view, platform::Icon) override;
    std::optional<std::string> Input(std::string_view, std::string_view, std::string_view, bool) override;
};

// The main window as a lookup leaves it: the last status text.
class StatusView final : public wexonda::LookupView {
public:
    void SetStatusText(std::string_view text) override { status.assign(text); }
    std::string status;
};

class NoOpener final : public platform::Opener {
public:
    void OpenUrl(std::string_view) override {}
    bool OpenFile(const std::filesystem::path&) override { return true; }
};

// The benchmarks build their own data: code that ends the program means the
// data is not where the drive map says, and the run fails with why.
class FailingExit final : public platform::ExitHook {
public:
    FailingExit(std::string_view benchmark, std::string_view why) : benchmark_(benchmark), why_(why) {}
    void EndProgram(int) override { Fail(benchmark_, why_); }

private:
    std::string benchmark_;
    std::string why_;
};

// A Session over the drives of driveSpec with workDir as the working folder.
struct BenchSession {
    BenchSession(std::string_view benchmark, std::string_view exitWhy, const std::string& driveSpec,
                 const std::filesystem::path& workDir, wexonda::LogSink& log);
    wexonda::Session& operator*() { return *session; }

    platform::DriveMap drives;
    NoPrompts prompts;
    NoOpener opener;
    FailingExit exit;
    // On the heap: g++ 12 at -O3 takes a short-string assignment into a
    // stack Session for a read of uninitialised bytes.
    std::unique_ptr<wexonda::Session> session;
};

// The time op takes, in nanoseconds.
template <typename Op>
std::uint64_t TimedNanos(Op&& op)
{
    auto start = std::chrono::steady_clock::now();
    op();
    auto end = std::chrono::steady_clock::now();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
}

// Manual iteration times, kept for the median and the 99th percentile.
class IterationTimes {
public:
    void Add(benchmark::State& state, std::uint64_t nanos);
    // The counters median_us and p99_us.
    void Report(benchmark::State& state) const;
    std::size_t Count() const { return nanos_.size(); }

private:
    std::vector<std::uint64_t> nanos_;
};

// The value at fraction (0 to 1) of the sorted values, to the nearest rank.
std::uint64_t Percentile(std::vector<std::uint64_t> values, double fraction);

// The record counts of --records=N,N,... (the option taken out of the
// arguments), or defaults without it. A count that is 0, not a number or
// beyond what the synthetic records reach ends the run.
std::vector<std::size_t> RecordCounts(std::string_view benchmark, int& argc, char** argv,
                                      std::vector<std::size_t> defaults);

}  // namespace bench
