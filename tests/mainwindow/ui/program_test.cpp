// The program's start-up and shutdown with the real windows offscreen: the
// log of a start on demo data line by line, the configuration reaching the
// windows, the tip, every way of ending writing "wexonda.cfg" (SIGTERM in a
// child process), and the exits that write nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/qt/qt_text.h"
#include "tests/mainwindow/ui/test_application.h"
#include "tests/support/recording_printer.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdb/country_table.h"
#include "wexonda/lookup/record_display.h"
#include "wexonda/lookup/ui/display_text_widget.h"
#include "wexonda/mainwindow/startup.h"
#include "wexonda/mainwindow/ui/form_configuration.h"
#include "wexonda/mainwindow/ui/mainscrn.h"
#include "wexonda/mainwindow/ui/program_windows.h"
#include "wexonda/mainwindow/ui/termination_requests.h"
#include "wexonda/state/session.h"
#include "wexonda/windows/ui/form_view_full_photo.h"

namespace {

using namespace wexonda;
using testing_support::ReadFile;
using testing_support::Record;
using testing_support::RecordingPrinter;
using testing_support::TestSession;
using testing_support::WriteFile;

namespace fs = std::filesystem;

// The demo CD on drive D: a small database dated 1 November 2026, the
// country table and the three picture files the start-up looks for.
void WriteDemoCD(const fs::path& drive)
{
    // Everything the start-up looks for sits under the drive's ham0 folder; the log test expects
    // the interests at cddrive + '\ham0\interest'.
    const fs::path ham0 = drive / "ham0";
    std::string error;
    mkdb::DatabaseOptions options;
    // This date is what the start-up reports: "20261101" shows up as "datDate: 11/1/2026 12:00:00
    // PM" in the log and as "dated Nov 2026" and "Nov 01, 2026" on the display.
    options.mtime = "20261101";
    // The error text is streamed only when the write fails, so a broken database shows why.
    ASSERT_TRUE(mkdb::WriteDatabase(ham0,
                                    {Record("K1ABC|183=I|184=KATE|186=SMITH|200=41.7|201=-72.7"),
                                     Record("W1AW|183=I|184=HIRAM|186=MAXIM")},
                                    options, &error))
        << error;
    // The country table is built from the built-in lines, the same table the database tool writes.
    ASSERT_TRUE(mkdb::WriteCountryTable(ham0 / "countrys", mkdb::BuiltInCountryTable().lines, &error)) << error;
    // The picture files hold only a GIF header; the start-up checks that the flags, maps and
    // photos folders exist ("Look for flags", "Look for maps", "Look for photos"), not what the
    // files show.
    WriteFile(ham0 / "flags" / "us.gif", "GIF89a");
    WriteFile(ham0 / "maps" / "us.gif", "GIF89a");
    WriteFile(ham0 / "photos" / "photos.txt", "K1ABC\r\n");
    WriteFile(ham0 / "interest", "---Operating\r\nDXCC DX Century Club\r\n");
}

// The program's windows over a test session, as main builds them.
struct Program {
    // The letters choose which drives the test session maps; the drive-search Cancel case passes
    // "C" alone and writes no demo data, so no drive holds a database.
    explicit Program(std::string_view letters = "CD")
        : ts(letters)
    {
        // The QApplication has to exist before any widget below is built.
        testing_support::TestApplication();
        ts.session->presenter = &presenter;
        // The configuration form takes the main window, and ProgramWindows takes both of them plus
        // a protected store under the temporary folder's "keys", so they are built in this order.
        window = std::make_unique<Mainscrn>(*ts.session, printer);
        configuration = std::make_unique<FormConfiguration>(*ts.session, *window);
        windows = std::make_unique<ProgramWindows>(*ts.session, *window, *configuration,
                                                   platform::ProtectedStore(ts.dir.Path() / "keys"));
    }
    // These are released in reverse order of construction: ProgramWindows refers to the form and
    // the main window, and the form refers to the main window, so each goes before what it uses.
    ~Program()
    {
        windows.reset();
        configuration.reset();
        window.reset();
    }

    Session& S() { return *ts.session; }
    // The start-up reads this file from the session's work folder, and the shutdown writes it back
    // there.
    fs::path ConfigFile() const { return ts.Work() / "wexonda.cfg"; }

