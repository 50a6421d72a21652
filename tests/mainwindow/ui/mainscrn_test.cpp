// The main window driven by events, offscreen: the placement table and the
// minimum size, the callsign box's keys and history, the menu shortcuts over
// the text boxes' own, the shutdown triggers, hit stepping, the display's
// clicks and right-click menu, and a screenshot on demo data.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_text.h"
#include "tests/mainwindow/fake_main_window.h"
#include "tests/support/qt_application.h"
#include "tests/support/recording_printer.h"
#include "tests/support/screenshots.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdb/country_table.h"
#include "tools/mkdb/database_writer.h"
#include "wexonda/lookup/record.h"
#include "wexonda/lookup/record_display.h"
#include "wexonda/lookup/ui/display_text_widget.h"
#include "wexonda/mainwindow/main_layout.h"
#include "wexonda/mainwindow/startup.h"
#include "wexonda/mainwindow/ui/mainscrn.h"
#include "wexonda/state/session.h"

namespace {

using namespace wexonda;
using testing_support::FakeHitList;
using testing_support::RecordingPrinter;
using testing_support::TestSession;
using testing_support::WriteFile;

// Every test calls this first, so that a QApplication exists before any widget or clipboard is
// touched.
QApplication& application() { return testing_support::QtTestApplication(); }

// Builds a database record from a pipe-separated line through mkdb::RecordFromLine. If the line
// does not parse, a non-fatal failure is recorded with the parser's error text, and an empty
// string comes back so the test can go on.
std::string Record(std::string_view line)
{
    std::string error;
    std::optional<std::string> record = mkdb::RecordFromLine(line, &error);
    EXPECT_TRUE(record.has_value()) << error;
    return record.value_or("");
}

// Maps each MainControl to the object name the window gives that control, so CheckPlacement can
// find it with findChild. Each name must match the widget's objectName exactly, including the
// lowercase "labelPrinted".
const char* ControlName(MainControl control)
{
    switch (control) {
    case MainControl::DisplayText: return "DisplayText";
    case MainControl::Flag: return "Flag";
    case MainControl::LabelITU: return "LabelITU";
    case MainControl::LabelCQ: return "LabelCQ";
    case MainControl::LabelContinent: return "LabelContinent";
    case MainControl::Map: return "Map";
    case MainControl::WorldMapIcon: return "WorldMapIcon";
    case MainControl::Photo: return "Photo";
    case MainControl::ButtonAdvancedSearch: return "ButtonAdvancedSearch";
    case MainControl::ButtonPreviousHit: return "ButtonPreviousHit";
    case MainControl::ButtonNextHit: return "ButtonNextHit";
    case MainControl::EnterCallLabel: return "EnterCallLabel";
    case MainControl::CallInput: return "CallInput";
    case MainControl::LabelHits: return "LabelHits";
    case MainControl::labelPrinted: return "labelPrinted";
    case MainControl::PrintButton: return "PrintButton";
    case MainControl::ButtonViewFullPhoto: return "ButtonViewFullPhoto";
    case MainControl::ButtonExit: return "ButtonExit";
    case MainControl::OxbelLabel: return "OxbelLabel";
    case MainControl::MorvantideLabel: return "MorvantideLabel";
    }
    // Reached only for a value outside the listed enumerators, such as a cast integer.
    return "";
}

class MainscrnTest : public ::testing::Test {
protected:
    // The members are built in declaration order, so the application, session, printer and
    // presenter exist before this body runs. The two-record database is written under drive C's
    // ham0 before any test opens the window.
    MainscrnTest()
    {
        S().lookup.DatabaseDrive = "C:";
        S().presenter = &presenter;
        // Counts configuration writes instead of writing a file, so the shutdown test can require
        // exactly one write for each trigger.
        S().main.shutdown.WriteConfiguration = [this]() { ++configurationWrites; };
        std::string error;
        EXPECT_TRUE(mkdb::WriteDatabase(ts.Drive('C') / "ham0",
                                        {Record("K1ABC|183=I|184=KATE|186=SMITH"), Record("W1AW|183=I|184=HIRAM")},
                                        {}, &error))
            << error;
    }

