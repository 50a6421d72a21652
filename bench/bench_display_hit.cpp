// DisplayHit alone, as the hit stepping of the field search calls it: a
// record already parsed into Fields shown with the user-edited overlay, the
// country, the full record text and the pictures (recorded, not decoded).
// Data: 20,000 records, a 200 KB notes file, a 20,000-line photo list, a
// 10,000-line user-edited file and biographies for 10% of the callsigns.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "tools/mkdb/database_writer.h"
#include "tools/mkdb/synthetic.h"
#include "wexonda/lookup/country.h"
#include "wexonda/base/log.h"
#include "wexonda/lookup/record.h"
#include "wexonda/lookup/record_display.h"
#include "wexonda/state/picture_view.h"
#include "wexonda/state/session.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRecords = 20000;
constexpr std::size_t kPhotoListLines = 20000;
constexpr std::size_t kUserLines = 10000;
constexpr std::size_t kNotesBytes = 200 * 1024;
constexpr std::size_t kBiographyEvery = 10;
constexpr std::uint64_t kSeed = 20071115;

constexpr std::string_view kName = "bench_display_hit";

void Write(const fs::path& file, std::string_view bytes) { bench::WriteOrFail(kName, file, bytes); }

fs::path TempRoot() { return fs::temp_directory_path() / ("wexonda-bench-hit-" + std::to_string(::getpid())); }

struct Data {
    fs::path root;                     // C/ham0/... and work/...
    std::vector<std::string> records;  // the hits, as the result grid holds them
};

// Builds the folders afresh in a temporary directory; they are small.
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

    // Half as many again: callsigns for the photo list that are no hit.
    std::vector<std::string> all = mkdb::SyntheticRecords(kRecords + kPhotoListLines / 2, kSeed);
    if (all.size() < kRecords + kPhotoListLines / 2) bench::Fail(kName, "too few synthetic records");
    data.records.assign(all.begin(), all.begin() + kRecords);

    Write(ham0 / "countrys", bench::kUnitedStatesCountries);
    Write(ham0 / "flags" / "K-t.gif", "GIF89a");
    Write(ham0 / "maps" / "K.gif", "GIF89a");

    Write(ham0 / "interest",
          "---Operating\r\nDXNG DXing\r\nCONT Contesting\r\nQRPP QRP\r\nMOBL Mobile\r\nTRAV Travel\r\n"
          "---Modes\r\nSSTV Slow-scan TV\r\nRTTY RTTY\r\nPACK Packet\r\nSATL Satellites\r\nVHFU VHF/UHF\r\n"
          "---Service\r\nTRAF Traffic nets\r\nEMER Emergency\r\nARES ARES\r\nCWOP Weather\r\n"
          "---Technical\r\nANTN Antennas\r\nHOMB Homebrew\r\n");

    // Every other hit and as many other callsigns are listed; the listed
    // hits have a photo, every second of them a large one as well.
    std::string photoList;
    for (std::size_t i = 0; i < kPhotoListLines; ++i) {
        bool hit = i % 2 == 0;
        const std::string call = mkdb::CallOf(hit ? all[i] : all[kRecords + i / 2]);
        photoList += call + "\r\n";
        if (!hit) continue;
        const fs::path folder = ham0 / "photos" / std::string(1, call.back());
        Write(folder / (call + ".jpg"), "JPEG");
        if (i % 4 == 0) Write(folder / (call + "-.jpg"), "JPEG");
    }
    Write(ham0 / "photos" / "photos.txt", photoList);

    for (std::size_t i = 0; i < kRecords; i += kBiographyEvery) {
        const std::string call = mkdb::CallOf(all[i]);
        Write(ham0 / "bios" / std::string(1, call.back()) / (call + ".txt"),
              "Licensed in the year of the big storm.\r\nBuilt the first rig from a kit.\r\n"
              "Active on the low bands, mostly CW.\r\n");
    }

    // Dated after every record, so no line asks to be deleted.
    std::string user;
    for (std::size_t i = 0; i < kUserLines; ++i) user += bench::WithDate(all[(i * 7) % kRecords], "20271231") + "\r\n";
    Write(work / "wexonda.usr", user);

    std::string notes = "Notes above the first block belong to no callsign.\r\n";
    for (std::size_t i = 0; notes.size() < kNotesBytes; i += 3) {
        notes += "-=-=>>" + mkdb::CallOf(all[i % kRecords]) + "\r\n";
        notes += "Worked on 20 m CW, good signal into the east coast.\r\n";
        notes += "QSL card sent and received.\r\n";
        notes += "Edited on 01-15-2026, 12:00:00\r\n";
    }
    notes += "-=-=>>----\r\n";
    Write(work / "notes.txt", notes);
    return data;
}

