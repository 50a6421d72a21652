// UpdateMap through the Qt map surface on the demo map data, with a home, a
// destination and the long path, at the whole world, 90 degrees, the North
// American 11.25-degree view (counties) and 5.625 degrees (county names):
// median, 95th percentile and bytes read. Beside it: the same drawing
// operations replayed from memory (the drawing alone), and each picture's
// first decode.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_map_data.h"
#include "bench/bench_support.h"
#include "wexonda/state/session.h"
#include "wexonda/worldmap/ui/map_pictures.h"
#include "wexonda/worldmap/ui/qt_map_surface.h"
#include "wexonda/worldmap/world_map.h"

namespace {

namespace fs = std::filesystem;

// This is both the name of the map data folder and the prefix of every failure message.
constexpr std::string_view kName = "bench_update_map";

struct View {
    double left, top, lonSpan;
};

// The views: whole world; America and the Atlantic; the county view over
// the central United States; the deepest button zoom over Virginia.
const View kViews[] = {{-180, 90, 360}, {-90, 45, 90}, {-101.25, 39.375, 11.25}, {-80, 40, 5.625}};

void setView(wexonda::MapState& map, const View& v)
{
    map.view.LeftLon = v.left;
    map.view.TopLat = v.top;
    map.view.LonSpan = v.lonSpan;
    // The latitude span is always half the longitude span. For {-101.25, 39.375, 11.25} this gives
    // RightLon -90, BottomLat 33.75 and LatSpan 5.625.
    map.view.LatSpan = v.lonSpan / 2;
    map.view.RightLon = v.left + v.lonSpan;
    map.view.BottomLat = v.top - v.lonSpan / 2;
}

// A program's map: session, pictures, Qt surface, the map with its destination.
struct Program {
    // The members are built in declaration order: root before bench, which uses it; log before
    // bench, which holds a reference to it; pictures before surface; and bench and surface before
    // map. The lambda gives the map the year 2026.
    Program()
        : root(bench::MapDataRoot(kName)),
          bench(kName, "the map data is not where the drive map says", "D=" + (root / "D").string(), root / "work",
                log),
          surface(pictures),
          map(*bench, surface, [] { return 2026; })
    {
        wexonda::Session& s = *bench;
        // The Session says the data is on D:, with the home at 38.9 N 77.0 W and the long path
        // switched on, before the first UpdateMap.
        s.lookup.DatabaseDrive = "D:";
        s.settings.Latitude = "38.9 N";
        s.settings.Longitude = "77.0 W";
        s.map.options.CheckDisplayLongPath = 1;
        // The listener adds up the bytes of every layer the map reports, across all UpdateMap
        // calls.
        map.SetLayerListener([this](const wexonda::MapLayerResult& r) { bytesRead += r.bytes; });
        std::string lat = "51.5", lon = "-0.1", label = "G1AA";
        // The constructor's only call with coordinates: latitude 51.5, longitude -0.1, labelled
        // G1AA.
        map.UpdateMap(lat, lon, label);
    }

    void Redraw()
    {
        // Unlike the constructor, each redraw passes the literal "currentlat" with an empty
        // longitude and label.
        std::string lat = "currentlat", lon, label;
        map.UpdateMap(lat, lon, label);
    }

    fs::path root;
    wexonda::DiscardLogSink log;
    bench::BenchSession bench;
    wexonda::MapPictures pictures;
    wexonda::QtMapSurface surface;
    wexonda::WorldMap map;
    std::uint64_t bytesRead = 0;
};

void report(benchmark::State& state, const std::vector<std::uint64_t>& nanos)
{
    state.counters["median_ms"] = static_cast<double>(bench::Percentile(nanos, 0.5)) / 1e6;
    state.counters["p95_ms"] = static_cast<double>(bench::Percentile(nanos, 0.95)) / 1e6;
}

void BM_UpdateMap(benchmark::State& state)
{
    Program program;
    // range(0) runs from 0 to 3 and picks one of the four kViews. The view is written into the
    // Session's map state before the warm-up redraw.
    setView((*program.bench).map, kViews[state.range(0)]);
    program.Redraw();  // the pictures decoded before timing
    std::vector<std::uint64_t> nanos;
    // The warm-up redraw's bytes are dropped, so bytes_read is the average for one timed redraw.
    program.bytesRead = 0;
    for (auto _ : state) {
        const std::uint64_t t = bench::TimedNanos([&] { program.Redraw(); });
        state.SetIterationTime(static_cast<double>(t) / 1e9);
        nanos.push_back(t);
    }
    report(state, nanos);
    state.counters["lon_span"] = kViews[state.range(0)].lonSpan;
    // No iterations means a count of zero, not a division by zero.
    state.counters["bytes_read"] = nanos.empty() ? 0.0 : static_cast<double>(program.bytesRead) / nanos.size();
}

// Keeps every drawing call, to be replayed onto another surface.
class CallRecorder : public wexonda::MapSurface {
public:
    explicit CallRecorder(wexonda::MapSurface& inner) : inner_(inner) {}
    std::vector<std::function<void(wexonda::MapSurface&)>> calls;