    // The start-up; false when it ended the program.
    bool Start()
    {
        try {
            // The current time is passed in, and a ProgramEnded exception means the start-up
            // stopped the program, for example after a Cancel in the drive search.
            StartupSequence(S(), std::time(nullptr));
        } catch (const platform::ProgramEnded&) {
            return false;
        }
        // Pending Qt events, such as showing the main window, run here before the test looks at
        // any widget.
        QApplication::processEvents();
        return true;
    }

    TestSession ts;
    RecordingPrinter printer;
    RecordDisplay presenter;
    std::unique_ptr<Mainscrn> window;
    std::unique_ptr<FormConfiguration> configuration;
    std::unique_ptr<ProgramWindows> windows;
};

template <typename T>
T& Find(QWidget& parent, const char* name)
{
    // findChild searches all descendants by object name, so the name must be unique under parent.
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return *child;
}

TEST(ProgramStartupTest, LogOfAStartOnDemoData)
{
    Program p;
    WriteDemoCD(p.ts.Drive('D'));
    // CDROM=E: is in the file only to show it being read and then replaced; SHOWTIPS= 0 keeps the
    // tip box from opening.
    WriteFile(p.ConfigFile(), "cdrom=e:\r\nSHOWTIPS= 0\r\n");
    ASSERT_TRUE(p.Start());

    std::vector<std::string> expected = {"winVersion: " + p.S().main.WindowsVersion,
                                         "ver: " + p.S().main.ProgramVersion,
                                         "ReadConfiguration",
                                         "  In wexonda.cfg, CDROM=E:",
                                         "Finished ReadConfiguration",
                                         "FindCD"};
    // The drive search runs from Z down to E, which gives 22 "NoDisk" lines. It then finds D and
    // still tries C, with an empty result.
    for (char letter = 'Z'; letter >= 'E'; --letter) {
        expected.push_back(std::string("Look for wexonda.dat on drive ") + letter + " -- Result: NoDisk");
    }
    for (const char* line :
         {"Look for wexonda.dat on drive D -- Result: wexonda.dat", "Look for wexonda.dat on drive C -- Result: ",
          "Drive letter found by FindCD: D:", "LoadInterests, look for cddrive + '\\ham0\\interest'",
          "CD Drive=D:", "Opened Interests", "Closed Interests", "About to initialize grid", "Initialized Grid",
          "LoadCountrys", "Look for flags", "Look for maps", "Look for photos",
          "AuditSuppFiles", "datDate: 11/1/2026 12:00:00 PM", "End of Form load"}) {
        expected.emplace_back(line);
    }
    std::vector<std::string> lines = p.ts.log.Lines();
    // The first two lines hold the date and time of the run, so they are matched by pattern and
    // removed before the rest is compared exactly.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("DATE: [0-9]{2}-[0-9]{2}-[0-9]{4}"))) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("TIME: [0-9]{2}:[0-9]{2}:[0-9]{2}"))) << lines[1];
    lines.erase(lines.begin(), lines.begin() + 2);
    EXPECT_EQ(lines, expected);

    const std::string& display = p.S().display.Text();
    // rfind with a start position of 0 is a starts-with test; whatever follows these lines is not
    // checked.
    EXPECT_EQ(display.rfind("Wexonda Lookup version " + p.S().main.ProgramVersion +
                                "\r\nDatabase found on drive D, dated Nov 2026\r\n"
                                "Using database found on drive D:\r\n"
                                "Database date:  Nov 01, 2026\r\n",
                            0),
              0u)
        << display;
    // The main window's text box shows the same text as the session's display.
    EXPECT_EQ(p.window->DisplayText().Text(), display);
    EXPECT_TRUE(p.window->isVisible());
    EXPECT_FALSE(p.configuration->isVisible());
    EXPECT_TRUE(p.ts.prompts.shown.empty());
    // The drive search replaced the drive the configuration named.
    EXPECT_EQ(platform::FromQString(Find<QLineEdit>(*p.configuration, "InputCDROM").text()), "D:");
    EXPECT_FALSE(Find<QWidget>(*p.window, "Photo").isVisible());
    EXPECT_FALSE(Find<QPushButton>(*p.window, "ButtonViewFullPhoto").isEnabled());
}

TEST(ProgramStartupTest, ConfigurationReachesTheWindows)
{
    Program p;
    WriteDemoCD(p.ts.Drive('D'));
    // The sizes are in twips at 15 per pixel. MAINWIDTH 9600 gives 640 and MAINHEIGHT 7200 gives
    // 480; MAINLEFT 450 gives x 30 and MAINTOP 300 gives y 20.
    WriteFile(p.ConfigFile(),
              "CALL=k1abc\r\nLAT=41.7 N\r\nPRINTCALL= 1\r\nPictureFormBack=FF\r\nPictureDisplayTextBack=FF00\r\n"
              "PictureCallInputFore=0\r\nMAINTOP= 300\r\nMAINLEFT= 450\r\nMAINWIDTH= 9600\r\nMAINHEIGHT= 7200\r\n"
              "ONLINELOOKUPS=True\r\nREVERSEMONTHDAY= 1\r\nSHOWTIPS= 0\r\n");
    ASSERT_TRUE(p.Start());

    EXPECT_EQ(p.window->size(), QSize(640, 480));
    EXPECT_EQ(p.window->pos(), QPoint(30, 20));
    // "FF" from PictureFormBack is compared through SettingColour as 0xFF; the form background and
    // the call label share this one colour.
    const QColor red = SettingColour(0xFF, Qt::black);
    EXPECT_EQ(p.window->ClientArea().palette().color(QPalette::Window), red);
    EXPECT_EQ(Find<QLabel>(*p.window, "EnterCallLabel").palette().color(QPalette::Window), red);
    EXPECT_EQ(p.window->DisplayText().palette().color(QPalette::Base), SettingColour(0xFF00, Qt::black));
    EXPECT_EQ(p.window->CallInput().palette().color(QPalette::Text), SettingColour(0, Qt::white));
    // ONLINELOOKUPS=True checks the Options menu action.
    EXPECT_TRUE(Find<QAction>(*p.window, "MenuOnlineLookups").isChecked());

    FormConfiguration& form = *p.configuration;
    // The file's "k1abc" reaches the form upper-cased.
    EXPECT_EQ(platform::FromQString(Find<QLineEdit>(form, "InputCallsign").text()), "K1ABC");
    EXPECT_EQ(platform::FromQString(Find<QLabel>(form, "Latitude").text()), "41.7 N");
    // PRINTCALL= 1 checks the label box, and SHOWTIPS= 0 leaves the tips box unchecked.
    EXPECT_EQ(Find<QCheckBox>(form, "CheckCallsignOnLabels").checkState(), Qt::Checked);
    EXPECT_TRUE(Find<QCheckBox>(form, "CheckOnlyUSA").isEnabled());
    EXPECT_EQ(Find<QCheckBox>(form, "CheckTips").checkState(), Qt::Unchecked);
    // Only the prefix is compared, because the date is that of the run.
    EXPECT_EQ(platform::FromQString(Find<QLabel>(form, "LabelCurrentDate").text()).rfind("Current Date:  ", 0), 0u);
    EXPECT_EQ(Find<QWidget>(form, "PictureForm").palette().color(QPalette::Window), red);

    const std::string note = "\r\n\r\nWexonda Online Lookups are enabled (toggle in the Options menu.)\r\n";
    const std::string& display = p.S().display.Text();
    // The size check comes first; if the display were shorter, display.size() - note.size() would
    // wrap and substr would throw.
    ASSERT_GE(display.size(), note.size());
    EXPECT_EQ(display.substr(display.size() - note.size()), note);
}

TEST(ProgramStartupTest, TipAfterTheWindowAndItsCancelIsSaved)
{
    Program p;
    WriteDemoCD(p.ts.Drive('D'));
    // No configuration file: the design values, tips on. The fake box
    // answers Cancel.
    bool shownBeforeTip = false;
    p.ts.prompts.defaultAnswer = platform::Answer::Cancel;
    // The wrapper captures the original tip by value before it replaces the hook, so calling tip()
    // runs the real tip and not the wrapper itself. Before it calls the tip, it records whether
    // the main window was already visible.
    p.S().main.startup.ShowStartupTip = [&p, &shownBeforeTip, tip = p.S().main.startup.ShowStartupTip]() {
        shownBeforeTip = p.window->isVisible();
        tip();
    };
    ASSERT_TRUE(p.Start());
    EXPECT_TRUE(shownBeforeTip);
    ASSERT_EQ(p.ts.prompts.shown.size(), 1u);
    EXPECT_EQ(p.ts.prompts.shown[0].title, "Did you know?");
    // Cancel in the tip box turns tips off, both in the settings and on the form.
    EXPECT_EQ(p.S().settings.CheckTips, 0);
    EXPECT_EQ(Find<QCheckBox>(*p.configuration, "CheckTips").checkState(), Qt::Unchecked);

    // Ending on request writes the configuration and then throws ProgramEnded, so the saved file
    // carries SHOWTIPS= 0.
    EXPECT_THROW(p.windows->EndOnRequest(), platform::ProgramEnded);
    EXPECT_NE(ReadFile(p.ConfigFile()).find("\r\nSHOWTIPS= 0\r\n"), std::string::npos);

    // The next start shows no tip.
    Program next;
    WriteDemoCD(next.ts.Drive('D'));
    // The second program starts from the first one's saved file, with no prompt answer set.
    WriteFile(next.ConfigFile(), ReadFile(p.ConfigFile()));
    ASSERT_TRUE(next.Start());
    EXPECT_TRUE(next.ts.prompts.shown.empty());
}

TEST(ProgramShutdownTest, EveryTriggerWritesTheConfiguration)
{
    // Each trigger gets a fresh program, demo drive and configuration file.
    for (const std::string trigger : {"Escape", "Ctrl+X", "Exit button", "close", "session end"}) {
        SCOPED_TRACE(trigger);
        Program p;
        WriteDemoCD(p.ts.Drive('D'));
        WriteFile(p.ConfigFile(), "SHOWTIPS= 0\r\nCALL=W1AW\r\n");
        ASSERT_TRUE(p.Start());
        // Key and mouse events reach the widgets only once the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(p.window.get()));
        QComboBox& box = p.window->CallInput();
        box.setFocus();
        // The call is typed but never submitted, so the saved file must keep W1AW and no lookup
        // must happen.
        box.setEditText(QStringLiteral("K1ABC"));

        // The viewer, open at a place of its own, stores it on the way.
        FormViewFullPhoto& viewer = p.window->PhotoViewer().Viewer();
        // The viewer's place is set in twips, and the saved file must carry it as VIEWTOP= 900 and
        // VIEWLEFT= 675.
        viewer.ShowViewer();
        viewer.SetTopTwips(900);
        viewer.SetLeftTwips(675);

        try {
            if (trigger == "Escape") {
                QTest::keyClick(&box, Qt::Key_Escape);
            } else if (trigger == "Ctrl+X") {
                QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier);
            } else if (trigger == "Exit button") {
                QTest::mouseClick(&Find<QPushButton>(*p.window, "ButtonExit"), Qt::LeftButton);
            } else if (trigger == "close") {
                p.window->close();
            } else {
                p.windows->EndOnRequest();
            }
            // Every trigger has to throw ProgramEnded; this line is reached only when the trigger
            // returned normally.
            ADD_FAILURE() << "the program did not end";
        } catch (const platform::ProgramEnded& ended) {
            EXPECT_EQ(ended.code, 0);
        }
        // The exit hook must be called exactly once, with code 0, and no box may be shown on the
        // way out.
        EXPECT_EQ(p.ts.exit.calls, std::vector<int>{0});
        EXPECT_TRUE(p.ts.prompts.shown.empty());
        const std::string file = ReadFile(p.ConfigFile());
        EXPECT_EQ(file.rfind("CALL=W1AW\r\n", 0), 0u) << file;
        // CDROM=D: comes from the drive search, even though the file named no drive.
        EXPECT_NE(file.find("\r\nCDROM=D:\r\n"), std::string::npos);
        EXPECT_NE(file.find("\r\nSHOWTIPS= 0\r\n"), std::string::npos);
        EXPECT_NE(file.find("\r\nVIEWTOP= 900\r\nVIEWLEFT= 675\r\n"), std::string::npos) << file;
        // MAINWIDTH is written in twips, 15 per pixel, so a window 640 pixels wide must be saved
        // as "MAINWIDTH= 9600".
        EXPECT_NE(file.find("\r\nMAINWIDTH= " + std::to_string(p.window->width() * 15) + "\r\n"), std::string::npos);
        // The box's text was not looked up.
        EXPECT_EQ(p.S().lookup.CurrentCall, "");
    }
}

