// The start-up as the user meets it: the wexonda program started as a new
// process, offscreen, on a 1,000,000-record demo CD with tips switched off,
// timed from the process start until its log holds the start-up's last line
// ("End of Form load", written just before the window is shown). The program
// is then killed with SIGKILL, so no shutdown runs and the working folder's
// configuration stays as prepared.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tools/mkdb/country_table.h"
#include "tools/mkdb/database_writer.h"
#include "tools/mkdb/synthetic.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRecords = 1000000;
constexpr std::uint64_t kSeed = 20071115;
// Raise when the generated data changes, so an old cache is not used.
constexpr std::string_view kCacheVersion = "startup-v1";
constexpr auto kRunLimit = std::chrono::seconds(20);

void Fail(const std::string& message)
{
    std::fprintf(stderr, "bench_startup: %s\n", message.c_str());
    std::exit(1);
}

fs::path CacheRoot()
{
#ifdef WEXONDA_BENCH_DATA_DIR
    return fs::path(WEXONDA_BENCH_DATA_DIR) / kCacheVersion;
#else
    return fs::temp_directory_path() / "wexonda-bench-data" / kCacheVersion;
#endif
}

void WriteBytes(const fs::path& file, std::string_view bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) Fail("cannot write " + file.string());
}

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The demo CD on D: (database, country table, the picture files the start-up
// looks for), an empty hard disk C: and a working folder whose configuration
// switches the tips off. Built once; later runs find the stamp.
fs::path Prepare()
{
    const fs::path root = CacheRoot();
    const fs::path stamp = root / "complete";
    if (!fs::exists(stamp)) {
        std::fprintf(stderr, "bench_startup: building the data in %s\n", root.c_str());
        std::error_code ignored;
        fs::remove_all(root, ignored);
        const fs::path ham0 = root / "D" / "ham0";
        fs::create_directories(ham0);
        fs::create_directories(root / "C");
        std::string error;
        mkdb::DatabaseOptions options;
        options.mtime = "20261101";
        if (!mkdb::WriteDatabase(ham0, mkdb::SyntheticRecords(kRecords, kSeed), options, &error)) Fail(error);
        if (!mkdb::WriteCountryTable(ham0 / "countrys", mkdb::BuiltInCountryTable().lines, &error)) Fail(error);
        WriteBytes(ham0 / "flags" / "us.gif", "GIF89a");
        WriteBytes(ham0 / "maps" / "us.gif", "GIF89a");
        WriteBytes(ham0 / "photos" / "photos.txt", "K1ABC\r\n");
        WriteBytes(stamp, "complete\r\n");
    }
    const fs::path work = root / "work";
    fs::create_directories(work);
    WriteBytes(work / "wexonda.cfg", "SHOWTIPS= 0\r\n");
    return root;
}

constexpr std::string_view kLastStartupLine = "End of Form load\r\n";

void EndChild(pid_t child)
{
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}

// One start of the program in work; the wall time from the fork until the
// log holds the start-up's last line. Fails when the program ends before it
// or does not get there within the limit.
double RunOnce(const fs::path& root, const std::vector<std::string>& environment)
{
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const std::string program = WEXONDA_PROGRAM_PATH;
    const fs::path workFolder = root / "work";
    const std::string work = workFolder.string();
    const fs::path log = workFolder / "wexonda.log";
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

    // Nothing of the last run may count: its log, or a crash marker that
    // would hold the next start at the revert question.
    std::error_code ignored;
    fs::remove(log, ignored);
    fs::remove(workFolder / "readingconfig", ignored);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) Fail("fork failed");
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        if (::chdir(work.c_str()) != 0) ::_exit(126);
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
    std::uintmax_t seenSize = 0;
    for (;;) {
        // The log only grows during the start-up; read it when it has.
        const std::uintmax_t size = fs::file_size(log, ignored);
        if (size != static_cast<std::uintmax_t>(-1) && size != seenSize) {
            seenSize = size;
            if (ReadBytes(log).find(kLastStartupLine) != std::string::npos) break;
        }
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) Fail("the program ended before its window was shown, status " + std::to_string(status));
        if (done < 0) Fail("waitpid failed");
        if (std::chrono::steady_clock::now() - start > kRunLimit) {
            EndChild(child);
            Fail("the start-up did not finish (a message box waiting?); see " + work + "/wexonda.log");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto end = std::chrono::steady_clock::now();
    EndChild(child);
    return std::chrono::duration<double>(end - start).count();
}

std::vector<std::string> ChildEnvironment(const fs::path& root)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (text.starts_with("WEXONDA_DRIVES=") || text.starts_with("QT_QPA_PLATFORM=")) continue;
        environment.emplace_back(text);
    }
    environment.push_back("WEXONDA_DRIVES=C=" + (root / "C").string() + ";D=" + (root / "D").string());
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    return environment;
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) return 0;
    const std::size_t at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

void BM_StartupToWindowShown(benchmark::State& state)
{
    static const fs::path root = Prepare();
    const std::vector<std::string> environment = ChildEnvironment(root);

    // One start unmeasured: the program and its libraries in the page cache.
    RunOnce(root, environment);
    const std::string log = ReadBytes(root / "work" / "wexonda.log");
    if (log.find("Drive letter found by FindCD: D:") == std::string::npos) Fail("the demo CD was not found");

    std::vector<double> seconds;
    for (auto _ : state) {
        const double elapsed = RunOnce(root, environment);
        seconds.push_back(elapsed);
        state.SetIterationTime(elapsed);
    }
    state.counters["median_ms"] = Percentile(seconds, 0.5) * 1000.0;
    state.counters["p90_ms"] = Percentile(seconds, 0.9) * 1000.0;
    state.counters["max_ms"] = seconds.empty() ? 0.0 : *std::max_element(seconds.begin(), seconds.end()) * 1000.0;
}

BENCHMARK(BM_StartupToWindowShown)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
