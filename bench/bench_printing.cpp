// Printing: a field-search result of 13,000 rows (half of them U.S.) printed
// as sheet labels on a recording printer; 13,000 labels (434 sheets) into
// PDF files through the Qt printer port; and the label-layout preview model
// for the default sheet and for 100000 x 1000 cells.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/qt/qt_printer_port.h"
#include "tests/support/recording_printer.h"
#include "tools/mkdb/database_writer.h"
#include "tools/mkdb/synthetic.h"
#include "wexonda/fieldsearch/hit_grid.h"
#include "wexonda/lookup/country.h"
#include "wexonda/base/log.h"
#include "wexonda/state/session.h"
#include "wexonda/windows/label_layout.h"
#include "wexonda/windows/label_printing.h"

namespace {

namespace fs = std::filesystem;

// Rows in the hit grid and labels in the PDF run; also the divisor for the per-row times.
constexpr std::size_t kRows = 13000;
// Lines written to wexonda.usr, each a distinct record carrying a set date.
constexpr std::size_t kUserLines = 10000;
// Prepare keeps adding note blocks until the notes reach 204,800 bytes.
constexpr std::size_t kNotesBytes = 200 * 1024;
constexpr std::uint64_t kSeed = 20071115;
constexpr std::string_view kName = "bench_printing";

void Write(const fs::path& file, std::string_view bytes) { bench::WriteOrFail(kName, file, bytes); }

fs::path TempRoot() { return fs::temp_directory_path() / ("wexonda-bench-print-" + std::to_string(::getpid())); }

// The hit display's data: records, a user-edited file, notes; the country
// table names K and W callsigns "USA" and A and N ones another country.
struct Data {
    fs::path root;
    std::vector<std::string> records;
    // Records whose callsign starts with K or W, reported as us_rows.
    std::size_t unitedStates = 0;
};

Data Prepare()
{
    Data data;
    data.root = TempRoot();
    const fs::path ham0 = data.root / "C" / "ham0";
    const fs::path work = data.root / "work";
    std::error_code ignored;
    fs::remove_all(data.root, ignored);
    fs::create_directories(ham0);
    fs::create_directories(work);

    data.records = mkdb::SyntheticRecords(kRows, kSeed);
    if (data.records.size() < kRows) bench::Fail(kName, "too few synthetic records");
    // K and W map to USA here, which is why the loop below counts exactly those two first letters.
    Write(ham0 / "countrys",
          "A     AL    CANADA[VE!9@5#NA$45.4%-75.7]\r\n"
          "K     KZ    USA[K!8@5#NA$38.9%-77.0]\r\n"
          "N     NZ    CANADA[VE!9@5#NA$45.4%-75.7]\r\n"
          "W     WZ    USA[K!8@5#NA$38.9%-77.0]\r\n");
    Write(ham0 / "interest", mkdb::SyntheticInterestTable());
    for (const std::string& record : data.records) {
        // front() needs a non-empty callsign.
        const char first = mkdb::CallOf(record).front();
        if (first == 'K' || first == 'W') ++data.unitedStates;
    }

    std::string user;
    for (std::size_t i = 0; i < kUserLines; ++i) {
        // 7 and 13000 share no factor, so i*7 mod 13000 picks a different record for each i below
        // 13000 and the 10,000 lines use 10,000 distinct records; i = 2000 gives record 1000.
        user += bench::WithDate(data.records[(i * 7) % kRows], "20271231") + "\r\n";
    }
    Write(work / "wexonda.usr", user);
    std::string notes = "Notes above the first block belong to no callsign.\r\n";
    // i steps by 3 and wraps at kRows; each block is a header line with the callsign plus a fixed
    // text line, and the check runs before each block, so the file ends slightly past kNotesBytes.
    for (std::size_t i = 0; notes.size() < kNotesBytes; i += 3) {
        notes += "-=-=>>" + mkdb::CallOf(data.records[i % kRows]) + "\r\n";
        notes += "Worked on 20 m CW, good signal into the east coast.\r\n";
    }
    Write(work / "notes.txt", notes);
    return data;
}

QApplication& Application()
{
    // QApplication keeps references to argc and argv, so they are static to outlive it.
    static int argc = 1;
    static char name[] = "bench_printing";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created on the first call and never deleted, so later benchmarks reuse the same application;
    // the offscreen platform is set just before it.
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

// Answers Yes to every question, so printing never stops for a confirmation; messages are dropped
// and input requests get no answer.
class YesPrompts final : public platform::Prompts {
public:
    void Message(std::string_view, std::string_view, platform::Icon) override {}
    platform::Answer Ask(std::string_view, platform::Buttons, std::string_view, platform::Icon) override
    {
        return platform::Answer::Yes;
    }
    std::optional<std::string> Input(std::string_view, std::string_view, std::string_view, bool) override
    {
        return std::nullopt;
    }
};

void BM_PrintSearchResults(benchmark::State& state)
{
    static const Data data = Prepare();
    wexonda::FileLogSink log(data.root / "work" / "wexonda.log");
    platform::DriveMap drives("C=" + (data.root / "C").string(), data.root / "work");
    YesPrompts prompts;
    bench::NoOpener opener;
    bench::FailingExit exit(kName, "printing ended the program");
    auto owned = std::make_unique<wexonda::Session>(wexonda::Services{drives, prompts, opener, exit, log});
    wexonda::Session& session = *owned;
    session.lookup.DatabaseDrive = "C:";
    session.settings.TextRows = "10";
    wexonda::StartLog(session, std::time(nullptr));
    wexonda::LoadCountrys(session);

    wexonda::HitGrid grid;
    // Column 0 holds the callsign and the last column the whole record; the rest stay empty.
    for (const std::string& record : data.records) {
        wexonda::HitRowCells cells;
        cells[0] = mkdb::CallOf(record);
        cells[wexonda::kHitGridCols - 1] = record;
        grid.AddRow(cells);
    }
    session.main.hits = &grid;

    bench::IterationTimes times;
    for (auto _ : state) {
        // A fresh recording printer and a reset PrintingState per run, so no page or sheet
        // position carries over from the previous run.
        testing_support::RecordingPrinter printer;
        session.printer = &printer;
        session.printing = wexonda::PrintingState{};
        // The whole print is timed and then divided by kRows with integer division, so 650,000,000
        // ns is recorded as 50,000 ns per row.
        const std::uint64_t nanos = bench::TimedNanos([&session] { wexonda::MenuPrintSearchResults_Click(session); });
        // Per row: the median of the runs divided by the rows.
        times.Add(state, nanos / kRows);
        state.counters["labels"] = static_cast<double>(printer.texts.size() / 8);
        // Cleared because the printer is destroyed at the end of this iteration.
        session.printer = nullptr;
    }
    times.Report(state);
    state.counters["us_rows"] = static_cast<double>(data.unitedStates);
}
BENCHMARK(BM_PrintSearchResults)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_LabelsToPdf(benchmark::State& state)
{
    // The Qt printer port below needs the application, which BENCHMARK_MAIN does not create.
    Application();
    const fs::path folder = TempRoot() / "pdf";
    wexonda::FileLogSink log(TempRoot() / "pdf.log");
    platform::DriveMap drives("C=" + TempRoot().string(), TempRoot());
    bench::NoPrompts prompts;
    bench::NoOpener opener;
    bench::FailingExit exit(kName, "printing ended the program");
    auto owned = std::make_unique<wexonda::Session>(wexonda::Services{drives, prompts, opener, exit, log});
    wexonda::Session& session = *owned;
    session.printing.MinLeftMargin = .25;
    session.printing.MinTopMargin = .25;
    auto& lines = session.lookup.LabelLines;
    lines[2] = "Ann B. Smithers, K1ABC";
    lines[3] = "1234 Long Street Name Rd";
    lines[4] = "Springfield, VA 22150";
    lines[5] = "USA";

    bench::IterationTimes times;
    for (auto _ : state) {
        std::error_code ignored;
        // Cleared and recreated each run, so PdfFiles counts only this run's sheets.
        fs::remove_all(folder, ignored);
        fs::create_directories(folder);
        platform::QtPrinterPort port(platform::QtPrinterPort::PdfMode{folder, "sheet", .25, "PDF"});
        session.printer = &port;
        // Each run starts from the first label position of a sheet.
        session.printing.SheetPosition = 0;
        const std::uint64_t nanos = bench::TimedNanos([&session] {
            // The labels are placed one call at a time; EjectPage then ejects the last, partly
            // filled sheet, and both are inside the timer.
            for (std::size_t label = 0; label < kRows; ++label) wexonda::PrintALabel(session);
            wexonda::EjectPage(session);
        });
        times.Add(state, nanos);
        state.counters["sheets"] = static_cast<double>(port.PdfFiles().size());
        session.printer = nullptr;
    }
    times.Report(state);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_LabelsToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_DrawLabels(benchmark::State& state)
{
    wexonda::FileLogSink log(TempRoot() / "layout.log");
    platform::DriveMap drives("C=" + TempRoot().string(), TempRoot());
    bench::NoPrompts prompts;
    bench::NoOpener opener;
    bench::FailingExit exit(kName, "the layout ended the program");
    auto owned = std::make_unique<wexonda::Session>(wexonda::Services{drives, prompts, opener, exit, log});
    wexonda::Session& session = *owned;
    testing_support::RecordingPrinter printer;
    session.printer = &printer;
    // Arg(1) turns on the 100000 x 1000 layout; Arg(0) keeps the default settings.
    if (state.range(0) != 0) {
        session.settings.TextRows = "100000";
        session.settings.TextColumns = "1000";
    }
    // The preview is reused across runs and its cell count reported afterwards; DoNotOptimize
    // keeps its cells from being treated as unused.
    wexonda::LabelLayoutPreview preview;
    bench::IterationTimes times;
    for (auto _ : state) {
        const std::uint64_t nanos = bench::TimedNanos([&] { wexonda::DrawLabels(session, preview); });
        times.Add(state, nanos);
        benchmark::DoNotOptimize(preview.cells.data());
    }
    times.Report(state);
    state.counters["cells"] = static_cast<double>(preview.cells.size());
}
// No iteration count is set, so the framework picks one for each argument.
BENCHMARK(BM_DrawLabels)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
