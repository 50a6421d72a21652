// sarvello's copy against cp: the real copy run (its window offscreen, the
// event loop live) and `cp -a --reflink=never` copy the same CD into fresh
// folders of one file system, taking turns, three times each. The run fails
// when sarvello's median throughput is below 0.8 times cp's for 20,000 small
// biographies, or below 0.9 times for one 500 MiB data file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_support.h"
#include "platform/drive_map.h"
#include "platform/exit_hook.h"
#include "platform/prompts.h"
#include "sarvello/core/copy_run.h"
#include "sarvello/core/sarvello_state.h"
#include "sarvello/ui/form_sarvello.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kName = "bench_sarvello";
constexpr int kSmallFiles = 20000;
// 500 shifted left by 20 bits is 500 x 1,048,576 = 524,288,000 bytes.
constexpr std::uint64_t kLargeBytes = std::uint64_t{500} << 20;
constexpr double kLeastSmallRatio = 0.8;
constexpr double kLeastLargeRatio = 0.9;
constexpr int kRounds = 3;

// The small files are spread over these 36 subfolders by index.
constexpr std::string_view kSubfolders = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Each byte takes one linear congruential step, keeps bits 16 and up and maps them to 'A'..'Z', so
// the same seed and size always give the same bytes; with seed 1 the first step gives
// 1,103,527,590, shifted 16,838, mod 26 is 16, so the first byte is 'Q'.
std::string Filler(std::size_t size, std::uint32_t seed)
{
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<char>('A' + (seed >> 16) % 26);
    }
    return bytes;
}

// The program folder every CD has: the texts and the marker.
void WriteProgramFolder(const fs::path& cd)
{
    // Every text gets 2000 bytes of the same filler.
    for (std::string_view name : sarvello::kProgramTexts) {
        bench::WriteOrFail(kName, cd / "wexonda" / name, Filler(2000, 1));
    }
    bench::WriteOrFail(kName, cd / "wexonda" / "sarvello.exe", "marker");
}

// The CDs are kept between runs; a finished one has its ".written" file.
fs::path SmallFilesCd()
{
    const fs::path cd = bench::DataRoot() / "sarvello" / "small_cd";
    // .written is written last, so a build cut short has no marker and is wiped and redone here.
    if (fs::exists(cd / ".written")) return cd;
    fs::remove_all(cd);
    WriteProgramFolder(cd);
    for (int i = 0; i < kSmallFiles; ++i) {
        // i = 3 gives folder '3', callsign "K33" and size 1024 + 23757 mod 2048 = 2253 bytes;
        // sizes range from 1024 to 3071.
        const char folder = kSubfolders[static_cast<std::size_t>(i) % kSubfolders.size()];
        const std::string call = "K" + std::to_string(i) + std::string(1, folder);
        const std::size_t size = 1024 + static_cast<std::size_t>(i * 7919) % 2048;
        bench::WriteOrFail(kName, cd / "ham0" / "bios" / std::string(1, folder) / (call + ".txt"),
                           Filler(size, static_cast<std::uint32_t>(i)));
    }
    bench::WriteOrFail(kName, cd / ".written", "");
    return cd;
}

fs::path LargeFileCd()
{
    const fs::path cd = bench::DataRoot() / "sarvello" / "large_cd";
    if (fs::exists(cd / ".written")) return cd;
    fs::remove_all(cd);
    WriteProgramFolder(cd);
    for (std::string_view name : sarvello::kDatabaseFiles) {
        // wexonda.dat is skipped here because it is written below at full size.
        if (name != "wexonda.dat") bench::WriteOrFail(kName, cd / "ham0" / name, Filler(100, 2));
    }
    {
        const std::string block = Filler(std::size_t{1} << 20, 3);
        std::ofstream out(cd / "ham0" / "wexonda.dat", std::ios::binary | std::ios::trunc);
        // 500 writes of the 1 MiB block make exactly kLargeBytes.
        for (std::uint64_t written = 0; written < kLargeBytes; written += block.size()) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        // The stream's failed state persists, so a write that failed anywhere in the loop shows up
        // here.
        if (!out.flush()) bench::Fail(kName, "cannot write the 500 MiB data file");
    }
    bench::WriteOrFail(kName, cd / ".written", "");
    return cd;
}

// Compare passes only ham0; both tools' rates are divided by this same figure, so the ratio does
// not depend on which bytes are counted.
std::uint64_t TreeBytes(const fs::path& root)
{
    std::uint64_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().filename() != ".written") bytes += entry.file_size();
    }
    return bytes;
}

// Answers every question Cancel and keeps the messages.
class KeptPrompts final : public platform::Prompts {
public:
    std::vector<std::string> messages;
    void Message(std::string_view text, std::string_view, platform::Icon) override { messages.emplace_back(text); }
    platform::Answer Ask(std::string_view, platform::Buttons, std::string_view, platform::Icon) override
    {
        return platform::Answer::Cancel;
    }
    std::optional<std::string> Input(std::string_view, std::string_view, std::string_view, bool) override
    {
        return std::nullopt;
    }
};

// The successful run's end returns here instead of ending the process.
class ReturningExit final : public platform::ExitHook {
public:
    // The exception unwinds to the catch in SarvelloCopy; a run that never calls EndProgram leaves
    // ended false and fails.
    void EndProgram(int code) override { throw platform::ProgramEnded{code}; }
};

// A fresh, empty destination beside the CDs.
fs::path FreshTarget(std::string_view tool)
{
    const fs::path target = bench::DataRoot() / "sarvello" / ("target_" + std::string(tool));
    // Removing the old tree and syncing before returning keep the last copy's write-back out of
    // the next timed copy.
    fs::remove_all(target);
    fs::create_directories(target);
    ::sync();
    return target;
}

