// The world map window offscreen on the demo map data: its first show (the
// load with the capitals list and the whole-world redraw, the window built
// and shown; the two base pictures decoded beforehand), and the heading and
// distance chart for the whole capitals list written to disk (nothing
// opened): median and 95th percentile.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_map_data.h"
#include "bench/bench_support.h"
#include "wexonda/state/session.h"
#include "wexonda/worldmap/head_dist_chart.h"
#include "wexonda/worldmap/ui/map_form.h"
#include "wexonda/worldmap/ui/map_pictures.h"
#include "wexonda/worldmap/ui/qt_map_surface.h"
#include "wexonda/worldmap/world_map.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kName = "bench_map_window";

// The function-local static is built once per process; the two Picture calls run on every call,
// and the Program constructor makes that call before any timer starts, so whatever they cost is
// paid outside both timed sections.
wexonda::MapPictures& Pictures()
{
    static wexonda::MapPictures pictures;
    pictures.Picture(wexonda::MapPicture::Base);
    pictures.Picture(wexonda::MapPicture::Full);
    return pictures;
}

// Members are built in declaration order: root and log before bench, which is given them, and
// bench and surface before map, which is given both; reordering the fields would hand unbuilt
// objects to these constructors.
struct Program {
    // The map gets a callable that returns one fixed constant, so every run sees the same value.
    Program()
        : root(bench::MapDataRoot(kName)),
          bench(kName, "the map data is not where the drive map says", "D=" + (root / "D").string(), root / "work",
                log),
          surface(Pictures()),
          map(*bench, surface, [] { return 2026; })
    {
        wexonda::Session& s = *bench;
        s.lookup.DatabaseDrive = "D:";
        s.settings.InputCallsign = "W1AW";
        s.settings.Latitude = "38.9 N";
        s.settings.Longitude = "77.0 W";
        s.worldMap = &map;
        // The form is made only when the session calls loadWindow; BM_FirstShow calls
        // form->Toggle() right after EnsureLoaded, so it relies on this callback having run by
        // then, which puts the form's construction inside the timed span.
        s.map.loadWindow = [this]() {
            form = std::make_unique<wexonda::MapForm>(*bench, surface, wexonda::MapScreenSize{19200, 14400},
                                                      wexonda::MapForm::Commands{});
        };
    }
    // Releases the form before the map, surface and session it was given are destroyed.
    ~Program() { form.reset(); }

    fs::path root;
    wexonda::DiscardLogSink log;
    bench::BenchSession bench;
    wexonda::QtMapSurface surface;
    wexonda::WorldMap map;
    std::unique_ptr<wexonda::MapForm> form;
};

// Percentiles are taken over the nanosecond samples and shown in milliseconds, so 12,500,000 ns is
// reported as 12.5.
void report(benchmark::State& state, const std::vector<std::uint64_t>& nanos)
{
    state.counters["median_ms"] = static_cast<double>(bench::Percentile(nanos, 0.5)) / 1e6;
    state.counters["p95_ms"] = static_cast<double>(bench::Percentile(nanos, 0.95)) / 1e6;
}

void BM_FirstShow(benchmark::State& state)
{
    std::vector<std::uint64_t> nanos;
    for (auto _ : state) {
        // A fresh Program per iteration makes every run a first show; building it, and destroying
        // it at the end of the loop body, both stay outside the timer.
        auto program = std::make_unique<Program>();
        const std::uint64_t t = bench::TimedNanos([&] {
            program->map.EnsureLoaded();
            program->form->Toggle();
            QApplication::processEvents();
        });
        // With UseManualTime the reported time is this value in seconds, not the loop's wall time.
        state.SetIterationTime(static_cast<double>(t) / 1e9);
        nanos.push_back(t);
        // Set on every iteration, so the last run's count is the one reported.
        state.counters["capitals"] = static_cast<double>((*program->bench).map.countryItems.size());
    }
    report(state, nanos);
}

void BM_Chart(benchmark::State& state)
{
    Program program;
    // Loaded once outside the loop, so only writing the chart is timed.
    program.map.EnsureLoaded();
    wexonda::Session& s = *program.bench;
    // The date is captured once, so every run is handed the same day.
    const std::tm today = wexonda::LocalNow();
    std::vector<std::uint64_t> nanos;
    for (auto _ : state) {
        const std::uint64_t t = bench::TimedNanos([&] {
            wexonda::MenuViewHeadDistChart_Click(s, [&today]() { return today; }, program.root / "work", false);
        });
        state.SetIterationTime(static_cast<double>(t) / 1e9);
        nanos.push_back(t);
    }
    report(state, nanos);
    state.counters["capitals"] = static_cast<double>(s.map.countryItems.size());
}

}  // namespace

// MinTime counts seconds of manual time; the number of runs, each building a whole Program, is
// left to the framework.
BENCHMARK(BM_FirstShow)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Chart)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    // This must happen before the QApplication is constructed; a value already set is kept, so
    // another platform can still be chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt gets its own one-element argument list, so Qt neither sees nor removes the benchmark's
    // flags before benchmark::Initialize parses them.
    int qtArgc = 1;
    char name[] = "bench_map_window";
    char* qtArgv[] = {name, nullptr};
    QApplication application(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