// A picture box that keeps what it is told and "loads" without decoding:
// the picture's natural size is fixed.
class RecordingBox final : public wexonda::PictureBox {
public:
    void SetVisible(bool value) override
    {
        visible = value;
        ++calls;
    }
    void SetEnabled(bool value) override
    {
        enabled = value;
        ++calls;
    }
    bool Load(const fs::path& file) override
    {
        loaded = file;
        ++loads;
        return true;
    }
    void SetPlace(double, double, double width, double height) override
    {
        size = {width, height};
        ++calls;
    }
    void SetSize(double width, double height) override
    {
        size = {width, height};
        ++calls;
    }
    wexonda::PictureSize Size() const override { return size; }
    wexonda::PictureSize NaturalSize() const override { return {320, 240}; }

    bool visible = false;
    bool enabled = false;
    wexonda::PictureSize size;
    fs::path loaded;
    std::size_t loads = 0;
    std::size_t calls = 0;
};

class RecordingPictures final : public wexonda::PictureView {
public:
    wexonda::PictureBox& Flag() override { return flag; }
    wexonda::PictureBox& Map() override { return map; }
    wexonda::PictureBox& Photo() override { return photo; }
    void SetPrintPhotoEnabled(bool enabled) override { printPhoto = enabled; }
    void SetLargePhotoButton(bool enabled, bool) override { largePhoto = enabled; }
    double InnerWidth() const override { return 1100; }
    void FocusCallInput() override { ++focus; }

    RecordingBox flag;
    RecordingBox map;
    RecordingBox photo;
    bool printPhoto = false;
    bool largePhoto = false;
    std::size_t focus = 0;
};

void BM_DisplayHit(benchmark::State& state)
{
    static const Data data = Prepare();

    wexonda::FileLogSink log(data.root / "work" / "wexonda.log");
    bench::BenchSession owned(kName, "the hit display ended the program", "C=" + (data.root / "C").string(),
                              data.root / "work", log);
    wexonda::Session& session = *owned;
    RecordingPictures pictures;
    session.pictures = &pictures;
    session.lookup.DatabaseDrive = "C:";
    session.settings.InputCallsign = "N0OWN";
    session.settings.Latitude = "38.9 N";
    session.settings.Longitude = "77.0 W";
    wexonda::StartLog(session, std::time(nullptr));
    wexonda::LoadCountrys(session);

    // The field search hands over a parsed row; the parse is not timed.
    auto show = [&session](const std::string& record) {
        std::string text = record;
        wexonda::ParseRecord(text, session.lookup.fields);
        return bench::TimedNanos(
            [&session] { wexonda::DisplayHit(session, session.lookup.fields[wexonda::FieldCallsign]); });
    };

    // Warm: every file read once, the page cache filled.
    for (const std::string& record : data.records) show(record);

    bench::IterationTimes times;
    std::size_t next = 0;
    std::size_t biographies = 0;
    std::size_t userEdited = 0;
    std::size_t textBytes = 0;
    for (auto _ : state) {
        times.Add(state, show(data.records[next]));
        next = (next + 1) % data.records.size();
        if (!session.lookup.BiographyText.empty()) ++biographies;
        if (session.lookup.FromUserEdited) ++userEdited;
        textBytes += session.display.Text().size();
    }

    const double shown = times.Count() == 0 ? 1.0 : static_cast<double>(times.Count());
    times.Report(state);
    state.counters["bio_pct"] = 100.0 * static_cast<double>(biographies) / shown;
    state.counters["user_pct"] = 100.0 * static_cast<double>(userEdited) / shown;
    state.counters["photo_loads"] = static_cast<double>(pictures.photo.loads);
    state.counters["text_bytes"] = static_cast<double>(textBytes) / shown;
}

BENCHMARK(BM_DisplayHit)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(TempRoot(), ignored);
    return 0;
}
