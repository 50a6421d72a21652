// wexonda-map: runs the world map headless, as its window would, and writes
// every drawing call, layer file and resulting view; optionally the picture.
#include <QGuiApplication>
#include <QImageWriter>
#include <QString>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/headless/headless_startup.h"
#include "platform/file_io.h"
#include "wexonda/state/session.h"
#include "wexonda/worldmap/head_dist_chart.h"
#include "wexonda/worldmap/map_commands.h"
#include "wexonda/worldmap/map_options_file.h"
#include "wexonda/worldmap/map_view.h"
#include "wexonda/worldmap/recording_surface.h"
#include "wexonda/worldmap/ui/map_pictures.h"
#include "wexonda/worldmap/ui/qt_map_surface.h"
#include "wexonda/worldmap/world_map.h"

namespace {

// Printed whole to standard output by --help, and to standard error after every usage error. The
// output format it describes is what stateLines and the recording surface's notes produce.
constexpr std::string_view kUsage =
    "usage: wexonda-map [--drive X:] [--home LAT LON] [--km] [--long-path]\n"
    "                   [--date YYYY-MM-DD] [--png FILE] [--options FILE]\n"
    "                   [--dms] [--call CALL] COMMAND...\n"
    "\n"
    "Loads the world map as its window does (whole world, no destination, the\n"
    "capitals list of the database drive), then runs each COMMAND:\n"
    "  update LAT LON LABEL   a destination, as a lookup hands it to the map\n"
    "  north south west east  pan a quarter of the view (nothing when disabled)\n"
    "  zoomin zoomout         zoom around the centre (nothing when disabled)\n"
    "  pointzoom X Y          zoom in around a point in map units (x = lon + 180,\n"
    "                         y = lat + 90), as the right mouse button does\n"
    "  view LEFTLON TOPLAT LONSPAN\n"
    "                         a view of LONSPAN = 360 / 2^k degrees, kept inside\n"
    "                         the world, redrawn around the kept destination\n"
    "  click X Y              the left mouse button at a point in map units\n"
    "  rightclick X Y         the right mouse button (the same as pointzoom)\n"
    "  capital N              item N of the capitals box chosen (0 is the blank)\n"
    "  readout X Y            prints the cursor read-out line for the point\n"
    "  chart                  writes \"headDistChart.txt\" in the current folder\n"
    "                         and prints it (nothing is opened)\n"
    "\n"
    "--drive    the database drive (default D:); drives come from WEXONDA_DRIVES\n"
    "--home     the configuration window's position captions as typed, such as\n"
    "           \"38.9 N\" \"77.0 W\" (default: no home)\n"
    "--km       distances in kilometres; --long-path draws the long path too\n"
    "--date     fixes the clock of the map's notice (default today)\n"
    "--png      writes the picture after the last command to FILE\n"
    "--options  reads the map options from FILE as \"mapoptions.cfg\" is read\n"
    "--dms      the read-out in degrees, minutes and seconds\n"
    "--call     the configuration window's callsign (the chart's origin line)\n"
    "Messages go to standard error.\n"
    "The map options are at their design colours. \"wexonda.log\" in the current\n"
    "folder is appended to.\n"
    "\n"
    "Standard output, Windows-1252 bytes, LF line ends: \"== load\" and then\n"
    "\"== \" and each command, each followed by one line per drawing call\n"
    "(clear; picture base|full SX SY SW SH; scale X1 Y1 X2 Y2; width N;\n"
    "textcolour C; fill C; font NAME SIZE regular|bold; dot X Y C; line X Y C;\n"
    "move X Y; text X Y \"T\"; box X1 Y1 X2 Y2 FILL EDGE; refresh;\n"
    "icon LON LAT R C for the main window's small map), a line\n"
    "\"layer NAME opened|missing|stopped blocks=N skipped=M bytes=B\" after each\n"
    "map data file, then\n"
    "  view LEFT TOP RIGHT BOTTOM LONSPAN LATSPAN\n"
    "  buttons UDLR-+     six 0/1 digits: up, down, left, right, zoom out, in\n"
    "  zoom \"TEXT\"\n"
    "  destination \"LAT\" \"LON\" \"LABEL\"\n"
    "Numbers in their shortest exact form, colours as six hexadecimal digits\n"
    "BBGGRR, texts in double quotes with \" and \\ escaped.\n"
    "\n"
    "Exit status: 0 done; 1 output or picture not written; 2 usage error.\n";

using headless::kExitFailure;
using headless::kExitUsage;

// Accepts only text that std::from_chars reads to its end as a finite double. "12.5" gives 12.5,
// while "12.5x", "", "inf", "nan" and "+5" (from_chars takes no plus sign) give nullopt. Later
// code dereferences the result unchecked, because command parsing has already run this on the same
// arguments.
std::optional<double> parseNumber(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// One command word and exactly as many argument strings as argumentsOf gives for it.
struct Command {
    std::string name;
    std::vector<std::string> args;
};

// How many words after the command word it consumes, so "view -180 90 90" takes three. -1 marks a
// word that is no command, which run reports as a usage error.
int argumentsOf(std::string_view name)
{
    if (name == "update" || name == "view") return 3;
    if (name == "pointzoom" || name == "click" || name == "rightclick" || name == "readout") return 2;
    if (name == "capital") return 1;
    if (name == "chart") return 0;
    if (name == "north" || name == "south" || name == "west" || name == "east" || name == "zoomin" ||
        name == "zoomout")
        return 0;
    return -1;
}

// The main window's small world map, written among the drawing calls.
class IconLines : public wexonda::MainView {
public:
    // Holds the surface by reference, so the surface must outlive this view; run keeps both as
    // locals for the whole run.
    explicit IconLines(wexonda::RecordingSurface& out) : out_(out) {}
    // The radius is always written as 5, between the position and the colour, matching "icon LON
    // LAT R C" in the usage text.
    void SetWorldMapIconDot(double lon, double lat, std::uint32_t colour) override
    {
        out_.Note("icon " + wexonda::MapNumberText(lon) + ' ' + wexonda::MapNumberText(lat) + " 5 " +
                  wexonda::MapColourText(colour));
    }

private:
    wexonda::RecordingSurface& out_;
};

// Builds the four lines printed after the load and after every command. They show the view's edges
// and spans, the button states, the zoom label and the destination labels, each text quoted by
// MapQuotedText.
std::string stateLines(const wexonda::MapState& map)
{
    using wexonda::MapNumberText;
    using wexonda::MapQuotedText;
    const wexonda::MapView& v = map.view;
    const wexonda::MapButtons& b = map.buttons;
    std::string out = "view " + MapNumberText(v.LeftLon) + ' ' + MapNumberText(v.TopLat) + ' ' +
                      MapNumberText(v.RightLon) + ' ' + MapNumberText(v.BottomLat) + ' ' + MapNumberText(v.LonSpan) +
                      ' ' + MapNumberText(v.LatSpan) + '\n';
    out += "buttons ";
    // The order matches "UDLR-+" in the usage text: with everything enabled but up, the line reads
    // "buttons 011111".
    for (bool on : {b.CommandUp, b.CommandDown, b.CommandLeft, b.CommandRight, b.CommandZoomMinus, b.CommandZoomPlus})
        out += on ? '1' : '0';
    out += '\n';
    out += "zoom " + MapQuotedText(map.LabelZoomPercent) + '\n';
    out += "destination " + MapQuotedText(map.LabelLat) + ' ' + MapQuotedText(map.LabelLon) + ' ' +
           MapQuotedText(map.LabelCall) + '\n';
    return out;
}

// True only when span equals 360 / 2^k exactly for k from 0 to 60. std::ldexp scales by a power of
// two without rounding, so 90 (k = 2) and 0.703125 (k = 9) pass, while 100 fails.
bool isSpan(double span)
{
    for (int k = 0; k <= 60; ++k) {
        if (span == std::ldexp(360.0, -k)) return true;
    }
    return false;
}

// Writes the problem and then the whole usage text to standard error. It returns the usage exit
// status, so callers can return its result directly.
int usage(std::string_view problem)
{
    headless::WriteErr("wexonda-map: ");
    headless::WriteErr(problem);
    headless::WriteErr("\n");
    headless::WriteErr(kUsage);
    return kExitUsage;
}

// Reads options up to the first other word or "--", then reads and checks every command. Only
// after that does it make the Qt application and the session. A usage error therefore returns
// before anything reaches standard output, and so does an unreadable current folder.
int run(int argc, char** argv)
{
    std::string drive = "D:";
    std::string homeLat, homeLon;
    bool km = false, longPath = false;
    std::optional<int> year;
    // Replaced by --date. It is used only as the clock of the chart command; the map's own clock
    // uses the year alone.
    std::tm today = wexonda::LocalNow();
    std::optional<std::string> png;
    std::optional<std::string> optionsFile;
    bool dms = false;
    std::string call;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // True when n more words follow the option: "--home 38.9" as the last two words gives
        // value(2) false.
        auto value = [&](int n) { return i + n < argc; };
        if (arg == "--help") {
            headless::WriteOut(kUsage);
            return std::fflush(stdout) == 0 ? 0 : kExitFailure;
        } else if (arg == "--drive") {
            if (!value(1)) return usage("--drive needs a drive");
            drive = argv[++i];
            // Exactly a letter and a colon: "d:" is accepted, while "DD:", "1:" and "D" are
            // rejected.
            if (drive.size() != 2 || drive[1] != ':' ||
                !((drive[0] >= 'A' && drive[0] <= 'Z') || (drive[0] >= 'a' && drive[0] <= 'z')))
                return usage("--drive takes a letter and a colon, such as D:");
        } else if (arg == "--home") {
            if (!value(2)) return usage("--home needs a latitude and a longitude");
            homeLat = argv[++i];
            homeLon = argv[++i];
        } else if (arg == "--km") {
            km = true;
        } else if (arg == "--long-path") {
            longPath = true;
        } else if (arg == "--date") {
            if (!value(1)) return usage("--date needs YYYY-MM-DD");
            const std::string_view date = argv[++i];
            int y = 0, m = 0, d = 0;
            // Each field must be read by from_chars up to its dash, so "2024-1a-05" fails. The day
            // is checked only against 1..31, so it is not matched to its month.
            const bool shaped = date.size() == 10 && date[4] == '-' && date[7] == '-' &&
                                std::from_chars(date.data(), date.data() + 4, y).ptr == date.data() + 4 &&
                                std::from_chars(date.data() + 5, date.data() + 7, m).ptr == date.data() + 7 &&
                                std::from_chars(date.data() + 8, date.data() + 10, d).ptr == date.data() + 10;
            if (!shaped || m < 1 || m > 12 || d < 1 || d > 31) return usage("--date takes YYYY-MM-DD");
            year = y;
            // Cleared first so every other field of the tm is zero; only the year, month and day
            // come from the option.
            today = std::tm{};
            today.tm_year = y - 1900;
            today.tm_mon = m - 1;
            today.tm_mday = d;
        } else if (arg == "--png") {
            if (!value(1)) return usage("--png needs a file");
            png = argv[++i];
        } else if (arg == "--options") {
            if (!value(1)) return usage("--options needs a file");
            optionsFile = argv[++i];
        } else if (arg == "--dms") {
            dms = true;
        } else if (arg == "--call") {
            if (!value(1)) return usage("--call needs a callsign");
            call = argv[++i];
        } else if (arg == "--") {
            ++i;
            break;
        } else if (arg.size() > 1 && arg.front() == '-') {
            return usage("unknown option " + std::string(arg));
        } else {
            // The first word that is no option starts the commands, so an option written after a
            // command is read as a command. For example, "north --km" fails with "unknown command
            // --km".
            break;
        }
    }

    std::vector<Command> commands;
    for (; i < argc; ++i) {
        Command command{argv[i], {}};
        const int n = argumentsOf(command.name);
        if (n < 0) return usage("unknown command " + command.name);
        // With i on the command word, its n arguments sit at i+1..i+n. A trailing "update 1 2" has
        // i + 3 == argc, so it is refused.
        if (i + n >= argc) return usage(command.name + " needs " + std::to_string(n) + " arguments");
        for (int k = 0; k < n; ++k) command.args.emplace_back(argv[++i]);
        // Only these commands need numbers. The arguments of update are passed on as text, as a
        // lookup hands them to the map.
        if (command.name == "pointzoom" || command.name == "view" || command.name == "click" ||
            command.name == "rightclick" || command.name == "readout") {
            for (const std::string& a : command.args) {
                if (!parseNumber(a)) return usage(command.name + " takes numbers, not " + a);
            }
        }
        if (command.name == "view" && (!isSpan(*parseNumber(command.args[2])) || *parseNumber(command.args[2]) == 0))
            return usage("view takes a LONSPAN of 360 / 2^k");
        if (command.name == "capital") {
            int n = -1;
            const std::string& a = command.args[0];
            // The number must fill the whole argument and not be negative, so "3x" and "-1" are
            // refused. A number too large for int leaves n at -1, so it is refused too. This lets
            // std::stoi later read it without throwing.
            if (std::from_chars(a.data(), a.data() + a.size(), n).ptr != a.data() + a.size() || n < 0)
                return usage("capital takes an item number, not " + a);
        }
        commands.push_back(std::move(command));
    }
    if (commands.empty()) return usage("no command");

    std::error_code error;
    // Read once: the chart is written there and read back from there.
    const std::filesystem::path workDir = std::filesystem::current_path(error);
    if (error) return usage("cannot read the current folder");

    // Set only when the variable is empty, so a caller's own platform choice wins. Qt's offscreen
    // platform draws without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees only the program name, never the user's options. qtArgc lives as long as the
    // application, because QGuiApplication keeps a reference to it.
    int qtArgc = 1;
    char name[] = "wexonda-map";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication application(qtArgc, qtArgv);

    headless::HeadlessProgram program("wexonda-map", true, workDir);
    wexonda::Session& session = program.session;
    // The session is filled as the configuration window would fill it. Empty home strings stand
    // for no home position.
    session.lookup.DatabaseDrive = drive;
    session.settings.Latitude = homeLat;
    session.settings.Longitude = homeLon;
    session.settings.CheckDisplayKilometers = km ? 1 : 0;
    session.map.options.CheckDisplayLongPath = longPath ? 1 : 0;
    session.settings.CheckDisplayDMS = dms ? 1 : 0;
    session.settings.InputCallsign = call;

    // The map draws through surface, which is built on canvas; canvas.Image() is the picture that
    // --png writes after the last command.
    wexonda::MapPictures pictures;
    wexonda::QtMapSurface canvas(pictures);
    wexonda::RecordingSurface surface(&canvas);
    IconLines icons(surface);
    // The small-map dots go to icons, a local that lives through every map call in run.
    session.main.view = &icons;
    // Fixed once per run, so every notice the map draws uses the same year.
    const int fixedYear = year.value_or(wexonda::LocalYear());
    wexonda::WorldMap map(session, surface, [fixedYear] { return fixedYear; });
    // Each map data file's result becomes a "layer ..." line among the drawing calls, at the point
    // the map reports it.
    map.SetLayerListener([&surface](const wexonda::MapLayerResult& r) { surface.Note(wexonda::MapLayerLine(r)); });
    session.worldMap = &map;

    wexonda::MapState& state = session.map;
    // A latitude of "currentlat" with an empty longitude and label redraws the current view. This
    // is the redraw the usage text describes for pans, zooms and view, around the kept
    // destination.
    auto redraw = [&] {
        std::string lat = "currentlat", lon, label;
        map.UpdateMap(lat, lon, label);
    };

    surface.Note("== load");
    // Loaded before the map's own load. EnsureLoaded is still called afterwards, whether or not
    // the options file asked for the map.
    if (optionsFile) {
        // A place in the file loads the map as the program's start-up does.
        wexonda::LoadMapOptions(session, *optionsFile, wexonda::MapScreenSize{19200, 14400},
                                [&map]() { map.EnsureLoaded(); });
    }
    map.EnsureLoaded();
    headless::WriteOut(surface.TakeLines());
    headless::WriteOut(stateLines(state));

    // The header is noted first, so the command's drawing lines follow it. A pan or zoom whose
    // button is off does nothing, but the command still prints its header and the state lines.
    for (const Command& c : commands) {
        std::string header = "== " + c.name;
        for (const std::string& a : c.args) header += ' ' + a;
        surface.Note(header);
        const wexonda::MapButtons& b = state.buttons;
        if (c.name == "update") {
            std::string lat = c.args[0], lon = c.args[1], label = c.args[2];
            map.UpdateMap(lat, lon, label);
        } else if (c.name == "north" && b.CommandUp) {
            wexonda::PanNorth(state.view);
            redraw();
        } else if (c.name == "south" && b.CommandDown) {
            wexonda::PanSouth(state.view);
            redraw();
        } else if (c.name == "west" && b.CommandLeft) {
            wexonda::PanWest(state.view);
            redraw();
        } else if (c.name == "east" && b.CommandRight) {
            wexonda::PanEast(state.view);
            redraw();
        } else if (c.name == "zoomin" && b.CommandZoomPlus) {
            wexonda::ZoomIn(state);
            redraw();
        } else if (c.name == "zoomout" && b.CommandZoomMinus) {
            wexonda::ZoomOut(state);
            redraw();
        } else if (c.name == "pointzoom") {
            // Map units run from the world's top-left corner, so the point (180, 90) is longitude
            // 0, latitude 0.
            wexonda::PointZoom(state, *parseNumber(c.args[0]), *parseNumber(c.args[1]));
            redraw();
        } else if (c.name == "click" || c.name == "rightclick") {
            // Button 1 is the left mouse button and button 2 the right, so rightclick goes down
            // the same path as the mouse's right button.
            wexonda::Map_MouseDown(session, c.name == "click" ? 1 : 2, *parseNumber(c.args[0]),
                                   *parseNumber(c.args[1]));
        } else if (c.name == "capital") {
            wexonda::ComboCountry_Click(session, std::stoi(c.args[0]));
        } else if (c.name == "readout") {
            surface.Note(wexonda::MapCursorReadout(session, *parseNumber(c.args[0]), *parseNumber(c.args[1])));
        } else if (c.name == "chart") {
            // Writes the chart file into the current folder. It is then read back whole so its
            // bytes can be printed.
            wexonda::MenuViewHeadDistChart_Click(
                session, [today]() { return today; }, workDir, false);
            const platform::FileRead chart = platform::ReadWholeFile(workDir / wexonda::kHeadDistChartFile);
            // The chart as written (CR LF), right after its command's line.
            headless::WriteOut(surface.TakeLines());
            if (chart) headless::WriteOut(chart.Bytes());
        } else if (c.name == "view") {
            // The latitude span is always half the longitude span. "view -180 90 90" gives right
            // -90, bottom 45 and a latitude span of 45, which RangeChecking then keeps inside the
            // world.
            wexonda::MapView& v = state.view;
            v.LeftLon = *parseNumber(c.args[0]);
            v.TopLat = *parseNumber(c.args[1]);
            v.LonSpan = *parseNumber(c.args[2]);
            v.LatSpan = v.LonSpan / 2;
            v.RightLon = v.LeftLon + v.LonSpan;
            v.BottomLat = v.TopLat - v.LatSpan;
            wexonda::RangeChecking(v);
            redraw();
        }
        headless::WriteOut(surface.TakeLines());
        headless::WriteOut(stateLines(state));
    }

    // Standard output is finished before the picture. If that fails, its status is returned and no
    // picture is written.
    if (const int finished = headless::FinishOutput("wexonda-map"); finished != 0) return finished;
    if (png) {
        // The file name is converted from the local 8-bit encoding, as the command line gave it.
        QImageWriter writer(QString::fromLocal8Bit(png->c_str()), "png");
        if (!writer.write(canvas.Image())) {
            headless::WriteErr("wexonda-map: cannot write " + *png + ": " + writer.errorString().toStdString() + "\n");
            return kExitFailure;
        }
    }
    return 0;
}

}  // namespace

// An exception escaping run becomes a one-line message on standard error and exit status 1, the
// same status as a failed write.
int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        headless::WriteErr("wexonda-map: ");
        headless::WriteErr(e.what());
        headless::WriteErr("\n");
        return kExitFailure;
    }
}
