// wexonda-mkmap: writes the world map's data files for a database folder, or
// the map's pictures for the build to embed.
#include <QGuiApplication>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/mkdb/country_table.h"
#include "tools/mkmap/map_data.h"
#include "tools/mkmap/pictures.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
// Exit status 2 goes with the usage text, which the usage text lists beside 0 for done and 1 for
// failed.
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage =
    "Usage: wexonda-mkmap data DIR [--cty FILE] [--marble DIR]\n"
    "       wexonda-mkmap pictures DIR [--marble DIR]\n"
    "\n"
    "  data DIR       write wc.dat, cb.dat, state.dat, uscoun.dat, gcmcountrys and\n"
    "                 countrys.nam into DIR (a database folder, ham0)\n"
    "  pictures DIR   write base.bmp (798 x 397), full.jpg (4096 x 2048) and\n"
    "                 preview.jpg (160 x 80) into DIR\n"
    "  --cty FILE     the cty.dat the country table is converted from (as\n"
    "                 wexonda-mkdb --countries does)\n"
    "  --marble DIR   the marble-qt-data folder (default /usr/share/marble/data)\n"
    "\n"
    "Exit status: 0 done, 1 failed, 2 bad arguments.\n";

// Prints the problem line when there is one, then the usage text, both to stderr, and returns the
// usage exit status so that each caller can return usage(...) directly.
int usage(std::string_view problem)
{
    // The precision argument bounds the print to the view's size, because a string_view need not
    // end in a NUL byte.
    if (!problem.empty()) std::fprintf(stderr, "wexonda-mkmap: %.*s\n", static_cast<int>(problem.size()), problem.data());
    std::fputs(std::string(kUsage).c_str(), stderr);
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(std::string(kUsage).c_str(), stdout);
        return kExitOk;
    }
    // Both modes need a folder. With no arguments or an unknown mode, only the usage text is
    // printed, with no problem line.
    if (args.size() < 2 || (args[0] != "data" && args[0] != "pictures")) return usage("");
    const bool data = args[0] == "data";
    const std::filesystem::path folder{std::string(args[1])};
    std::optional<std::filesystem::path> cty;
    std::filesystem::path marble{std::string(mkmap::kDefaultMarbleData)};
    // Options come as name/value pairs after the mode and folder. The missing value is checked
    // before the name, so a trailing lone "--marble" or "--frob" is reported as needing a value,
    // not as unknown.
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (i + 1 >= args.size()) return usage(std::string(args[i]) + " needs a value");
        if (args[i] == "--marble") {
            marble = std::string(args[++i]);
        } else if (args[i] == "--cty" && data) {
            cty = std::string(args[++i]);
        } else {
            return usage("unknown option " + std::string(args[i]));
        }
    }

    std::string error;
    if (!data) {
        // Qt's image plugins need an application object, not a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt is handed only the program name, so the tool's own arguments are never read as Qt
        // options. qtArgc must outlive the application object, because Qt keeps a reference to
        // argc.
        int qtArgc = 1;
        QGuiApplication application(qtArgc, argv);
        if (!mkmap::WritePictures(folder, marble, &error)) {
            std::fprintf(stderr, "wexonda-mkmap: %s\n", error.c_str());
            return kExitFailure;
        }
        return kExitOk;
    }
    std::string source;
    std::string warning;
    // Without --cty an empty path is passed. source names where the table came from and is echoed
    // in the final summary line.
    const mkdb::CountryTableBuild table = mkdb::MakeCountryTable(cty.value_or(std::filesystem::path()), &source, &warning);
    // A warning is printed but does not stop the run; only a failed write ends it with status 1.
    if (!warning.empty()) std::fprintf(stderr, "wexonda-mkmap: %s\n", warning.c_str());
    std::string summary;
    if (!mkmap::WriteMapData(folder, marble, table, &summary, &error)) {
        std::fprintf(stderr, "wexonda-mkmap: %s\n", error.c_str());
        return kExitFailure;
    }
    std::printf("%s (countries from %s)\n", summary.c_str(), source.c_str());
    return kExitOk;
}
