// The map options file, the option rules and the colour preview.
#include "wexonda/worldmap/map_options_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "platform/text_lines.h"
#include "wexonda/base/log.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

enum class Key { LongPath, Home, Destination, ShortPath, LongPathColour, Portrait, Landscape, Width, Top, Left };

struct KeyName {
    Key key;
    std::string_view name;
};

constexpr std::array<KeyName, 10> kKeys{{
    {Key::LongPath, "MAPDISPLAYLONGPATH="},
    {Key::Home, "MAPHOMEDOTCOLOR="},
    {Key::Destination, "MAPDESTINATIONDOTCOLOR="},
    {Key::ShortPath, "MAPSHORTPATHCOLOR="},
    {Key::LongPathColour, "MAPLONGPATHCOLOR="},
    {Key::Portrait, "MAPPRINTPORTRAIT="},
    {Key::Landscape, "MAPPRINTLANDSCAPE="},
    {Key::Width, "MAPPRINTWIDTH="},
    {Key::Top, "MAPTOP="},
    {Key::Left, "MAPLEFT="},
}};

// 1 to 8 hexadecimal digits (already upper case); anything else does not read.
std::optional<std::uint32_t> hexColour(std::string_view value)
{
    // Empty text or more than 8 digits does not read, so 8 digits at most fill the 32 bits and the
    // shifts below cannot overflow; lower-case digits are rejected too, which is why the caller
    // upper-cases each line first.
    if (value.empty() || value.size() > 8) return std::nullopt;
    std::uint32_t colour = 0;
    for (char c : value) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        // Each digit shifts the earlier ones up by 4 bits, so "C00000" gives 0xC00000 and "FF"
        // gives 0x0F and then 0xFF.
        colour = (colour << 4) | static_cast<std::uint32_t>(digit);
    }
    return colour;
}

// Clicking one print orientation button clears the other, so TRUE sets this option and clears the
// other one.
void applyOption(std::string_view value, bool& option, bool& other)
{
    if (value == "TRUE") {
        option = true;
        other = false;  // the two buttons are one group
    } else if (value == "FALSE") {
        option = false;
    }
}

// A position: negative becomes 1; on the screen (less than its size) only.
std::optional<int> position(std::string_view value, int screen)
{
    // The range check runs before rounding: with a height of 9000, "-5" gives 1, "1234.4" gives
    // 1234, and "9000" does not read; a NaN also fails the comparison and does not read.
    double number = platform::LeadingNumber(value);
    if (number < 0) number = 1;
    if (!(number < screen)) return std::nullopt;
    return static_cast<int>(std::lround(number));
}

std::string hexText(std::uint32_t colour)
{
    // %X writes upper-case hex with no prefix and no leading zeros, so 0x0000FF becomes "FF" and 0
    // becomes "0"; 16 bytes hold the 8 digits and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(colour));
    return text;
}

}  // namespace