    // Builds a fresh window on every call. The ASSERTs here end only this helper, not the calling
    // test. The window is activated and the box focused so that key clicks and shortcuts reach it
    // offscreen.
    void Open()
    {
        window = std::make_unique<Mainscrn>(S(), printer);
        window->ShowMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Box().setFocus();
        // Flushes the pending focus and activation events before the test sends its first key.
        QApplication::processEvents();
    }

    Session& S() { return *ts.session; }
    QComboBox& Box() { return window->CallInput(); }
    DisplayTextWidget& Display() { return window->DisplayText(); }
    // findChild searches all QObject descendants by type and object name, so it finds actions and
    // menus as well as widgets.
    template <typename T>
    T& Control(const char* name)
    {
        T* control = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }
    // The texts of every prompt the fake prompt service showed, in the order they were shown.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : ts.prompts.shown) texts.push_back(shown.text);
        return texts;
    }
    // On an editable combo box, currentText is the line edit's text.
    std::string BoxText() { return platform::FromQString(Box().currentText()); }
    std::string Clipboard() { return platform::FromQString(QGuiApplication::clipboard()->text()); }

    // Resizes the window and checks every control against the placement
    // table for the client area it got.
    void CheckPlacement(int width, int height)
    {
        // The resize covers the whole window, menu bar included, so the expected rectangles come
        // from the client area actually obtained. A negative table height means "use the control's
        // size hint height"; any other value is rounded with qRound.
        window->resize(width, height);
        QApplication::processEvents();
        const QSize client = window->ClientArea().size();
        for (const ControlPlace& place : MainPlacement(client.width(), client.height())) {
            SCOPED_TRACE(ControlName(place.control));
            const QWidget& control = Control<QWidget>(ControlName(place.control));
            const int expectedHeight = place.height < 0 ? control.sizeHint().height() : qRound(place.height);
            EXPECT_EQ(control.geometry(),
                      QRect(qRound(place.left), qRound(place.top), qRound(place.width), expectedHeight));
        }
    }

    // The point of the display text's character at index, in the window.
    QPoint DisplayPoint(const char* text)
    {
        // indexOf finds the first occurrence of the text; plus 2 puts the cursor two characters
        // into the word, so a double-click there lands inside the word rather than on its edge. If
        // the text is absent, indexOf gives -1 and the position becomes 1.
        QTextCursor cursor(Display().document());
        cursor.setPosition(static_cast<int>(Display().toPlainText().indexOf(QString::fromLatin1(text))) + 2);
        const QRect rect = Display().cursorRect(cursor);
        // One pixel right of the caret, at half the line's height.
        const QPoint inViewport(rect.left() + 1, rect.center().y());
        // The mouse is sent to the QWindow, so the point goes from viewport coordinates through
        // global ones into window coordinates.
        return window->windowHandle()->mapFromGlobal(Display().viewport()->mapToGlobal(inViewport));
    }

    QApplication& app = application();  // before any widget
    // Drive('C') below resolves against this session.
    TestSession ts{"C"};
    RecordingPrinter printer;
    RecordDisplay presenter;
    int configurationWrites = 0;
    // Declared last, so it is destroyed first, before the printer and presenter it was given.
    std::unique_ptr<Mainscrn> window;
};

