// The lookup benchmarks' shared data folders, silent services, Session,
// iteration statistics and record counts.
#include "bench/bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <utility>

#include "platform/file_identity.h"

#include "tools/mkdb/synthetic.h"
#include "wexonda/lookup/record.h"

namespace bench {

std::filesystem::path DataRoot() { return std::filesystem::path(WEXONDA_BENCH_DATA_DIR); }

void Fail(std::string_view benchmark, std::string_view message)
{
    // String views need not end in a null byte, so each is printed with an explicit length through
    // %.*s.
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(benchmark.size()), benchmark.data(),
                 static_cast<int>(message.size()), message.data());
    std::exit(1);
}

void WriteOrFail(std::string_view benchmark, const std::filesystem::path& file, std::string_view bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream's failure state is sticky, so this one check after flush also catches a file that
    // could not be opened or a write that failed.
    if (!out.flush()) Fail(benchmark, "cannot write " + file.string());
}

void WaitUntilSettled(std::string_view benchmark, const std::vector<std::filesystem::path>& files)
{
    // Files are checked one at a time, in list order, polling every 100 ms. A file that cannot be
    // examined, for example one that does not exist, ends the run instead of being waited for.
    for (const std::filesystem::path& file : files) {
        for (;;) {
            platform::FileIdentity version;
            if (!platform::RegularFileIdentity(file, version)) Fail(benchmark, "cannot examine " + file.string());
            if (platform::IsSettled(version)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

std::string WithDate(std::string record, std::string_view date)
{
    const char tag = static_cast<char>(wexonda::FieldProcessDate);
    // The tag is a single byte of value FieldProcessDate. Its value runs up to the next byte at or
    // above kFirstTag, or to the record's end. Without the tag, the tag and date are appended.
    std::size_t at = record.find(tag);
    if (at == std::string::npos) return record + tag + std::string(date);
    std::size_t end = at + 1;
    while (end < record.size() && static_cast<unsigned char>(record[end]) < wexonda::kFirstTag) ++end;
    // Only the old value is replaced, so the tag byte and the fields that follow keep their
    // places.
    record.replace(at + 1, end - at - 1, date);
    return record;
}

platform::Answer NoPrompts::Ask(std::string_view, platform::Buttons buttons, std::string_view, platform::Icon)
{
    // Any button set other than YesNo, such as OK/Cancel, gets Cancel.
    return buttons == platform::Buttons::YesNo ? platform::Answer::No : platform::Answer::Cancel;
}

std::optional<std::string> NoPrompts::Input(std::string_view, std::string_view, std::string_view, bool)
{
    return std::nullopt;
}

// The members are declared drives, prompts, opener, exit and then session, so every reference
// placed in Services points at an object already built.
BenchSession::BenchSession(std::string_view benchmark, std::string_view exitWhy, const std::string& driveSpec,
                           const std::filesystem::path& workDir, wexonda::LogSink& log)
    : drives(driveSpec, workDir),
      exit(benchmark, exitWhy),
      session(std::make_unique<wexonda::Session>(wexonda::Services{drives, prompts, opener, exit, log}))
{
}

void IterationTimes::Add(benchmark::State& state, std::uint64_t nanos)
{
    nanos_.push_back(nanos);
    // Google Benchmark takes manual times in seconds, hence the scale of 1e-9.
    state.SetIterationTime(static_cast<double>(nanos) * 1e-9);
}

void IterationTimes::Report(benchmark::State& state) const
{
    state.counters["median_us"] = static_cast<double>(Percentile(nanos_, 0.5)) / 1000.0;
    state.counters["p99_us"] = static_cast<double>(Percentile(nanos_, 0.99)) / 1000.0;
}

std::uint64_t Percentile(std::vector<std::uint64_t> values, double fraction)
{
    if (values.empty()) return 0;
    // This is the nearest rank. With 10 values, 0.5 gives 0.5*9+0.5 = 5, and 0.99 gives 9.41,
    // truncated to 9, the largest value. nth_element works on the copy taken by value, so the
    // caller's order is kept.
    std::size_t at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

std::vector<std::size_t> RecordCounts(std::string_view benchmark, int& argc, char** argv,
                                      std::vector<std::size_t> defaults)
{
    constexpr std::string_view kOption = "--records=";
    std::vector<std::size_t> counts = std::move(defaults);
    // Index 0, the program name, stays in place. Every argument that is not the option is moved
    // down over the removed ones.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.substr(0, kOption.size()) != kOption) {
            argv[kept++] = argv[i];
            continue;
        }
        // Each --records= replaces what came before, so the last one given wins.
        counts.clear();
        const std::string list(argument.substr(kOption.size()));
        // The loop runs while at <= size, so a trailing or doubled comma yields an empty piece and
        // ends the run. For "5,10", the pieces are 5 and 10, and at ends at 11.
        for (std::size_t at = 0; at <= list.size();) {
            const std::size_t comma = std::min(list.find(',', at), list.size());
            const std::string digits = list.substr(at, comma - at);
            char* end = nullptr;
            const unsigned long long value = std::strtoull(digits.c_str(), &end, 10);
            if (digits.empty() || *end != '\0' || value == 0 || value > mkdb::kMaxSyntheticRecords) {
                Fail(benchmark, "bad record count in " + list);
            }
            counts.push_back(static_cast<std::size_t>(value));
            at = comma + 1;
        }
    }
    argc = kept;
    // The shortened list ends in a null pointer again, as argv does, before it is handed on to the
    // benchmark library.
    argv[argc] = nullptr;
    return counts;
}

}  // namespace bench