TEST(ProgramShutdownTest, ExitsBeforeTheConfigurationWriteNothing)
{
    {
        // The drive search's Cancel.
        Program p("C");
        // With only drive C and no database on it, the drive search asks Retry or Cancel; the
        // Cancel ends the start-up before any configuration is read, so no file is written and the
        // window never shows.
        p.ts.prompts.defaultAnswer = platform::Answer::Cancel;
        EXPECT_FALSE(p.Start());
        EXPECT_EQ(p.ts.exit.calls, std::vector<int>{0});
        ASSERT_FALSE(p.ts.prompts.shown.empty());
        EXPECT_EQ(p.ts.prompts.shown.back().buttons, platform::Buttons::RetryCancel);
        EXPECT_FALSE(fs::exists(p.ConfigFile()));
        EXPECT_FALSE(p.window->isVisible());
    }
    {
        // A request to end before the configuration was read keeps the
        // user's file as it is.
        Program p;
        WriteFile(p.ConfigFile(), "CALL=W1AW\r\n");
        // Start() is never called here, so the configuration was not read, and the end leaves the
        // file exactly as the user had it.
        EXPECT_THROW(p.windows->EndOnRequest(), platform::ProgramEnded);
        EXPECT_EQ(ReadFile(p.ConfigFile()), "CALL=W1AW\r\n");
    }
}