TEST_F(MainscrnTest, DesignLook)
{
    // The colours, captions, fonts and sizes checked below are the window's fixed design values.
    Open();
    EXPECT_EQ(window->windowTitle(), "Wexonda CD-ROM");
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->ClientArea().palette().color(QPalette::Window), QColor(128, 255, 255));
    EXPECT_EQ(Display().palette().color(QPalette::Base), QColor(0, 0, 255));
    EXPECT_EQ(Box().palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_TRUE(Box().isEditable());
    // With NoInsert and no completer, the combo neither adds entries on Enter nor completes typed
    // text. Any history entry comes from the window's own lookup code.
    EXPECT_EQ(Box().insertPolicy(), QComboBox::NoInsert);
    EXPECT_EQ(Box().completer(), nullptr);
    EXPECT_EQ(Control<QLabel>("EnterCallLabel").text(), "Type callsign, press Enter:");
    EXPECT_EQ(Control<QLabel>("OxbelLabel").palette().color(QPalette::Window), QColor(0, 0, 128));
    EXPECT_FALSE(Control<QLabel>("MorvantideLabel").text().isEmpty());
    EXPECT_EQ(Control<QWidget>("WorldMapIcon").size(), QSize(95, 48));
    EXPECT_EQ(Control<QPushButton>("ButtonViewFullPhoto").text(), "Large Photo");
    EXPECT_FALSE(Control<QPushButton>("ButtonViewFullPhoto").font().bold());
    EXPECT_TRUE(Control<QPushButton>("ButtonExit").font().bold());
    EXPECT_EQ(QApplication::focusWidget(), &Box());
}

TEST_F(MainscrnTest, MenuTree)
{
    Open();
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    };
    const std::vector<Item> items = {
        {"MenuPrint", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"MenuPrintToFile", "Print to &File", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"MenuPrintToTabDelimitedFile", "Print to &Tab-Delmited File", QKeySequence(Qt::CTRL | Qt::Key_T)},
        {"MenuPrintPhoto", "Print Photo", {}},
        {"MenuPrintSearchResults", "Print Field Search Results", {}},
        {"MenuEjectPage", "E&ject Page", QKeySequence(Qt::CTRL | Qt::Key_J)},
        {"MenuSkipLabels", "&Skip x Blank Labels...", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"MenuLabelSetup", "Mailing Label Setup...", {}},
        {"MenuPrintMailingLabel", "Print Mailing Label", {}},
        {"MenuPrintAllInformation", "Print All Information", {}},
        {"MenuViewTally", "View Tally of Wexonda Database", {}},
        {"MenuBrowsePhotos", "Browse Photos/QSL cards", {}},
        {"MenuExit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"MenuAddNew", "Add &New Record", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"MenuEditRecord", "&Edit Record", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"MenuCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"MenuCopyNameAndAddress", "Copy Name and &Address", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"MenuCopyAllInformation", "Copy All &Information", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"MenuPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"MenuFieldSearch", "&Field Search", {}},
        {"MenuConfigure", "Configuration", {}},
        {"MenuDownload", "Download Wexonda Updates", {}},
        {"MenuOnlineLookups", "Online Lookups", {}},
        {"MenuOXBELHelp", "&Help", QKeySequence(Qt::Key_F1)},
        {"MenuCWProsigns", "CW Prosigns", {}},
        {"MenuPhonetic", "Phonetic Alphabet", {}},
        {"MenuQSignals", "Q-Signals", {}},
        {"MenuQSLBureaus", "QSL Bureaus", {}},
        {"MenuRST", "RST (Readability, Strength, && Tone) Values", {}},
        {"MenuCopyLog", "Copy wexonda.log to clipboard", {}},
        {"MenuAboutOxbel", "&About Wexonda", {}},
    };
    // For each action: its caption, its shortcut, whether it is checked and whether it is enabled.
    // Only MenuPrintMailingLabel starts checked, and only MenuPrintPhoto starts disabled. A
    // doubled ampersand in a caption shows one literal ampersand.
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        const QAction& action = Control<QAction>(item.name);
        EXPECT_EQ(action.text(), QString::fromLatin1(item.caption));
        EXPECT_EQ(action.shortcut(), item.shortcut);
        const bool tickedAtStart = std::string(item.name) == "MenuPrintMailingLabel";
        EXPECT_EQ(action.isChecked(), tickedAtStart);
        EXPECT_EQ(action.isEnabled(), std::string(item.name) != "MenuPrintPhoto");
    }
    const std::vector<std::string> menus = {"&File", "&Edit", "&Options", "&Help"};
    std::vector<std::string> shown;
    for (QAction* action : window->menuBar()->actions()) shown.push_back(action->text().toStdString());
    EXPECT_EQ(shown, menus);
    // These counts include every action in each menu, not only the named ones in the table. Adding
    // any entry changes them.
    EXPECT_EQ(Control<QMenu>("MenuFile").actions().size(), 16);
    EXPECT_EQ(Control<QMenu>("MenuEdit").actions().size(), 9);

    // The print modes keep exactly one check mark.
    Control<QAction>("MenuPrintAllInformation").trigger();
    // Triggering a checkable action toggles its check state. The window then sets the session flag
    // and clears the other mode's check mark.
    EXPECT_TRUE(S().main.PrintAllInformation);
    EXPECT_FALSE(Control<QAction>("MenuPrintMailingLabel").isChecked());
    Control<QAction>("MenuPrintMailingLabel").trigger();
    EXPECT_FALSE(S().main.PrintAllInformation);
    EXPECT_FALSE(Control<QAction>("MenuPrintAllInformation").isChecked());

    // MenuOnlineLookups starts unchecked, so one trigger turns both the setting and the check mark
    // on.
    Control<QAction>("MenuOnlineLookups").trigger();
    EXPECT_TRUE(S().settings.MenuOnlineLookups);
    EXPECT_TRUE(Control<QAction>("MenuOnlineLookups").isChecked());
}

