// The field-search window offscreen on 1 M and 4 M synthetic records
// (--records=N,... picks others): "K*" in the callsign box (the
// short-wildcard question answered Yes), a click on Search, up to the final
// status label with 13,000 rows in the grid. The run fails when, at any
// count, the search's median takes half a second or more, or the event loop
// waits 50 ms or more between two turns during it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/file_io.h"
#include "platform/qt/qt_look.h"
#include "tools/mkdb/country_table.h"
#include "tools/mkdb/database_writer.h"
#include "tools/mkdb/field_search_writer.h"
#include "tools/mkdb/synthetic.h"
#include "wexonda/fieldsearch/hit_grid.h"
#include "wexonda/fieldsearch/session_hits.h"
#include "wexonda/fieldsearch/ui/form_field_search.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kName = "bench_field_search_window";
// Used when the command line names no record counts.
const std::vector<std::size_t> kDefaultRecordCounts = {1000000, 4000000};

// Says Yes to every question and shows nothing.
class YesPrompts final : public platform::Prompts {
public:
    void Message(std::string_view, std::string_view, platform::Icon) override {}
    platform::Answer Ask(std::string_view, platform::Buttons, std::string_view, platform::Icon) override
    {
        // Yes for every set of buttons, including the short-wildcard question that "K*" raises.
        return platform::Answer::Yes;
    }
    std::optional<std::string> Input(std::string_view, std::string_view, std::string_view, bool) override
    {
        return std::nullopt;
    }
};

struct World {
    fs::path root;
    wexonda::DiscardLogSink log;
    YesPrompts prompts;
    bench::NoOpener opener;
    std::unique_ptr<bench::FailingExit> exit;
    std::unique_ptr<platform::DriveMap> drives;
    std::unique_ptr<wexonda::Session> session;
    std::unique_ptr<wexonda::FormFieldSearch> form;
    // The times of every iteration at this count; main takes their median after the benchmarks
    // end.
    std::vector<std::uint64_t> nanos;
    // The longest wait between two event-loop turns, over all iterations at this count.
    double worstGapMs = 0;
};

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_field_search_window";
    static char* argv[] = {name, nullptr};
    // Created once. QT_QPA_PLATFORM is set to offscreen only when the environment names no
    // platform, so the run needs no display. argc and argv are static because QApplication keeps
    // references to them.
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* application = new QApplication(argc, argv);
        platform::ApplyProgramLook(*application);
        return application;
    }();
    return *app;
}

// One world per record count, built at its first benchmark and kept.
std::map<std::size_t, std::unique_ptr<World>>& Worlds()
{
    // Never freed, so main can still read the worlds after the benchmark library shuts down.
    static auto* worlds = new std::map<std::size_t, std::unique_ptr<World>>;
    return *worlds;
}

World& TheWorld(std::size_t records)
{
    // operator[] makes an empty slot on first use, and the code below fills it.
    std::unique_ptr<World>& slot = Worlds()[records];
    if (slot) return *slot;
    // The application must exist before the form's widgets are created.
    App();
    slot = std::make_unique<World>();
    World* w = slot.get();
    w->root = bench::DataRoot() / ("fieldsearch-window-" + std::to_string(records));
    const fs::path ham0 = w->root / "D" / "ham0";
    if (!fs::exists(ham0 / "wxi.dat")) {
        std::fprintf(stderr, "%s: writing %zu records and their field-search files\n", kName.data(), records);
        fs::create_directories(ham0);
        std::string error;
        if (!mkdb::WriteDatabase(ham0, mkdb::SyntheticRecords(records, 1), mkdb::DatabaseOptions{}, &error) ||
            !mkdb::WriteFieldSearch(ham0, &error) ||
            !mkdb::WriteCountryTable(ham0 / "countrys", mkdb::BuiltInCountryTable().lines, &error)) {
            fs::remove_all(w->root);
            bench::Fail(kName, error);
        }
        // The interest table is written only when the data is generated, so a reused folder keeps
        // its own table.
        bench::WriteOrFail(kName, ham0 / "interest", mkdb::SyntheticInterestTable());
    }
    fs::create_directories(w->root / "work");
    w->exit = std::make_unique<bench::FailingExit>(kName, "the field-search files are not on drive D:");
    w->drives = std::make_unique<platform::DriveMap>("D=" + (w->root / "D").string(), w->root / "work");
    w->session =
        std::make_unique<wexonda::Session>(wexonda::Services{*w->drives, w->prompts, w->opener, *w->exit, w->log});
    w->session->lookup.DatabaseDrive = "D:";
    w->session->settings.InputCDROM = "D:";
    w->form = std::make_unique<wexonda::FormFieldSearch>(*w->session, wexonda::SessionHitGrid(*w->session),
                                                         wexonda::HitOpeners{});
    // The form is shown and its pending events are handled before the first click, so layout does
    // not count in the timed search.
    w->form->show();
    QApplication::processEvents();
    return *w;
}