// A child process with the real exit hook: SIGTERM reaches the shutdown on
// the event loop, which writes "wexonda.cfg" and ends with code 0.
void TerminateWithSigterm()
{
    testing_support::TestApplication();
    testing_support::TempDir dir;
    fs::create_directories(dir.Path() / "C");
    // Only drive C is mapped, to an empty folder inside the temporary directory.
    platform::DriveMap drives("C=" + (dir.Path() / "C").string(), dir.Path());
    testing_support::FakePrompts prompts;
    testing_support::FakeOpener opener;
    // The real exit hook ends the process. Its cleanup prints the first line of the written file
    // to stderr for EXPECT_EXIT to match; if the file has no '\r', find gives npos and the whole
    // text is printed.
    platform::ProcessExitHook exit;
    testing_support::MemoryLogSink log;
    Session session(Services{drives, prompts, opener, exit, log});
    exit.SetCleanup([&dir]() {
        const std::string file = ReadFile(dir.Path() / "wexonda.cfg");
        std::fprintf(stderr, "written: %s\n", file.substr(0, file.find('\r')).c_str());
    });
    RecordingPrinter printer;
    Mainscrn window(session, printer);
    FormConfiguration configuration(session, window);
    ProgramWindows windows(session, window, configuration, platform::ProtectedStore(dir.Path() / "keys"));
    // The termination request calls the same EndOnRequest that the session-end trigger uses above.
    TerminationRequests requests([&windows]() { windows.EndOnRequest(); });
    // Exit code 4 differs from both 0 and 3, so a signal that cannot be watched fails the death
    // test.
    if (!requests.WatchesSignal()) std::_Exit(4);
    // The configuration is read so that the shutdown will write it, since an end before the read
    // writes nothing; the callsign set just before is the "CALL=K1ABC" the parent test matches.
    session.settings.InputCallsign = "K1ABC";
    session.main.startup.ReadConfiguration();
    window.ShowMainWindow();
    ::raise(SIGTERM);
    // The loop gives the event loop about 200 × 5 ms, which is one second, to deliver the request.
    for (int i = 0; i < 200; ++i) {
        QCoreApplication::processEvents();
        ::usleep(5000);
    }
    std::_Exit(3);  // reached only when the signal did not end the program
}