    void Clear() override { keep([](auto& s) { s.Clear(); }); }
    void DrawPicture(wexonda::MapPicture p, double sx, double sy, double sw, double sh) override
    {
        keep([=](auto& s) { s.DrawPicture(p, sx, sy, sw, sh); });
    }
    void SetScale(double a, double b, double c, double d) override { keep([=](auto& s) { s.SetScale(a, b, c, d); }); }
    void SetLineWidth(int w) override { keep([=](auto& s) { s.SetLineWidth(w); }); }
    void SetTextColour(std::uint32_t c) override { keep([=](auto& s) { s.SetTextColour(c); }); }
    void SetFillColour(std::uint32_t c) override { keep([=](auto& s) { s.SetFillColour(c); }); }
    void SetFont(const wexonda::MapFont& f) override { keep([=](auto& s) { s.SetFont(f); }); }
    void Dot(double x, double y, std::uint32_t c) override { keep([=](auto& s) { s.Dot(x, y, c); }); }
    void LineTo(double x, double y, std::uint32_t c) override { keep([=](auto& s) { s.LineTo(x, y, c); }); }
    void MoveTo(double x, double y) override { keep([=](auto& s) { s.MoveTo(x, y); }); }
    void Text(double x, double y, std::string_view t) override
    {
        // The string view is copied into an owned string, because the text it points at may not
        // outlive this call.
        keep([x, y, text = std::string(t)](auto& s) { s.Text(x, y, text); });
    }
    void Box(double a, double b, double c, double d, std::uint32_t f, std::uint32_t e) override
    {
        keep([=](auto& s) { s.Box(a, b, c, d, f, e); });
    }
    void Refresh() override { keep([](auto& s) { s.Refresh(); }); }
    // Queries draw nothing, so they are not recorded; the inner surface answers them.
    wexonda::MapFont CurrentFont() const override { return inner_.CurrentFont(); }
    wexonda::MapTextExtent TextExtent(std::string_view t) const override { return inner_.TextExtent(t); }

private:
    template <typename Call>
    void keep(Call call)
    {
        // The call is made on the inner surface first and then moved into the list. Recording also
        // draws, and it decodes the pictures on program.surface before timing.
        call(inner_);
        calls.emplace_back(std::move(call));
    }
    wexonda::MapSurface& inner_;
};

void BM_ReplayFromMemory(benchmark::State& state)
{
    Program program;
    setView((*program.bench).map, kViews[state.range(0)]);
    CallRecorder recorder(program.surface);
    // A second WorldMap over the same Session draws one frame into the recorder. This happens
    // once, outside the timed loop.
    wexonda::WorldMap recording(*program.bench, recorder, [] { return 2026; });
    std::string lat = "currentlat", lon, label;
    recording.UpdateMap(lat, lon, label);
    std::vector<std::uint64_t> nanos;
    for (auto _ : state) {
        const std::uint64_t t = bench::TimedNanos([&] {
            // Each iteration replays the whole recorded list onto the real surface, without any of
            // UpdateMap's own computation.
            for (const auto& call : recorder.calls) call(program.surface);
        });
        state.SetIterationTime(static_cast<double>(t) / 1e9);
        nanos.push_back(t);
    }
    report(state, nanos);
    state.counters["lon_span"] = kViews[state.range(0)].lonSpan;
    state.counters["calls"] = static_cast<double>(recorder.calls.size());
}

void BM_FirstPictureDecode(benchmark::State& state)
{
    // Argument 0 times the Base picture and 1 times the Full picture.
    const auto which = state.range(0) == 0 ? wexonda::MapPicture::Base : wexonda::MapPicture::Full;
    std::vector<std::uint64_t> nanos;
    for (auto _ : state) {
        // A fresh MapPictures for each iteration makes every Picture call a first decode. The
        // construction itself stays outside the timed lambda.
        wexonda::MapPictures pictures;
        const std::uint64_t t = bench::TimedNanos([&] { benchmark::DoNotOptimize(pictures.Picture(which).bits()); });
        state.SetIterationTime(static_cast<double>(t) / 1e9);
        nanos.push_back(t);
    }
    report(state, nanos);
}

BENCHMARK(BM_UpdateMap)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReplayFromMemory)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FirstPictureDecode)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv)
{
    // A QT_QPA_PLATFORM set by the caller is kept; offscreen is only the default.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt gets an argument list holding only the program name, so it neither sees nor removes the
    // benchmark's flags.
    int qtArgc = 1;
    char name[] = "bench_update_map";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