TEST_F(MainscrnTest, PlacementAtTwoSizesAndTheMinimum)
{
    Open();
    CheckPlacement(1000, 720);
    CheckPlacement(733, 515);
    // The client area is as wide as the window itself.
    EXPECT_EQ(window->ClientArea().width(), 733);

    // Smaller than the minimum snaps back to it.
    window->resize(200, 150);
    // Asked for 200 by 150, the client area comes back at 530 by 400. The display then sits at
    // (10, 5) with size 418 by 305, and the right-hand column starts at x = 433.
    QApplication::processEvents();
    EXPECT_EQ(window->ClientArea().size(), QSize(530, 400));
    EXPECT_EQ(Display().geometry(), QRect(10, 5, 418, 305));
    EXPECT_EQ(Control<QWidget>("Flag").x(), 433);
    EXPECT_EQ(Control<QWidget>("ButtonExit").geometry(), QRect(433, 355, 89, 25));
    // The menu bar's height is added back, so the client area is exactly 530 by 400 when the table
    // is checked.
    CheckPlacement(530, 400 + (window->height() - window->ClientArea().height()));

    // Minimised and restored, the layout is as it was.
    const QRect before = Display().geometry();
    // A layout pass caused by minimising must not move anything once the window is restored.
    window->showMinimized();
    QApplication::processEvents();
    window->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(Display().geometry(), before);
}

TEST_F(MainscrnTest, TypingUpperCasesAndEnterLooksUp)
{
    Open();
    // Lowercase letters arrive upper-cased, and the plus sign (a hit-stepping key) inserts
    // nothing, so "k1abc+" shows as "K1ABC".
    QTest::keyClicks(&Box(), "k1abc+");
    EXPECT_EQ(BoxText(), "K1ABC");
    // Enter clears the box, stores the callsign as both current and hidden, shows the record, and
    // appends the callsign to the history.
    QTest::keyClick(&Box(), Qt::Key_Return);
    EXPECT_EQ(BoxText(), "");
    EXPECT_EQ(S().lookup.CurrentCall, "K1ABC");
    EXPECT_EQ(S().lookup.TextHiddenCallsign, "K1ABC");
    EXPECT_NE(Display().Text().find("KATE"), std::string::npos);
    EXPECT_EQ(Control<QLabel>("OxbelLabel").text(), " K1ABC found");
    ASSERT_EQ(Box().count(), 1);
    EXPECT_EQ(Box().itemText(0), "K1ABC");

    // The same callsign again: a second, identical entry.
    QTest::keyClicks(&Box(), " k1abc ");
    // The surrounding spaces do not reach the history entry, and the duplicate is appended at the
    // end rather than merged with the first.
    QTest::keyClick(&Box(), Qt::Key_Enter);
    ASSERT_EQ(Box().count(), 2);
    EXPECT_EQ(Box().itemText(1), "K1ABC");

    // A minus sign inserts nothing either, and a blank box looks nothing up.
    QTest::keyClicks(&Box(), "w-1");
    // Of "w-1", the minus is dropped and the letter upper-cased, leaving "W1".
    EXPECT_EQ(BoxText(), "W1");
    Box().setEditText(QString());
    // Return on an empty box neither adds history nor shows a prompt.
    QTest::keyClick(&Box(), Qt::Key_Return);
    EXPECT_EQ(Box().count(), 2);
    EXPECT_TRUE(ts.prompts.shown.empty());
}