TEST(ProgramShutdownTest, SigtermRunsTheShutdown)
{
    // In the threadsafe style, the death test runs its child by re-executing the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The test passes only with exit code 0 and the cleanup's line on stderr.
    EXPECT_EXIT(TerminateWithSigterm(), ::testing::ExitedWithCode(0), "written: CALL=K1ABC");
}

TEST(ProgramShutdownTest, TerminationRequestsReachTheHandlerOnTheEventLoop)
{
    testing_support::TestApplication();
    int requests = 0;
    {
        TerminationRequests watcher([&requests]() { ++requests; });
        ASSERT_TRUE(watcher.WatchesSignal());
        ::raise(SIGTERM);
        // Nothing runs inside the signal handler.
        EXPECT_EQ(requests, 0);
        // The wait is at most 100 × 2 ms, and it stops as soon as the handler has run.
        for (int i = 0; i < 100 && requests == 0; ++i) {
            QCoreApplication::processEvents();
            ::usleep(2000);
        }
        // One SIGTERM gives exactly one call to the handler.
        EXPECT_EQ(requests, 1);
        // One instance at a time owns the signal.
        TerminationRequests second([]() {});
        EXPECT_FALSE(second.WatchesSignal());
    }
    // Gone, it leaves the signal as it found it.
    struct sigaction now {};
    // A null new action makes sigaction only read the current handler.
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace
