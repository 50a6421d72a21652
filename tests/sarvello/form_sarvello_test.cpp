// FormSarvello offscreen: the drive box's key filter, the free space as it is
// typed, the database box's warning, the AUTO instruction and the copy
// button's captions while a run yields to the event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>

#include "sarvello/core/copy_run.h"
#include "sarvello/core/form_logic.h"
#include "sarvello/ui/form_sarvello.h"
#include "tests/sarvello/sarvello_fixture.h"
#include "tests/support/qt_application.h"

namespace {

using namespace sarvello;
using testing_support::SarvelloFixture;

// Runs a real FormSarvello window over the scripted state of SarvelloFixture and drives it with
// QTest key presses and mouse clicks. WindowFixture sets up the Qt test application, builds and
// shows the window, and waits until it is exposed, so events reach shown widgets. Controls are
// found by object name through Control, which records a test failure when a name is missing.
// Messages and prompts go to the fixture's recording prompts, so tests compare what was shown
// instead of answering dialogs.
template <typename T>
T& Control(QWidget& window, const char* name)
{
    T* control = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return *control;
}

// The window over the fixture's drives, as main builds it (the run sees
// the real window, not the fixture's scripted one).
struct WindowFixture {
    WindowFixture()
    {
        testing_support::QtTestApplication();
        window = std::make_unique<FormSarvello>(*f.state);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The drive letter box, whose text decides what the status label reports.
    QLineEdit& Box() { return Control<QLineEdit>(*window, "TextDestination"); }
    std::string Status() { return Control<QLabel>(*window, "LabelStatus").text().toStdString(); }

    SarvelloFixture f;
    std::unique_ptr<FormSarvello> window;
};

TEST(FormSarvelloTest, LoadShowsTheCdAndTheFreeSpace)
{
    WindowFixture w;
    EXPECT_EQ(w.window->windowTitle().toStdString(), "Wexonda - Run from hard drive");
    EXPECT_EQ(Control<QLabel>(*w.window, "LabelSource").text().toStdString(), " (Wexonda CD-ROM found on E:) ");
    // The fixture reports 2,048,000,000 free bytes for both drives used here, C: and E:.
    EXPECT_EQ(w.Status(), "2,048,000,000 bytes available on C:");
    EXPECT_EQ(Control<QPushButton>(*w.window, "CommandCopy").text().toStdString(), "&Copy Files");
    for (const char* box : {"CheckSarvellobase", "CheckCopyFlags", "CheckCopyMaps", "CheckCopyPhotos"}) {
        EXPECT_TRUE(Control<QCheckBox>(*w.window, box).isChecked()) << box;
    }
    EXPECT_FALSE(w.Box().toolTip().isEmpty());
}

TEST(FormSarvelloTest, TheDriveBoxFiltersTypedCharactersOnly)
{
    WindowFixture w;
    QLineEdit& box = w.Box();
    box.setFocus();
    box.selectAll();
    // Emptying the box clears the status instead of reporting an invalid drive.
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text().toStdString(), "");
    EXPECT_EQ(w.Status(), "");

    // Of q, 1, backslash, space and dot, only the letter is kept, upper-cased. The status judges
    // the box as it stands after each key.
    QTest::keyClicks(&box, "q1\\ .");
    EXPECT_EQ(box.text().toStdString(), "Q");
    EXPECT_EQ(w.Status(), "Q: is not a valid drive letter.");
    // A colon is accepted after the letter.
    QTest::keyClicks(&box, ":");
    EXPECT_EQ(box.text().toStdString(), "Q:");
    // Left then Delete removes the colon and Backspace removes the letter, so the e typed next
    // stands alone and becomes E.
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClicks(&box, "e");
    EXPECT_EQ(box.text().toStdString(), "E");
    EXPECT_EQ(w.Status(), "2,048,000,000 bytes available on E:");

    // Pasted text is not filtered.
    box.selectAll();
    QApplication::clipboard()->setText(QStringLiteral(" 1: "));
    // Paste bypasses the key filter, so the spaces and the digit stay. The status still reports 1:
    // without the spaces and rejects it.
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text().toStdString(), " 1: ");
    EXPECT_EQ(w.Status(), "1: is not a valid drive letter.");
}

TEST(FormSarvelloTest, UncheckingTheDatabaseBoxWarns)
{
    WindowFixture w;
    QCheckBox& database = Control<QCheckBox>(*w.window, "CheckSarvellobase");
    QTest::mouseClick(&database, Qt::LeftButton);
    EXPECT_FALSE(database.isChecked());
    // Unchecking shows the warning once, and checking the box again shows nothing more.
    ASSERT_EQ(w.f.Messages(), std::vector<std::string>{std::string(kDatabaseUncheckedWarning)});
    QTest::mouseClick(&database, Qt::LeftButton);
    EXPECT_TRUE(database.isChecked());
    EXPECT_EQ(w.f.prompts.shown.size(), 1u);
}

TEST(FormSarvelloTest, AutoShowsTheInstructionAfterTheWindow)
{
    WindowFixture w;
    w.f.state->CommandLine = "AUTO";
    // Called directly with CommandLine set to AUTO. It must show the instruction once, as an
    // information message.
    ShowAutoInstruction(*w.f.state);
    ASSERT_EQ(w.f.prompts.shown.size(), 1u);
    EXPECT_EQ(w.f.prompts.shown[0].text, kAutoInstruction);
    EXPECT_EQ(w.f.prompts.shown[0].icon, platform::Icon::Information);
}

TEST(FormSarvelloTest, TheCopyButtonReadsStopWhileARunYieldsAndStopsIt)
{
    WindowFixture w;
    QPushButton& copy = Control<QPushButton>(*w.window, "CommandCopy");
    std::string captionDuringRun;
    std::string statusDuringRun;
    // Runs inside the run's first turn of the event loop.
    QTimer::singleShot(0, w.window.get(), [&]() {
        captionDuringRun = copy.text().toStdString();
        statusDuringRun = w.Status();
        QTest::mouseClick(&copy, Qt::LeftButton);
    });
    QTest::mouseClick(&copy, Qt::LeftButton);
    EXPECT_EQ(captionDuringRun, "Stop");
    EXPECT_EQ(statusDuringRun, "Copying tallyham.txt...");
    EXPECT_EQ(w.f.Messages(), std::vector<std::string>{std::string(kStopped)});
    // After a stopped run the caption reads Copy Database, not the &Copy Files shown at load. The
    // bar total is back to 0 and exit was never called.
    EXPECT_EQ(copy.text().toStdString(), "Copy Database");
    EXPECT_EQ(w.window->BarTotal(), 0);
    EXPECT_FALSE(w.f.state->running);
    EXPECT_TRUE(w.f.exit.calls.empty());
}

}  // namespace