TEST_F(MainscrnTest, MenuShortcutsWinOverTheTextBoxes)
{
    Open();
    S().lookup.LabelLines = {"", "", "KATE SMITH", "12 MAIN ST", "NEWINGTON, CT 06111", "", ""};
    Box().setEditText("W1");
    Box().lineEdit()->selectAll();
    QTest::keyClick(&Box(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "\r\nKATE SMITH\r\n12 MAIN ST\r\nNEWINGTON, CT 06111\r\n\r\n\r\n");
    EXPECT_EQ(BoxText(), "W1");

    QGuiApplication::clipboard()->setText("AW");
    Box().lineEdit()->deselect();
    // After deselect, the cursor stays at the end, so the pasted "AW" follows "W1". Pasting
    // neither looks up the callsign nor adds history.
    QTest::keyClick(&Box(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(BoxText(), "W1AW");
    EXPECT_EQ(Box().count(), 0);

    // Ctrl+C in the display copies its selection and gives the box the focus.
    S().display.Set("Name: KATE SMITH\r\n");
    // "Name: " is six characters, so positions 6 to 10 select "KATE".
    Display().setFocus();
    QTextCursor cursor(Display().document());
    cursor.setPosition(6);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    Display().setTextCursor(cursor);
    QTest::keyClick(&Display(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "KATE");
    EXPECT_EQ(QApplication::focusWidget(), &Box());

    // Ctrl+A in the display is Copy Name and Address too, not select-all.
    Display().setFocus();
    // The same shortcut from the display gives the same clipboard text as from the box.
    QTest::keyClick(&Display(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "\r\nKATE SMITH\r\n12 MAIN ST\r\nNEWINGTON, CT 06111\r\n\r\n\r\n");
}

TEST_F(MainscrnTest, EveryShutdownTriggerRunsTheOneSequence)
{
    const std::vector<std::string> triggers = {"Escape", "Ctrl+X in the box", "Ctrl+X in the display",
                                               "Exit button", "close"};
    // Each trigger gets a fresh window and zeroed counters. The box holds "K1ABC" so the test can
    // show that shutdown does not look it up.
    for (const std::string& trigger : triggers) {
        SCOPED_TRACE(trigger);
        Open();
        ts.exit.calls.clear();
        configurationWrites = 0;
        Box().setEditText("K1ABC");
        // The session's exit hook throws platform::ProgramEnded, so the code after a trigger runs
        // only if the program did not end.
        try {
            if (trigger == "Escape") {
                QTest::keyClick(&Box(), Qt::Key_Escape);
            } else if (trigger == "Ctrl+X in the box") {
                QTest::keyClick(&Box(), Qt::Key_X, Qt::ControlModifier);
            } else if (trigger == "Ctrl+X in the display") {
                Display().setFocus();
                QTest::keyClick(&Display(), Qt::Key_X, Qt::ControlModifier);
            } else if (trigger == "Exit button") {
                QTest::mouseClick(&Control<QPushButton>("ButtonExit"), Qt::LeftButton);
            } else {
                window->close();
            }
            ADD_FAILURE() << "the program did not end";
        } catch (const platform::ProgramEnded& ended) {
            EXPECT_EQ(ended.code, 0);
        }
        EXPECT_EQ(ts.exit.calls, std::vector<int>{0});
        EXPECT_EQ(configurationWrites, 1);
        // The box's text was neither looked up nor kept in the history.
        EXPECT_EQ(Box().count(), 0);
        EXPECT_EQ(S().lookup.CurrentCall, "");
        EXPECT_TRUE(ts.prompts.shown.empty());
        // The window is dropped before the next trigger opens another.
        window.reset();
    }
}

TEST_F(MainscrnTest, StepsThroughTheHitList)
{
    std::vector<std::string> records;
    // Twelve records, W1A to W1L, each with its own name field.
    for (char c = 'A'; c <= 'L'; ++c) records.push_back(Record(std::string("W1") + c + "|183=I|184=NAME" + c));
    FakeHitList hits(records);
    S().main.hits = &hits;
    Open();
    QLabel& caption = Control<QLabel>("LabelHits");
    QPushButton& next = Control<QPushButton>("ButtonNextHit");
    QPushButton& previous = Control<QPushButton>("ButtonPreviousHit");

    // The first Next shows hit 1. The caption has two spaces before the total, Previous is hidden
    // on the first hit, and the focus goes back to the box.
    QTest::mouseClick(&next, Qt::LeftButton);
    EXPECT_EQ(caption.text(), "Hit 1 of  12");
    EXPECT_EQ(S().lookup.CurrentCall, "W1A");
    EXPECT_NE(Display().Text().find("W1A"), std::string::npos);
    EXPECT_TRUE(next.isVisible());
    EXPECT_FALSE(previous.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &Box());

    // Ten pluses and one equals sign make eleven forward steps, from hit 1 to hit 12, so '=' steps
    // like '+'. None of these keys is inserted into the box.
    for (int i = 0; i < 10; ++i) QTest::keyClick(&Box(), Qt::Key_Plus);
    QTest::keyClick(&Box(), Qt::Key_Equal);
    EXPECT_EQ(caption.text(), "Hit 12 of  12");
    EXPECT_EQ(S().lookup.CurrentCall, "W1L");
    EXPECT_FALSE(next.isVisible());
    EXPECT_TRUE(previous.isVisible());
    EXPECT_EQ(BoxText(), "");

    // Stepping past the last hit shows one message and leaves the position unchanged.
    QTest::keyClick(&Box(), Qt::Key_Plus);
    EXPECT_EQ(Messages(), std::vector<std::string>{"You're already on the last hit."});
    EXPECT_EQ(caption.text(), "Hit 12 of  12");

    QTest::keyClick(&Box(), Qt::Key_Minus);
    EXPECT_EQ(caption.text(), "Hit 11 of  12");
    EXPECT_TRUE(next.isVisible());
    EXPECT_TRUE(previous.isVisible());

    // A typed lookup hides the buttons and clears the caption; the keys
    // still step through the same list.
    QTest::keyClicks(&Box(), "w1aw");
    // The lookup keeps the list position (hit 11), so the next plus goes to hit 12 and shows the
    // caption and Previous button again.
    QTest::keyClick(&Box(), Qt::Key_Return);
    EXPECT_FALSE(next.isVisible());
    EXPECT_EQ(caption.text(), "");
    QTest::keyClick(&Box(), Qt::Key_Plus);
    EXPECT_EQ(caption.text(), "Hit 12 of  12");
    EXPECT_FALSE(next.isVisible());
    EXPECT_TRUE(previous.isVisible());
}

TEST_F(MainscrnTest, DoubleClickedAddressesOpenOnce)
{
    Open();
    S().display.Set(" E-mail: kate.smith@example.com\r\n Web: http://www.example.com/~kate/\r\n");
    QApplication::processEvents();

    // A double-click on the address opens it once, with "mailto:" put in front.
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, DisplayPoint("kate.smith"));
    QApplication::processEvents();
    EXPECT_EQ(ts.opener.urls, std::vector<std::string>{"mailto:kate.smith@example.com"});

    ts.opener.urls.clear();
    // A web address is opened as written, and nothing is opened as a file.
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, DisplayPoint("http://"));
    QApplication::processEvents();
    EXPECT_EQ(ts.opener.urls, std::vector<std::string>{"http://www.example.com/~kate/"});
    EXPECT_TRUE(ts.opener.files.empty());
}

TEST_F(MainscrnTest, RightClickPopsUpTheEditMenu)
{
    Open();
    S().display.Set("W1AW\r\n");
    // The press alone opens the Edit menu; it is checked and hidden before the release is sent.
    QTest::mousePress(Display().viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 10));
    QApplication::processEvents();
    EXPECT_TRUE(window->MenuEdit().isVisible());
    window->MenuEdit().hide();
    QTest::mouseRelease(Display().viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 10));
}

TEST_F(MainscrnTest, PasteFromTheMenuAppends)
{
    Open();
    Box().setEditText("W1");
    QGuiApplication::clipboard()->setText("AW");
    // Paste from the menu appends the clipboard text to the box, like Ctrl+V.
    Control<QAction>("MenuPaste").trigger();
    EXPECT_EQ(BoxText(), "W1AW");
}

// A picture file as the demo CD holds them; the content decides the format.
void WritePicture(const std::filesystem::path& file, const QColor& colour, int width, int height, const char* format)
{
    // Each sixth row is drawn darker than the fill. The explicit format is used whatever the
    // file's suffix, so a ".gif" path can hold BMP data. A failed save ends only this helper.
    std::filesystem::create_directories(file.parent_path());
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    for (int y = 0; y < height; y += 6) {
        for (int x = 0; x < width; ++x) picture.setPixelColor(x, y, colour.darker(150));
    }
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), format));
}

