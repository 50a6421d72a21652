// wexonda-demo: writes the whole demo CD image under one folder.
#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "tools/demo/demo_cd.h"

namespace {

// Printed on stdout with exit status 0 for a help request, and on stderr after the error line for
// bad arguments.
constexpr std::string_view kUsage =
    "Usage: wexonda-demo DIR\n"
    "\n"
    "Writes the demo CD image: DIR/D is drive D: with the database, country\n"
    "table, lookup counts, interest table, flags, maps, photos and biographies\n"
    "under D/ham0; DIR/C is an empty hard disk and DIR/work the working folder.\n"
    "Every run writes the same files. Give a new or empty folder: files of an\n"
    "older image that this run does not write are left as they are.\n"
    "\n"
    "Exit status: 0 done, 1 failed, 2 bad arguments.\n";

int Run(int argc, char** argv)
{
    // Only a lone -h or --help asks for help; any other argument starting with '-' is refused
    // below, so the folder name cannot begin with a dash.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return 0;
    }
    // An empty argument is refused as well, as are no folder and more than one.
    if (argc != 2 || *argv[1] == '\0' || *argv[1] == '-') {
        std::fprintf(stderr, "wexonda-demo: give one folder\n\n%.*s", static_cast<int>(kUsage.size()), kUsage.data());
        return 2;
    }
    // The picture encoders are plugins, found through the application.
    QCoreApplication application(argc, argv);
    demo::DemoCd cd{std::filesystem::path(argv[1])};
    std::string error;
    // Each step's line is flushed at once, so it shows while the later steps are still running.
    const bool written = demo::WriteDemoCd(cd, &error, [](std::string_view line) {
        std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(stdout);
    });
    if (!written) {
        std::fprintf(stderr, "wexonda-demo: %s\n", error.c_str());
        return 1;
    }
    std::printf("demo CD written to %s\n", cd.Drive().string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // An exception leaving Run is reported on stderr and ends in exit status 1, the same status as
    // a failed step.
    try {
        return Run(argc, argv);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "wexonda-demo: %s\n", failure.what());
    } catch (...) {
        std::fprintf(stderr, "wexonda-demo: unexpected failure\n");
    }
    return 1;
}