// Later lines overwrite what earlier lines set, and one line is tested against all ten keys, so it
// can apply more than one of them.
MapPlaceRead ApplyMapOptionsText(std::string_view bytes, MapOptionsModel& options, MapScreenSize screen)
{
    MapPlaceRead place;
    platform::ForEachLine(bytes, [&](std::string_view raw) {
        const std::string line = platform::UpperCaseAscii(platform::TrimBlanks(raw));
        for (const KeyName& k : kKeys) {
            // A key anywhere in the line counts, with any text before it. Because find succeeded,
            // the line is at least as long as the key, so the substr below stays in range.
            if (line.find(k.name) == std::string::npos) continue;
            const std::string_view value = std::string_view(line).substr(k.name.size());
            // The value is the line's tail, as long as the line exceeds the key.
            const std::string_view tail = std::string_view(line).substr(line.size() - value.size());
            switch (k.key) {
            case Key::LongPath: {
                // In the default rounding mode "1.4" becomes 1 and "2.5" becomes 2 (ties go to
                // even); only 0, 1 and 2 are accepted.
                const double number = std::nearbyint(platform::LeadingNumber(tail));
                if (number >= 0 && number <= 2) options.CheckDisplayLongPath = static_cast<int>(number);
                break;
            }
            case Key::Home:
                if (auto c = hexColour(tail)) options.LabelHomeDotColor = *c;
                break;
            case Key::Destination:
                if (auto c = hexColour(tail)) options.LabelDestinationDotColor = *c;
                break;
            case Key::ShortPath:
                if (auto c = hexColour(tail)) options.LabelShortPathColor = *c;
                break;
            case Key::LongPathColour:
                if (auto c = hexColour(tail)) options.LabelLongPathColor = *c;
                break;
            case Key::Portrait: applyOption(tail, options.OptionPortrait, options.OptionLandscape); break;
            case Key::Landscape: applyOption(tail, options.OptionLandscape, options.OptionPortrait); break;
            // The width is stored as text without any check; the default below is its only rule.
            case Key::Width: options.TextMapWidth = std::string(tail); break;
            case Key::Top:
                // Positions are only collected here; the caller decides whether and when to move
                // the window.
                if (auto top = position(tail, screen.height)) place.top = top;
                break;
            case Key::Left:
                if (auto left = position(tail, screen.width)) place.left = left;
                break;
            }
        }
    });
    // This runs after every line, so it also fixes a width that was already 0 when the file had no
    // MAPPRINTWIDTH line.
    if (platform::LeadingNumber(options.TextMapWidth) == 0) options.TextMapWidth = "5";
    return place;
}

std::string MapOptionsText(const MapOptionsModel& options, int top, int left)
{
    std::string text;
    auto line = [&text](std::string_view key, std::string_view value) {
        text.append(key);
        text.append(value);
        // Each line ends in CR LF, and the lines are written in the same order the header lists.
        text.append("\r\n");
    };
    line("MAPDISPLAYLONGPATH=", platform::GeneralNumberText(options.CheckDisplayLongPath));
    line("MAPHOMEDOTCOLOR=", hexText(options.LabelHomeDotColor));
    line("MAPDESTINATIONDOTCOLOR=", hexText(options.LabelDestinationDotColor));
    line("MAPSHORTPATHCOLOR=", hexText(options.LabelShortPathColor));
    line("MAPLONGPATHCOLOR=", hexText(options.LabelLongPathColor));
    // The values are written in mixed case; reading upper-cases the line before comparing, so they
    // read back.
    line("MAPPRINTPORTRAIT=", options.OptionPortrait ? "True" : "False");
    line("MAPPRINTLANDSCAPE=", options.OptionLandscape ? "True" : "False");
    line("MAPPRINTWIDTH=", platform::TrimBlanks(options.TextMapWidth));
    line("MAPTOP=", std::to_string(top));
    line("MAPLEFT=", std::to_string(left));
    return text;
}

void CentredMapPlace(MapScreenSize screen, int& left, int& top)
{
    // Integer division truncates toward zero, and a screen smaller than the window gives a
    // negative place.
    left = (screen.width - kMapWindowWidthTwips) / 2;
    top = (screen.height - kMapWindowHeightTwips) / 2;
}

void LoadMapOptions(Session& session, const std::filesystem::path& file, MapScreenSize screen,
                    const std::function<void()>& loadMap)
{
    std::error_code error;
    // The error_code overload reports a failed check as "not there" instead of throwing, so the
    // options keep their current values.
    if (!std::filesystem::exists(file, error)) return;
    const platform::FileRead read = platform::ReadWholeFile(file);
    if (!read) {
        WriteLog(session, "Could not read " + file.filename().string());
        return;
    }
    MapState& map = session.map;
    const MapPlaceRead place = ApplyMapOptionsText(read.Bytes(), map.options, screen);
    // The options above are applied even when the file gave no position; only the window handling
    // is skipped.
    if (!place.top && !place.left) return;
    // The map window is loaded before its place is set, and map.window is dereferenced below, so
    // loadMap or earlier code must have set it.
    if (loadMap) loadMap();
    // A window never placed starts from the centred place, so a file giving only MAPTOP keeps the
    // centred left.
    if (!map.placeSet) CentredMapPlace(screen, map.placeLeft, map.placeTop);
    map.placeSet = true;
    if (place.top) map.placeTop = *place.top;
    if (place.left) map.placeLeft = *place.left;
    map.window->SetPlace(map.placeLeft, map.placeTop);
}