TEST_F(MainscrnTest, LargePhotoKeepsItsItalicForCallsignsMissingFromThePhotoList)
{
    const std::filesystem::path photos = ts.Drive('C') / "ham0" / "photos";
    WriteFile(photos / "photos.txt", "W1AW\r\n");
    // W1AW is listed in photos.txt and has both its picture and a second picture whose name ends
    // in a minus sign.
    WritePicture(photos / "W" / "W1AW.jpg", QColor(200, 170, 120), 60, 80, "JPG");
    WritePicture(photos / "W" / "W1AW-.jpg", QColor(120, 170, 200), 120, 80, "JPG");
    Open();
    QPushButton& large = Control<QPushButton>("ButtonViewFullPhoto");
    // Types the callsign, presses Return and flushes pending events before the checks.
    auto lookUp = [this](const char* call) {
        QTest::keyClicks(&Box(), call);
        QTest::keyClick(&Box(), Qt::Key_Return);
        QApplication::processEvents();
    };

    lookUp("W1AW");
    EXPECT_TRUE(large.isEnabled());
    EXPECT_TRUE(large.font().italic());

    // K1ABC is not in photos.txt and has no pictures: the button is disabled but stays italic.
    lookUp("K1ABC");
    EXPECT_FALSE(large.isEnabled());
    EXPECT_TRUE(large.font().italic());

    // A listed callsign without a second picture sets the caption upright.
    std::filesystem::remove(photos / "W" / "W1AW-.jpg");
    // W1AW is still listed but now lacks its second picture: the button is disabled and upright.
    lookUp("W1AW");
    EXPECT_FALSE(large.isEnabled());
    EXPECT_FALSE(large.font().italic());
}

TEST(MainscrnScreenshotTest, DemoDataAfterALookup)
{
    QApplication& app = application();
    (void)app;
    // This test builds its own session with drives C and D, apart from the fixture. The database
    // lives on D.
    TestSession ts{"CD"};
    Session& session = *ts.session;
    RecordDisplay presenter;
    session.presenter = &presenter;
    session.settings.InputCallsign = "W1AW";
    session.settings.Latitude = "41.7 N";
    session.settings.Longitude = "72.7 W";

    const std::filesystem::path ham0 = ts.Drive('D') / "ham0";
    std::string error;
    mkdb::DatabaseOptions options;
    options.mtime = "20261101";
    ASSERT_TRUE(mkdb::WriteDatabase(
        ham0,
        {Record("K1ABC|182=E|183=I|184=KATE|185=M|186=SMITH|188=12 MAIN ST|191=NEWINGTON|192=CT|193=06111|"
                "194=19700412|195=20150301|196=20250301|197=20240115|198=HARTFORD|200=41.7|201=-72.7|202=FN31|"
                "207=kate.smith@example.com|210=http://www.example.com/~kate/"),
         Record("W1AW|182=E|183=I|184=HIRAM|186=MAXIM")},
        options, &error))
        << error;
    ASSERT_TRUE(mkdb::WriteCountryTable(ham0 / "countrys", mkdb::BuiltInCountryTable().lines, &error)) << error;
    // The flag and map are written as BMP data under ".gif" names.
    WritePicture(ham0 / "flags" / "us-t.gif", QColor(200, 30, 30), 57, 41, "BMP");
    WritePicture(ham0 / "maps" / "us.gif", QColor(60, 160, 60), 120, 70, "BMP");
    WriteFile(ham0 / "photos" / "photos.txt", "K1ABC\r\n");
    WritePicture(ham0 / "photos" / "C" / "K1ABC.jpg", QColor(200, 170, 120), 90, 100, "JPG");

    RecordingPrinter printer;
    Mainscrn window(session, printer);
    // The startup sequence runs with the current time, before the test waits for the window to be
    // exposed.
    StartupSequence(session, std::time(nullptr));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    window.CallInput().setFocus();
    QTest::keyClicks(&window.CallInput(), "k1abc");
    QTest::keyClick(&window.CallInput(), Qt::Key_Return);
    QApplication::processEvents();

    EXPECT_NE(window.DisplayText().Text().find("SMITH"), std::string::npos);
    EXPECT_TRUE(window.findChild<QWidget*>("Flag")->isVisible());
    EXPECT_TRUE(window.findChild<QWidget*>("Photo")->isVisible());
    EXPECT_FALSE(window.findChild<QLabel*>("LabelITU")->text().isEmpty());

    const QString file =
        QString::fromStdString(testing_support::ScreenshotFile(ts.dir.Path(), "mainscrn.png").string());
    // grab renders the window into a pixmap offscreen. The printed path lets the image be found
    // after the run.
    ASSERT_TRUE(window.grab().save(file));
    std::printf("screenshot: %s\n", file.toLocal8Bit().constData());
}

}  // namespace

