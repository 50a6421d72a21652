// The first lookups of a database on a given folder (a slow medium), beside a
// plain binary search of its index file; run by bench/first_lookup_slow_media.sh
// with the page cache dropped before each mode. Prints one line per timing.
//
//   bench_lookup_first calls DIR N      N callsigns of DIR's index, spread over
//                                       it, then one it lacks
//   bench_lookup_first plain DIR CALL [missing]
//                                       the plain on-disk search and record read
//   bench_lookup_first lookup DIR CALL... [--missing CALL]
//                                       one lookup per callsign, timing each and
//                                       the run; then, once the index image read
//                                       in the background is whole, the same
//                                       lookups again
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/text.h"
#include "wexonda/lookup/database_files.h"

namespace {

namespace fs = std::filesystem;
constexpr std::size_t kLine = wexonda::kIndexLineLength;

double Milliseconds(std::uint64_t nanos) { return static_cast<double>(nanos) / 1e6; }

std::string KeyOf(const char* line)
{
    return std::string(platform::TrimBlanks(platform::TrimLeadingBlanks(std::string_view(line, 13))));
}

int Calls(const fs::path& dir, long n)
{
    const int fd = ::open((dir / "ham0" / "wexonda.idx").c_str(), O_RDONLY);
    if (fd < 0 || n < 1) return 1;
    const off_t lines = ::lseek(fd, 0, SEEK_END) / static_cast<off_t>(kLine);
    char line[kLine];
    for (long k = 0; k < n; ++k) {
        const off_t at = 1 + (lines - 1) * (2 * k + 1) / (2 * n);
        if (::pread(fd, line, kLine, at * static_cast<off_t>(kLine)) != static_cast<ssize_t>(kLine)) return 1;
        std::printf("%s\n", KeyOf(line).c_str());
    }
    // Sorts right after a key and before the next: a search that ends inside
    // the index.
    const off_t at = 1 + (lines - 1) * 37 / 100;
    if (::pread(fd, line, kLine, at * static_cast<off_t>(kLine)) != static_cast<ssize_t>(kLine)) return 1;
    std::printf("%s/QQ\n", KeyOf(line).c_str());
    ::close(fd);
    return 0;
}

// A binary search reading one index line a probe, then the record window of
// the entry found or, for a callsign the index does not list, of the entry
// before it, where its record would be.
int Plain(const fs::path& dir, const std::string& call, bool missing)
{
    int probes = 0;
    bool found = false;
    bool read = false;
    const std::uint64_t nanos = bench::TimedNanos([&] {
        const int index = ::open((dir / "ham0" / "wexonda.idx").c_str(), O_RDONLY);
        const int data = ::open((dir / "ham0" / "wexonda.dat").c_str(), O_RDONLY);
        if (index < 0 || data < 0) return;
        const off_t lines = ::lseek(index, 0, SEEK_END) / static_cast<off_t>(kLine);
        off_t low = 1;
        off_t high = lines - 1;
        long position = 0;
        long before = 0;
        char line[kLine];
        while (low <= high) {
            const off_t mid = low + (high - low) / 2;
            ++probes;
            if (::pread(index, line, kLine, mid * static_cast<off_t>(kLine)) != static_cast<ssize_t>(kLine)) return;
            const int comparison = call.compare(KeyOf(line));
            if (comparison == 0) {
                position = std::atol(line + 14);
                break;
            }
            if (comparison < 0) {
                high = mid - 1;
            } else {
                low = mid + 1;
                before = std::atol(line + 14);
            }
        }
        std::vector<char> window(wexonda::kRecordWindow);
        const long from = position > 0 ? position : before;
        read = from > 5 && ::pread(data, window.data(), window.size(), from - 6) > 0;
        found = read && position > 0;
        ::close(index);
        ::close(data);
    });
    std::printf("plain search: %.1f ms (%d probes%s)\n", Milliseconds(nanos), probes, found ? "" : ", NOT FOUND");
    return read && found != missing ? 0 : 1;
}

// The index image read in the background: whether it became whole, and
// when, counted from the end of the first lookup.
bool WaitForImage(wexonda::Session& session, std::chrono::steady_clock::time_point firstEnded)
{
    if (!session.lookup.indexImageReader.WaitUntilEnded()) return false;
    const auto after = std::chrono::steady_clock::now() - firstEnded;
    std::printf("index image whole: %.1f ms after the first lookup\n",
                std::chrono::duration<double, std::milli>(after).count());
    return true;
}

// calls are found, but the last when lastMissing.
int Lookups(const fs::path& dir, const std::vector<std::string>& calls, bool lastMissing)
{
    fs::path work = fs::temp_directory_path() / ("wexonda_first_lookup_" + std::to_string(::getpid()));
    fs::create_directories(work);
    wexonda::DiscardLogSink log;
    bench::BenchSession owned("bench_lookup_first", "the database could not be opened", "D=" + dir.string(), work,
                              log);
    wexonda::Session& session = *owned;
    session.lookup.DatabaseDrive = "D:";
    int failed = 0;
    std::chrono::steady_clock::time_point firstEnded;
    auto run = [&](const char* round) {
        std::uint64_t total = 0;
        for (std::size_t k = 0; k < calls.size(); ++k) {
            std::string record;
            const std::uint64_t nanos = bench::TimedNanos([&] {
                wexonda::OpenFiles(session);
                const wexonda::IndexHit hit = wexonda::SearchIndex(session, calls[k]);
                if (hit.position > 0) record = wexonda::ReadRecordAt(session, hit, calls[k]);
                wexonda::CloseFiles(session);
            });
            if (k == 0 && *round == '\0') firstEnded = std::chrono::steady_clock::now();
            total += nanos;
            const bool missing = lastMissing && k + 1 == calls.size();
            if (record.empty() != missing) ++failed;
            std::printf("%slookup %zu%s: %.1f ms%s%s\n", round, k + 1, missing ? " (missing)" : "", Milliseconds(nanos),
                        record.empty() ? " NOT FOUND" : "",
                        k == 0 && *round == '\0'
                            ? (session.lookup.indexesReadSlowly.empty() ? " (index read whole)" : " (index searched on the disk)")
                            : "");
        }
        std::printf("%sall %zu lookups: %.1f ms\n", round, calls.size(), Milliseconds(total));
    };
    run("");
    if (calls.size() > 1 && WaitForImage(session, firstEnded)) run("after the image: ");
    fs::remove_all(work);
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "calls") return Calls(args[1], std::atol(args[2].c_str()));
    if ((args.size() == 3 || (args.size() == 4 && args[3] == "missing")) && args[0] == "plain") {
        return Plain(args[1], args[2], args.size() == 4);
    }
    if (args.size() >= 3 && args[0] == "lookup") {
        std::vector<std::string> calls(args.begin() + 2, args.end());
        const bool lastMissing = calls.size() >= 2 && calls[calls.size() - 2] == "--missing";
        if (lastMissing) calls.erase(calls.end() - 2);
        if (!calls.empty()) return Lookups(args[1], calls, lastMissing);
    }
    std::fprintf(stderr,
                 "usage: bench_lookup_first (calls DIR N | plain DIR CALL [missing] | lookup DIR CALL... [--missing CALL])\n");
    return 2;
}