bool SaveMapOptions(Session& session, const std::filesystem::path& file, MapScreenSize screen)
{
    const MapState& map = session.map;
    int left = map.placeLeft;
    int top = map.placeTop;
    // The centred place goes only into the local copies; placeSet and the stored place stay
    // untouched.
    if (!map.placeSet) CentredMapPlace(screen, left, top);
    platform::FileWriteFailure failure;
    const std::string name = file.filename().string();
    const std::string text = MapOptionsText(map.options, top, left);
    // The text goes first to kMapOptionsRewriteFile beside the target, so a failed write leaves
    // the old file as it was.
    if (platform::WriteFileAtomically(file, text, kMapOptionsRewriteFile, &failure)) return true;
    WriteLog(session, "Could not write " + name + ": " + platform::DescribeWriteFailure(failure));
    return false;
}

void ResetMapColors(MapOptionsModel& options)
{
    // In 0x00BBGGRR these are blue for the home dot, red for the destination dot and long path,
    // and green for the short path.
    options.LabelHomeDotColor = 0xFF0000;
    options.LabelDestinationDotColor = 0x0000FF;
    options.LabelShortPathColor = 0x00FF00;
    options.LabelLongPathColor = 0x0000FF;
}

void OptionLandscape_Click(MapOptionsModel& options)
{
    options.OptionLandscape = true;
    options.OptionPortrait = false;
    // A landscape width above 10 becomes " 10", with its leading blank; for example, "12" becomes
    // " 10", while "8" stays.
    if (platform::LeadingNumber(options.TextMapWidth) > 10) options.TextMapWidth = " 10";
}

void OptionPortrait_Click(MapOptionsModel& options)
{
    options.OptionPortrait = true;
    options.OptionLandscape = false;
    // The portrait limit is lower, so a width of "8" that landscape keeps becomes " 7" here.
    if (platform::LeadingNumber(options.TextMapWidth) > 7) options.TextMapWidth = " 7";
}

void DrawMapOptionsPreview(const MapOptionsModel& options, MapSurface& surface, double pixelsPerUnitX)
{
    // A circle's radius in x units as a dot's diameter in pixels.
    auto diameter = [pixelsPerUnitX](double radius) {
        // With 4 pixels per x unit, radius 2 gives a 16-pixel dot and radius 0.5 gives 4; a very
        // small factor still gives at least 1 pixel.
        return std::max(1, static_cast<int>(std::lround(2 * radius * pixelsPerUnitX)));
    };
    surface.SetScale(1, 1, 100, 100);
    surface.SetLineWidth(2);
    surface.MoveTo(31, 25);
    surface.LineTo(49, 25, options.LabelShortPathColor);
    surface.SetLineWidth(1);
    surface.MoveTo(29, 25);
    // The long path is drawn in two thin pieces out to the edges, one on each side of the short
    // path, leaving a gap around each dot.
    surface.LineTo(0, 25, options.LabelLongPathColor);
    surface.MoveTo(51, 25);
    surface.LineTo(100, 25, options.LabelLongPathColor);
    surface.SetFillColour(options.LabelHomeDotColor);
    surface.SetLineWidth(diameter(2));
    surface.Dot(30, 25, options.LabelHomeDotColor);
    // The small white dot drawn over the home dot's centre turns it into a ring; the order
    // matters, because the later dot covers the earlier one.
    surface.SetFillColour(kMapWhite);
    surface.SetLineWidth(diameter(0.5));
    surface.Dot(30, 25, kMapWhite);
    surface.SetFillColour(options.LabelDestinationDotColor);
    surface.SetLineWidth(diameter(2));
    surface.Dot(50, 25, options.LabelDestinationDotColor);
    // Nothing drawn above is visible until this call.
    surface.Refresh();
}

}  // namespace wexonda