namespace {

// The real exit hook: closing the window ends the process at once with code 0
// after the configuration writer ran.
void CloseWithTheRealExitHook()
{
    // Unlike TestSession, this builds a Session on the real ProcessExitHook. It runs in the death
    // test's child process, so ending that process is the expected outcome.
    application();
    testing_support::TempDir dir;
    // Maps drive C onto the temporary directory.
    platform::DriveMap drives("C=" + dir.Path().string(), dir.Path());
    testing_support::FakePrompts prompts;
    testing_support::FakeOpener opener;
    platform::ProcessExitHook exit;
    testing_support::MemoryLogSink log;
    Session session(Services{drives, prompts, opener, exit, log});
    // Writes to stderr, where EXPECT_EXIT matches it.
    session.main.shutdown.WriteConfiguration = []() { std::fputs("configuration written\n", stderr); };
    RecordingPrinter printer;
    Mainscrn window(session, printer);
    window.ShowMainWindow();
    window.close();
    std::_Exit(3);  // reached only when closing did not end the program
}

TEST(MainscrnExitTest, ClosingEndsTheProcess)
{
    // The threadsafe style runs the death test in a freshly started copy of the test binary, not a
    // forked one. The child must pass with exit code 0, so reaching _Exit(3) fails the test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CloseWithTheRealExitHook(), ::testing::ExitedWithCode(0), "configuration written");
}

}  // namespace
