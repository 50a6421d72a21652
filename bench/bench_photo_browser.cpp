// The photo browser's first opening on a 100,000-line photo list: from
// creating the window to its first callsign's picture decoded and shown,
// offscreen. Data: the list of synthetic callsigns and a 640 x 480 photo of
// the first one. Target: a median under 300 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/qt/qt_look.h"
#include "tools/mkdb/database_writer.h"
#include "tools/mkdb/synthetic.h"
#include "wexonda/base/log.h"
#include "wexonda/lookup/pictures.h"
#include "wexonda/state/session.h"
#include "wexonda/windows/ui/form_browse_photos.h"

namespace {

namespace fs = std::filesystem;

// The check after each run requires the browser to list exactly this many entries.
constexpr std::size_t kListLines = 100000;
// A fixed seed gives the same callsigns on every run.
constexpr std::uint64_t kSeed = 20071116;
constexpr std::string_view kName = "bench_photo_browser";

// The process id keeps concurrent runs apart; main deletes this folder after the benchmarks.
fs::path TempRoot() { return fs::temp_directory_path() / ("wexonda-bench-browser-" + std::to_string(::getpid())); }

// C/ham0/photos/photos.txt and the first callsign's photo, built afresh.
fs::path Prepare()
{
    const fs::path root = TempRoot();
    std::error_code ignored;
    // Errors are ignored, so a folder that does not exist yet is not a failure.
    fs::remove_all(root, ignored);
    const fs::path photos = root / "C" / "ham0" / "photos";
    fs::create_directories(photos);
    fs::create_directories(root / "work");

    const std::vector<std::string> records = mkdb::SyntheticRecords(kListLines, kSeed);
    if (records.size() < kListLines) bench::Fail(kName, "too few synthetic records");
    std::string list;
    // Ten bytes per line is only a reservation; longer callsigns just grow the string.
    list.reserve(kListLines * 10);
    for (const std::string& record : records) list += mkdb::CallOf(record) + "\r\n";
    bench::WriteOrFail(kName, photos / "photos.txt", list);

    // Only the first callsign gets a photo, since only the first picture is checked.
    const std::string first = mkdb::CallOf(records.front());
    std::string folder = wexonda::PhotoSubfolder(first);
    folder.pop_back();
    fs::create_directories(photos / folder);
    // Saving a JPEG through QImage works here because Prepare is first called from the benchmark,
    // after main has created the QApplication.
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    if (!picture.save(QString::fromStdString((photos / folder / (first + ".jpg")).string()), "JPEG")) {
        bench::Fail(kName, "cannot write the photo");
    }
    return root;
}

void BM_FirstPicture(benchmark::State& state)
{
    // The static makes Prepare run once per process, however many times the framework enters this
    // function.
    static const fs::path root = Prepare();
    wexonda::FileLogSink log(root / "work" / "wexonda.log");
    bench::BenchSession owned(kName, "the browser ended the program", "C=" + (root / "C").string(), root / "work",
                              log);
    wexonda::Session& session = *owned;
    // The drive letter reaches root/C through the "C=" entry of the drive map above.
    session.lookup.DatabaseDrive = "C:";

    bench::IterationTimes times;
    for (auto _ : state) {
        std::uint64_t nanos = 0;
        {
            wexonda::FormBrowsePhotos* browser = nullptr;
            // The timed span covers construction, ShowBrowser and one event-loop pass for queued
            // work; the checks and the delete fall outside it.
            nanos = bench::TimedNanos([&] {
                browser = new wexonda::FormBrowsePhotos(session);
                browser->ShowBrowser();
                QApplication::processEvents();
            });
            // A run counts only if all 100,000 entries are listed, a picture exists and the photo
            // widget is visible.
            if (browser->Entries().size() != kListLines || browser->Picture().isNull() ||
                !browser->Photo().isVisible()) {
                bench::Fail(kName, "the first picture is not shown");
            }
            delete browser;
        }
        times.Add(state, nanos);
    }
    times.Report(state);
}

BENCHMARK(BM_FirstPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Applied before any benchmark, so the timed windows use the program's look.
    platform::ApplyProgramLook(application);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(TempRoot(), ignored);
    return 0;
}
