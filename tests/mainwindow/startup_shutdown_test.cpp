// The start-up sequence (order of its steps, log lines, display notes and
// the record area's empty state), the version texts, the shutdown with its
// hooks, and the main window's placement table.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/mainwindow/fake_main_window.h"
#include "tests/support/recording_pictures.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdb/database_writer.h"
#include "wexonda/lookup/database_files.h"
#include "wexonda/lookup/notes.h"
#include "wexonda/lookup/overlays.h"
#include "wexonda/lookup/record.h"
#include "wexonda/lookup/user_files.h"
#include "wexonda/mainwindow/callsign_entry.h"
#include "wexonda/mainwindow/configuration.h"
#include "wexonda/mainwindow/main_layout.h"
#include "wexonda/mainwindow/shutdown.h"
#include "wexonda/mainwindow/startup.h"
#include "wexonda/state/session.h"
#include "wexonda/updates/update_archive.h"
#include "wexonda/worldmap/head_dist_chart.h"
#include "wexonda/worldmap/map_options_file.h"

namespace {

using namespace wexonda;
using testing_support::FakeMainWindow;
using testing_support::RecordingPictures;
using testing_support::TestSession;
using testing_support::WriteFile;

// The lines of lines that appear in wanted, in their order there.
std::vector<std::string> Only(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
{
    // Keeps each line of lines that equals some entry of wanted, in the order of lines. With
    // distinct wanted entries, comparing the result against wanted checks both that every step was
    // logged and that the steps came in that order; a step logged twice makes the comparison fail.
    std::vector<std::string> result;
    for (const std::string& line : lines) {
        for (const std::string& w : wanted) {
            if (line == w) result.push_back(line);
        }
    }
    return result;
}

class StartupTest : public ::testing::Test {
protected:
    // Attaches the fake window and recording pictures, and replaces four start-up hooks with ones
    // that write their name to both the window trace and the log, so each hook's place among the
    // real steps shows in both.
    StartupTest()
    {
        window.Attach(S());
        S().pictures = &pictures;
        S().main.startup.ReadConfiguration = Hook("ReadConfiguration");
        S().main.startup.LoadWindows = Hook("LoadWindows");
        S().main.startup.CheckDrive = Hook("CheckDrive");
        S().main.startup.ShowStartupTip = Hook("ShowStartupTip");
        // Both large-photo flags start true so the test can see start-up turn them off.
        pictures.largePhotoEnabled = true;
        pictures.largePhotoItalic = true;
    }

    std::function<void()> Hook(const std::string& name)
    {
        // The closure keeps this and a copy of name, so the fixture must outlive the session's use
        // of the hooks.
        return [this, name]() {
            window.trace.push_back("hook " + name);
            WriteLog(S(), "hook " + name);
        };
    }

    void WriteDemoDrive()
    {
        std::string error;
        std::optional<std::string> record = mkdb::RecordFromLine("W1AW|184=HIRAM", &error);
        ASSERT_TRUE(record) << error;
        mkdb::DatabaseOptions options;
        options.mtime = "20261101";
        ASSERT_TRUE(mkdb::WriteDatabase(ts.Drive('D') / "ham0", {*record}, options, &error)) << error;
        // One country line, so LoadCountrys should yield a table of one entry.
        WriteFile(ts.Drive('D') / "ham0" / "countrys", "W     WZ    USA[us!8@5#NA]\r\n");
    }

    Session& S() { return *ts.session; }

    TestSession ts{"CD"};
    FakeMainWindow window;
    RecordingPictures pictures;
};

TEST_F(StartupTest, RunsItsStepsInOrder)
{
    WriteDemoDrive();
    // Leftover record and label values let the test check that start-up empties the record area.
    S().lookup.fields[FieldFirstName] = "LEFTOVER";
    S().lookup.LabelLines[2] = "LEFTOVER";
    std::tm at{};
    at.tm_year = 2026 - 1900;
    // tm_mon counts from 0, so 2 is March, logged as "DATE: 03-04-2026". A tm_isdst of -1 lets
    // mktime work out daylight saving, keeping the local hour at 17.
    at.tm_mon = 2;
    at.tm_mday = 4;
    at.tm_hour = 17;
    at.tm_min = 8;
    at.tm_sec = 9;
    at.tm_isdst = -1;

    StartupSequence(S(), std::mktime(&at));

    const std::vector<std::string> lines = ts.log.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "DATE: 03-04-2026");
    EXPECT_EQ(lines[1], "TIME: 17:08:09");
    // The version lines are rebuilt from what start-up stored in the session.
    const std::string windows = "winVersion: " + S().main.WindowsVersion;
    const std::string version = "ver: " + S().main.ProgramVersion;
    const std::vector<std::string> order = {windows,
                                            version,
                                            "ReadConfiguration",
                                            "hook ReadConfiguration",
                                            "Finished ReadConfiguration",
                                            "FindCD",
                                            "Drive letter found by FindCD: D:",
                                            "hook LoadWindows",
                                            "LoadCountrys",
                                            "hook CheckDrive",
                                            "End of Form load",
                                            "hook ShowStartupTip"};
    EXPECT_EQ(Only(lines, order), order);
    // Besides keeping their order, the two version lines must follow the date and time lines
    // directly.
    EXPECT_EQ(lines[2], windows);
    EXPECT_EQ(lines[3], version);

    EXPECT_TRUE(std::regex_match(S().main.WindowsVersion, std::regex("[0-9]+\\.[0-9]+")));
    EXPECT_TRUE(std::regex_match(S().main.ProgramVersion, std::regex("[0-9]+\\.[0-9]+")));
    // Unlike the log's "D:", the display line names the drive without its colon and dates the
    // database by month, "Nov 2026" for 20261101.
    EXPECT_EQ(S().display.Text().rfind("Wexonda Lookup version " + S().main.ProgramVersion +
                                           "\r\nDatabase found on drive D, dated Nov 2026\r\n",
                                       0),
              0u);
    EXPECT_EQ(S().lookup.DatabaseDrive, "D:");
    EXPECT_EQ(S().lookup.CountryTable.size(), 1u);
    EXPECT_EQ(S().lookup.fields[FieldFirstName], "");
    EXPECT_EQ(S().lookup.LabelLines[2], "");

    // The window's side: the record area emptied before the drive checks,
    // the window shown at the end, the tip after it.
    EXPECT_EQ(window.trace,
              (std::vector<std::string>{"busy", "hook ReadConfiguration", "hook LoadWindows", "events", "photo hidden",
                                        "hit buttons hidden", "hook CheckDrive", "show", "idle",
                                        "hook ShowStartupTip"}));
    // Start-up must leave a single space as the status text, both captions empty and the
    // large-photo flags off.
    EXPECT_EQ(window.status, " ");
    EXPECT_EQ(window.caption, "");
    EXPECT_EQ(window.printedCaption, "");
    EXPECT_FALSE(pictures.largePhotoEnabled);
    EXPECT_FALSE(pictures.largePhotoItalic);
}

// Saves killed before their rename leave their temporary files in the
// working folder, and a killed installation its month's files; the next
// start removes those that are more than an hour old, under the names their
// writers use, and nothing that only looks like one.
TEST_F(StartupTest, RemovesTheTemporariesOfKilledSaves)
{
    WriteDemoDrive();
    const std::time_t now = std::time(nullptr);
    // old is two hours back, past the one-hour limit; fresh is one minute back, inside it.
    const std::time_t old = now - 2 * 60 * 60;
    const std::time_t fresh = now - 60;
    auto plant = [&](const std::string& name, std::time_t when) {
        const std::filesystem::path file = ts.Work() / name;
        WriteFile(file, "half a save");
        // Sets both access and modification times to when in whole seconds; flag 0 follows
        // symbolic links.
        const timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    };
    // Each rewrite's temporary file as its module names it, with a random
    // part as the rewrite draws it.
    const std::string savesLog = "Removed the unfinished save ";
    const std::string installLog = "Removed the unfinished installation file ";
    const std::string copyLog = "Removed the unfinished copy of an old user file ";
    struct Planted {
        std::string name;
        std::string logLead;
    };
    // Each stale name must vanish, and the log must hold its lead text directly followed by the
    // name.
    const std::vector<Planted> stale = {
        {std::string(kConfigRewriteFile) + ".a1B2c3", savesLog},
        {std::string(kNotesRewriteFile) + ".Zz9Yy8", savesLog},
        {std::string(kUserEditedRewriteFile) + ".000000", savesLog},
        {std::string(kHeadDistChartRewriteFile) + ".qwErty", savesLog},
        {std::string(kMapOptionsRewriteFile) + ".AAAAAA", savesLog},
        {InstallTemporaryNames("200701")[0], installLog},
        {InstallTemporaryNames("200701")[1], installLog},
        {InstallTemporaryNames("199912")[1], installLog},
        {OldUserFileCopyName(kOldUserFiles[0]), copyLog},
        {OldUserFileCopyName(kOldUserFiles[1]), copyLog},
    };
    struct Kept {
        std::string name;
        std::time_t when;
    };
    // Names that differ from a stale one in suffix, in random-part length or form, or that are
    // still fresh, must survive the run.
    const std::vector<Kept> kept = {
        {std::string(kNotesRewriteFile) + ".Fresh1", fresh},    // a save may still be running
        {InstallTemporaryNames("200702")[0], fresh},             // an installation may still be running
        {InstallTemporaryNames("200702")[1], fresh},
        {"200701.IDX.old", old},                                 // maybe the month's only index
        {"notes.txt.new.a1B2c3", old},
        {"wexonda.usr.new.a1B2c3", old},
        {std::string(kUserEditedRewriteFile) + ".a1B2c", old},   // random part too short
        {"20070.DAT.new", old},
        {"2007011.IDX.new", old},
        {"2007x1.DAT.new", old},
        {"wexonda.DAT.new", old},
        {"200701.DAT", old},
        {"200701.DAT.new.a1B2c3", old},
        {std::string(kOldUserFiles[0]) + ".copy", old},
        {std::string(kUserFilesLockFile), old},                  // another program may hold it
    };
    // All files are planted before one start-up run.
    for (const Planted& file : stale) plant(file.name, old);
    for (const Kept& file : kept) plant(file.name, file.when);

    StartupSequence(S(), now);

    for (const Planted& file : stale) {
        EXPECT_FALSE(std::filesystem::exists(ts.Work() / file.name)) << file.name;
        EXPECT_NE(ts.log.content.find(file.logLead + file.name), std::string::npos) << file.name;
    }
    for (const Kept& file : kept) EXPECT_TRUE(std::filesystem::exists(ts.Work() / file.name)) << file.name;
}

TEST_F(StartupTest, TipOnlyWhenSwitchedOn)
{
    WriteDemoDrive();
    // The configuration hook is replaced by one that switches tips off. Start-up then skips the
    // tip hook, which shows it reads CheckTips after that hook and leaves "idle" as the last trace
    // entry.
    S().main.startup.ReadConfiguration = [this]() { S().settings.CheckTips = 0; };
    StartupSequence(S(), 0);
    EXPECT_EQ(window.trace.back(), "idle");
}

TEST_F(StartupTest, CancelledDriveSearchEndsBeforeTheWindowShows)
{
    // No database is written on either drive here. The test expects the search to end the program
    // by throwing ProgramEnded with exit code 0, before the configuration is written or the window
    // is shown.
    bool written = false;
    S().main.shutdown.WriteConfiguration = [&written]() { written = true; };
    EXPECT_THROW(StartupSequence(S(), 0), platform::ProgramEnded);
    EXPECT_EQ(ts.exit.calls, std::vector<int>{0});
    EXPECT_FALSE(written);
    for (const std::string& step : window.trace) EXPECT_NE(step, "show");
}

TEST(VersionTextTest, KernelReleaseToMajorMinor)
{
    struct Case {
        const char* release;
        const char* version;
    };
    // The first two dot-separated numbers make major.minor, so parts such as "-18-amd64" are
    // dropped. A leading zero goes, so "4.04" gives "4.4", and a release without two numbers gives
    // "0.0".
    for (const Case& c : std::vector<Case>{{"6.1.0-18-amd64", "6.1"},
                                           {"5.15.0-91-generic", "5.15"},
                                           {"4.04", "4.4"},
                                           {"10.0", "10.0"},
                                           {"6", "0.0"},
                                           {"6.", "0.0"},
                                           {"", "0.0"},
                                           {"Linux", "0.0"}}) {
        EXPECT_EQ(KernelVersionText(c.release), c.version) << c.release;
    }
    // Whatever the running system, WindowsVersionText must give digits, a dot and digits.
    EXPECT_TRUE(std::regex_match(WindowsVersionText(), std::regex("[0-9]+\\.[0-9]+")));
}

class ShutdownTest : public ::testing::Test {
protected:
    ShutdownTest()
    {
        window.Attach(S());
        // The shutdown hooks only trace, and both file slots are opened on one file so the test
        // can check that shutdown closes each.
        ShutdownHooks& hooks = S().main.shutdown;
        hooks.CloseFiles = [this]() { window.trace.emplace_back("close files"); };
        hooks.WriteConfiguration = [this]() { window.trace.emplace_back("write configuration"); };
        hooks.SaveMapOptions = [this]() { window.trace.emplace_back("save map options"); };
        WriteFile(ts.Work() / "data", "x");
        EXPECT_TRUE(S().lookup.dataSlot.Open(ts.Work() / "data"));
        EXPECT_TRUE(S().lookup.indexSlot.Open(ts.Work() / "data"));
    }