std::uint64_t SarvelloCopy(const fs::path& cd, bool database)
{
    const fs::path target = FreshTarget("sarvello");
    fs::create_directories(target / "C");
    // C: is the empty destination and D: the CD, matching CopySource and the destination text set
    // below.
    platform::DriveMap drives("C=" + (target / "C").string() + ";D=" + cd.string(), target);
    KeptPrompts prompts;
    ReturningExit exitHook;
    sarvello::Sarvello state(drives, prompts, exitHook);
    state.CommandLine = "AUTO";
    state.CopySource = "D:";
    sarvello::FormSarvello window(state);
    window.SetDestinationText("C:");
    // Only the database box follows the argument, with flags, maps and photos switched off, so the
    // database choice is the only setting that differs between the two benchmarks.
    window.findChild<QWidget*>(QStringLiteral("CheckSarvellobase"))->setProperty("checked", database);
    for (const char* box : {"CheckCopyFlags", "CheckCopyMaps", "CheckCopyPhotos"}) {
        window.findChild<QWidget*>(QString::fromLatin1(box))->setProperty("checked", false);
    }
    // Showing the window and processing events before the timer keep its creation out of the
    // measured copy.
    window.show();
    QApplication::processEvents();

    bool ended = false;
    const std::uint64_t nanos = bench::TimedNanos([&]() {
        try {
            sarvello::RunCopy(state);
        } catch (const platform::ProgramEnded&) {
            ended = true;
        }
    });
    // Success needs both the ending through EndProgram and no messages.
    if (!ended || !prompts.messages.empty()) bench::Fail(kName, "sarvello's copy run did not succeed");
    return nanos;
}

std::uint64_t CpCopy(const fs::path& cd)
{
    // C does not exist yet, so cp -a creates it as a copy of the CD folder itself, giving the same
    // layout as sarvello's C:.
    const fs::path target = FreshTarget("cp") / "C";
    const std::string from = cd.string();
    const std::string to = target.string();
    return bench::TimedNanos([&]() {
        // Fork, exec and wait sit inside the timer, so cp's process start-up is counted; if exec
        // fails the child exits with 127 and the status check below fails.
        const pid_t child = ::fork();
        if (child == 0) {
            ::execlp("cp", "cp", "-a", "--reflink=never", from.c_str(), to.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        // Fails on a failed fork, a failed wait, a cp ended by a signal or a nonzero exit.
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            bench::Fail(kName, "cp -a failed");
        }
    });
}

// Takes a copy, so the callers' vectors keep round order for the printout; with three values it
// returns the middle one.
std::uint64_t Median(std::vector<std::uint64_t> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Compare(benchmark::State& state, const fs::path& cd, bool database, double leastRatio)
{
    const double bytes = static_cast<double>(TreeBytes(cd / "ham0"));
    std::vector<std::uint64_t> ours;
    std::vector<std::uint64_t> theirs;
    for (auto _ : state) {
        // Iterations(1) means this body runs once, doing three rounds per tool.
        for (int round = 0; round < kRounds; ++round) {
            // Taking turns, each starting every other round, so that neither
            // always meets the other's write-back.
            if (round % 2 == 0) {
                ours.push_back(SarvelloCopy(cd, database));
                theirs.push_back(CpCopy(cd));
            } else {
                theirs.push_back(CpCopy(cd));
                ours.push_back(SarvelloCopy(cd, database));
            }
        }
        for (int round = 0; round < kRounds; ++round) {
            // Indexes 0 to 2 are this iteration's rounds, which matches because each benchmark
            // runs a single iteration.
            std::fprintf(stderr, "%s round %d: sarvello %.0f ms, cp -a %.0f ms\n", cd.filename().c_str(), round + 1,
                         static_cast<double>(ours[static_cast<std::size_t>(round)]) / 1e6,
                         static_cast<double>(theirs[static_cast<std::size_t>(round)]) / 1e6);
        }
        state.SetIterationTime(static_cast<double>(Median(ours)) / 1e9);
    }
    // MiB per second: 524,288,000 bytes in 2.5 s is 200 MiB/s.
    const double oursRate = bytes / (static_cast<double>(Median(ours)) / 1e9) / 1048576.0;
    const double theirsRate = bytes / (static_cast<double>(Median(theirs)) / 1e9) / 1048576.0;
    state.counters["sarvello_MiBps"] = oursRate;
    state.counters["cp_MiBps"] = theirsRate;
    state.counters["ratio"] = oursRate / theirsRate;
    for (const char* tool : {"sarvello", "cp"}) fs::remove_all(bench::DataRoot() / "sarvello" / ("target_" + std::string(tool)));
    // With cp at 200 MiB/s and a least ratio of 0.9, sarvello needs at least 180 MiB/s; 170 fails.
    if (oursRate < leastRatio * theirsRate) {
        std::fprintf(stderr, "%s: sarvello %.1f MiB/s, cp -a %.1f MiB/s, below %.1f times\n", cd.filename().c_str(),
                     oursRate, theirsRate, leastRatio);
        // Marks the benchmark as failed in the report instead of ending the process.
        state.SkipWithError("sarvello is slower than cp -a allows");
    }
}

void BM_SarvelloSmallFiles(benchmark::State& state) { Compare(state, SmallFilesCd(), false, kLeastSmallRatio); }
void BM_SarvelloLargeFile(benchmark::State& state) { Compare(state, LargeFileCd(), true, kLeastLargeRatio); }

BENCHMARK(BM_SarvelloSmallFiles)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SarvelloLargeFile)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The sarvello window needs a QApplication, which exists before any benchmark runs.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