void SearchKStar(benchmark::State& state, std::size_t records)
{
    World& w = TheWorld(records);
    // Both widgets are found by object name, so the form must keep these names.
    auto* callsign = w.form->findChild<QLineEdit*>(QStringLiteral("InputCallsign"));
    auto* search = w.form->findChild<QPushButton*>(QStringLiteral("ButtonSearch"));
    callsign->setText(QStringLiteral("K*"));
    bench::IterationTimes times;
    for (auto _ : state) {
        // A zero timer fires at every turn of the event loop.
        QElapsedTimer sinceTurn;
        double longestGapMs = 0;
        // The zero-interval timer can fire only while the search lets the event loop turn; each
        // firing records the time since the previous turn.
        QTimer turns;
        turns.setInterval(0);
        QObject::connect(&turns, &QTimer::timeout, [&]() {
            longestGapMs = std::max(longestGapMs, static_cast<double>(sinceTurn.nsecsElapsed()) / 1e6);
            sinceTurn.restart();
        });
        turns.start();
        sinceTurn.start();
        const std::uint64_t nanos = bench::TimedNanos([&]() { search->click(); });
        turns.stop();
        // The stretch from the last turn to the search's end counts as a gap too.
        longestGapMs = std::max(longestGapMs, static_cast<double>(sinceTurn.nsecsElapsed()) / 1e6);
        times.Add(state, nanos);
        w.nanos.push_back(nanos);
        w.worstGapMs = std::max(w.worstGapMs, longestGapMs);
        state.counters["longest_gap_ms"] = longestGapMs;
    }
    times.Report(state);
    // Checked once, after all iterations: the last search must leave exactly 13,000 rows and this
    // exact label, leading space included.
    const int rows = w.session->main.hits->Rows() - 1;
    const std::string label = w.form->Status().text().toStdString();
    if (rows != 13000 || label != " 13000 hits found.") {
        bench::Fail(kName, std::to_string(records) + " records: K* gave " + std::to_string(rows) + " rows and the label \"" + label + "\"");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The record counts come from the command line, or else the defaults of 1 M and 4 M.
    const std::vector<std::size_t> counts = bench::RecordCounts(kName, argc, argv, kDefaultRecordCounts);
    for (std::size_t records : counts) {
        // Registered before Initialize, so a filter can select among these names.
        benchmark::RegisterBenchmark(("SearchKStar/" + std::to_string(records)).c_str(), SearchKStar, records)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    int failed = 0;
    // A count that a filter left out has no world and no times to check.
    for (const auto& [records, world] : Worlds()) {
        const World& w = *world;
        // The median of all iterations at this count; half a second or more fails the run.
        const double medianSeconds = static_cast<double>(bench::Percentile(w.nanos, 0.5)) * 1e-9;
        if (medianSeconds >= 0.5) {
            std::fprintf(stderr, "%s: target missed at %zu records: K* takes %.3f s\n", kName.data(), records,
                         medianSeconds);
            failed = 1;
        }
        // A single wait of 50 ms or more, in any iteration, fails the run.
        if (w.worstGapMs >= 50.0) {
            std::fprintf(stderr, "%s: target missed at %zu records: the event loop waits %.1f ms\n", kName.data(),
                         records, w.worstGapMs);
            failed = 1;
        }
    }
    return failed;
}
