// The map data files: "uscoun.dat", "wc.dat", "cb.dat", "state.dat",
// "gcmcountrys" and "countrys.nam". Each reader ends on any bytes, at any
// view, reads each part of its file a bounded number of times, and hands
// the surface only finite map units; the line splitters keep to their line.
//
// Input: byte 0 picks the file, bytes 1-3 the view (zoom depth, left and
// top edge), the rest is the file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/text_lines.h"
#include "tests/support/temp_dir.h"
#include "wexonda/state/session.h"
#include "wexonda/worldmap/layer_reader.h"
#include "wexonda/worldmap/map_layers.h"
#include "wexonda/worldmap/map_surface.h"

namespace {

using wexonda::MapFont;
using wexonda::MapPicture;
using wexonda::MapTextExtent;

constexpr std::string_view kFiles[] = {"uscoun.dat", "wc.dat", "cb.dat", "state.dat", "gcmcountrys", "countrys.nam"};

// A surface that only checks what it is handed.
class CheckingSurface final : public wexonda::MapSurface {
public:
    void Clear() override {}
    void DrawPicture(MapPicture, double sx, double sy, double sw, double sh) override { finite(sx, sy, sw, sh); }
    void SetScale(double x1, double y1, double x2, double y2) override { finite(x1, y1, x2, y2); }
    void SetLineWidth(int width) override { FUZZ_CHECK(width >= 1 && width <= 6); }
    void SetTextColour(std::uint32_t) override {}
    void SetFillColour(std::uint32_t) override {}
    void SetFont(const MapFont& font) override
    {
        FUZZ_CHECK(font.size > 0);
        font_ = font;
    }
    void Dot(double x, double y, std::uint32_t) override { finite(x, y, 0, 0); }
    void LineTo(double x, double y, std::uint32_t) override { finite(x, y, 0, 0); }
    void MoveTo(double x, double y) override { finite(x, y, 0, 0); }
    void Text(double x, double y, std::string_view text) override
    {
        finite(x, y, 0, 0);
        FUZZ_CHECK(text.size() <= wexonda::LayerFileReader::kMaxLine);
    }
    void Box(double x1, double y1, double x2, double y2, std::uint32_t, std::uint32_t) override
    {
        finite(x1, y1, x2, y2);
    }
    void Refresh() override {}
    MapFont CurrentFont() const override { return font_; }
    MapTextExtent TextExtent(std::string_view) const override { return {}; }

private:
    static void finite(double a, double b, double c, double d)
    {
        FUZZ_CHECK(std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d));
    }
    MapFont font_;
};

wexonda::MapLayerView ViewOf(std::uint8_t depth, std::uint8_t left, std::uint8_t top)
{
    const double lonSpan = 360.0 / static_cast<double>(1u << (depth % 12));
    const double latSpan = lonSpan / 2;
    wexonda::MapLayerView view;
    view.LonSpan = lonSpan;
    view.LeftLon = -180 + (360 - lonSpan) * left / 255.0;
    view.RightLon = view.LeftLon + lonSpan;
    view.TopLat = 90 - (180 - latSpan) * top / 255.0;
    view.BottomLat = view.TopLat - latSpan;
    return view;
}

void CheckCapitals(std::string_view text)
{
    platform::ForEachLine(text, [](std::string_view line) {
        const std::optional<wexonda::CapitalLine> capital = wexonda::SplitCapitalLine(line);
        if (!capital) return;
        FUZZ_CHECK(capital->name.find('(') == std::string::npos);
        FUZZ_CHECK(capital->latitude.find(',') == std::string::npos);
        FUZZ_CHECK(capital->name.size() + capital->latitude.size() + capital->longitude.size() + 2 <= line.size());
    });
}

void CheckMarkerLines(std::string_view text)
{
    platform::ForEachLine(text, [](std::string_view line) {
        std::string lat = "x", lon = "x", rest = "x";
        wexonda::ParseCountryInfo(line, lat, lon, rest);
        FUZZ_CHECK(lat.size() + lon.size() + rest.size() <= line.size());
        // The leading text is the line up to its first section, "]" dropped.
        std::string leading;
        for (char c : line.substr(0, line.find_first_of("[!@#$%"))) {
            if (c != ']') leading.push_back(c);
        }
        FUZZ_CHECK(rest == leading);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) return 0;
    static testing_support::TestSession test("D");
    wexonda::Session& session = *test.session;
    session.lookup.DatabaseDrive = "D:";
    test.log.content.clear();  // the log lines of earlier inputs

    const std::string_view name = kFiles[data[0] % std::size(kFiles)];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 4), size - 4);
    fuzzing::WriteBytes(test.Drive('D') / "ham0" / std::string(name), bytes);

    CheckingSurface surface;
    wexonda::MapLayerContext context{session, surface, ViewOf(data[1], data[2], data[3]), nullptr};
    const std::string path = "D:\\ham0\\" + std::string(name);
    std::optional<wexonda::MapLayerResult> result;
    if (name == "uscoun.dat") {
        result = wexonda::PlotFile(context, path);
    } else if (name == "wc.dat" || name == "cb.dat") {
        result = wexonda::PlotFile2(context, path);
    } else if (name == "state.dat") {
        result = wexonda::PlotFileType3(context, path);
        FUZZ_CHECK(result->bytes == bytes.size());
        FUZZ_CHECK(result->blocks + result->skipped <= bytes.size() / 6);
    } else if (name == "gcmcountrys") {
        result = wexonda::PlotCountries(context);
        CheckMarkerLines(bytes);
    } else {
        CheckCapitals(bytes);
    }
    if (result) {
        FUZZ_CHECK(result->status == wexonda::MapLayerStatus::Opened || result->status == wexonda::MapLayerStatus::Stopped);
        // Each seek may read again at most a line and a chunk; the rest of
        // the file is read once at most.
        constexpr std::size_t kPerSeek = wexonda::LayerFileReader::kMaxLine + 2 * wexonda::LayerFileReader::kDefaultChunk;
        FUZZ_CHECK(result->bytes <= bytes.size() + (result->skipped + 1) * kPerSeek);
    }
    // Delete it so that the next input's other file kinds start afresh.
    std::error_code ignored;
    std::filesystem::remove(test.Drive('D') / "ham0" / std::string(name), ignored);
    return 0;
}