    Session& S() { return *ts.session; }

    TestSession ts{"C"};
    FakeMainWindow window;
};

TEST_F(ShutdownTest, ClosesWritesSavesAndEnds)
{
    // Shutdown ends by throwing ProgramEnded after requesting exit code 0 once.
    EXPECT_THROW(Shutdown(S()), platform::ProgramEnded);
    EXPECT_FALSE(S().lookup.dataSlot.IsOpen());
    EXPECT_FALSE(S().lookup.indexSlot.IsOpen());
    // Files close before the photo viewer unloads, and the configuration is written before the map
    // options are saved.
    EXPECT_EQ(window.trace, (std::vector<std::string>{"close files", "unload viewer", "write configuration",
                                                      "save map options"}));
    EXPECT_EQ(ts.exit.calls, std::vector<int>{0});
    EXPECT_TRUE(ts.prompts.shown.empty());
}

TEST_F(ShutdownTest, AFailingWriterDoesNotStopTheEnd)
{
    // A configuration writer that throws must be caught and logged as "WriteConfiguration failed:
    // disk full", while the later steps still run.
    S().main.shutdown.WriteConfiguration = []() { throw std::runtime_error("disk full"); };
    window.box = "k1abc";
    // Escape in the call input leads into the same shutdown, and the text "k1abc" in the box is
    // not added to the call history.
    EXPECT_THROW(CallInput_KeyPress(S(), kKeyEscape), platform::ProgramEnded);
    EXPECT_EQ(window.trace, (std::vector<std::string>{"close files", "unload viewer", "save map options"}));
    EXPECT_EQ(ts.exit.calls, std::vector<int>{0});
    // The failure line is the only log line.
    EXPECT_EQ(ts.log.Lines(), std::vector<std::string>{"WriteConfiguration failed: disk full"});
    EXPECT_TRUE(window.history.empty());
}

TEST(MainPlacementTest, MinimumAndLargerClientArea)
{
    struct Expected {
        MainControl control;
        double left, top, width, height;
    };
    using C = MainControl;
    // For each expected control, every placement entry with that control must match all four
    // values within EXPECT_DOUBLE_EQ's few-ULP tolerance, and at least one entry must exist;
    // controls not listed go unchecked.
    const auto check = [](double sw, double sh, const std::vector<Expected>& expected) {
        const auto placement = MainPlacement(sw, sh);
        for (const Expected& e : expected) {
            bool found = false;
            for (const ControlPlace& p : placement) {
                if (p.control != e.control) continue;
                found = true;
                EXPECT_DOUBLE_EQ(p.left, e.left);
                EXPECT_DOUBLE_EQ(p.top, e.top);
                EXPECT_DOUBLE_EQ(p.width, e.width);
                EXPECT_DOUBLE_EQ(p.height, e.height);
            }
            EXPECT_TRUE(found);
        }
    };
    // The first call checks the smaller 530 by 400 area and the second a larger 801 by 600 one;
    // only the listed controls are compared.
    check(530, 400, {{C::DisplayText, 10, 5, 418, 305},
                     {C::Flag, 433, 8, 57, 41},
                     {C::Photo, 433, 210, 89, 97},
                     {C::CallInput, 127, 349, 129, -1},
                     {C::labelPrinted, 286, 342, 244, 35},
                     {C::ButtonExit, 433, 355, 89, 25},
                     {C::OxbelLabel, 0, 383, 349.8, 17},
                     {C::MorvantideLabel, 250, 383, 280, 17}});
    check(801, 600, {{C::DisplayText, 10, 5, 689, 505},
                     {C::WorldMapIcon, 704, 156, 95, 48},
                     {C::ButtonNextHit, 200, 515, 75, 25},
                     {C::LabelHits, 286, 520, 129, 17},
                     {C::MorvantideLabel, 385.5, 583, 415.5, 17}});
    // The table's order is the placement order.
    const auto placement = MainPlacement(530, 400);
    EXPECT_EQ(placement.front().control, C::DisplayText);
    EXPECT_EQ(placement.back().control, C::MorvantideLabel);
}

TEST(MainPlacementTest, WindowGrowsInWholeTwipSteps)
{
    // One step, in the units of these sizes, is 100/15, about 6.67.
    const double step = 100.0 / 15.0;
    const auto grown = [](double outer, double client, double minimum) {
        return platform::GrownOuterSize(outer, client, minimum, kResizeStepTwips);
    };
    // A client already at the minimum leaves 600 unchanged, and one short grows by one step.
    // Twenty short needs 20/6.67 = 3 steps, and 310 short needs 46.5 steps, rounded up to 47 whole
    // steps.
    EXPECT_DOUBLE_EQ(grown(600, 530, 530), 600);
    EXPECT_DOUBLE_EQ(grown(540, 529, 530), 540 + step);
    EXPECT_DOUBLE_EQ(grown(520, 510, 530), 520 + 3 * step);
    EXPECT_DOUBLE_EQ(grown(100, 90, 400), 100 + 47 * step);
}

}  // namespace
