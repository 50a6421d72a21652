// The field-search window and the main window offscreen, driven by events on
// builder data: the inputs' keys, the Search button's refusals, a search's
// rows and labels, Stop, opening hits, stepping, copying, printing the
// results, Reset, the placement, File > Exit and the window's place in the
// configuration.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_text.h"
#include "tests/support/field_search_builder.h"
#include "tests/support/qt_application.h"
#include "tests/support/recording_printer.h"
#include "tests/support/screenshots.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdb/country_table.h"
#include "wexonda/fieldsearch/field_search_layout.h"
#include "wexonda/fieldsearch/hit_grid.h"
#include "wexonda/fieldsearch/session_hits.h"
#include "wexonda/fieldsearch/ui/form_field_search.h"
#include "wexonda/fieldsearch/ui/hit_grid_view.h"
#include "wexonda/lookup/ui/display_text_widget.h"
#include "wexonda/mainwindow/ui/form_configuration.h"
#include "wexonda/mainwindow/ui/mainscrn.h"
#include "wexonda/mainwindow/ui/program_windows.h"
#include "wexonda/state/session.h"

namespace {

using namespace wexonda;
namespace fs = std::filesystem;

// Returns "K1" plus three letters counting in base 26: 0 gives K1AAA, 4 gives K1AAE, and 27 gives
// K1ABB. Calls stay distinct for i below 17,576.
std::string Callsign(int i)
{
    std::string call = "K1";
    call += static_cast<char>('A' + i / 676 % 26);
    call += static_cast<char>('A' + i / 26 % 26);
    call += static_cast<char>('A' + i % 26);
    return call;
}

// The program's windows over a session whose drive C: holds `smiths`
// records of the name SMITH (every third with the interests DXCC and RTTY)
// and the interest table.
struct FieldSearchProgram {
    // Puts both drive settings on C:, writes the records, the country table and the interest
    // table, and then creates the main window, the configuration and the program windows in that
    // order, since each takes the ones made before it.
    explicit FieldSearchProgram(int smiths = 10)
    {
        testing_support::QtTestApplication();
        Session& s = S();
        s.settings.InputCDROM = "C:";
        s.lookup.DatabaseDrive = "C:";
        const fs::path ham0 = ts.Drive('C') / "ham0";
        std::vector<std::string> lines;
        for (int i = 0; i < smiths; ++i) {
            std::string line = Callsign(i) + "|182=E|184=JOHN|186=SMITH|188=1 MAIN ST|191=HARTFORD|192=CT|193=06101";
            // Every third record (i % 3 == 0) holds the interests DXCC and RTTY. With 9 records
            // that is records 0, 3 and 6.
            if (i % 3 == 0) line += "|213=DXCCRTTY";
            lines.push_back(line);
        }
        // The one record that is not SMITH, so a search for SMITH finds exactly smiths rows.
        lines.push_back("W1AW|184=HIRAM|186=MAXIM|191=NEWINGTON");
        testing_support::WriteFieldSearchDatabase(ham0, lines);
        std::string error;
        EXPECT_TRUE(mkdb::WriteCountryTable(ham0 / "countrys", mkdb::BuiltInCountryTable().lines, &error)) << error;
        testing_support::WriteFile(ham0 / "interest",
                                   "---Operating\r\nDXCC DX Century Club\r\nCONT Contests\r\nRTTY Teletype\r\n");
        window = std::make_unique<Mainscrn>(s, printer);
        configuration = std::make_unique<FormConfiguration>(s, *window);
        windows = std::make_unique<ProgramWindows>(s, *window, *configuration,
                                                   platform::ProtectedStore(ts.dir.Path() / "keys"));
    }
    // Tears down in the reverse order of creation, since the later objects hold references to the
    // earlier ones.
    ~FieldSearchProgram()
    {
        windows.reset();
        configuration.reset();
        window.reset();
    }

    Session& S() { return *ts.session; }
    // The session's hit grid: row 0 is the header, and hit n sits in row n.
    HitGrid& Hits() { return SessionHitGrid(S()); }

    // Edit > Field Search; the window with a clock that lets every yield
    // point yield.
    FormFieldSearch& Open()
    {
        windows->ShowFieldSearch();
        FormFieldSearch& form = *windows->FieldSearch();
        // Each call moves the fake clock on by kYieldIntervalMs, so every yield point finds its
        // interval gone and yields. The timers in the tests fire during those yields.
        form.clock = [this]() { return now += SearchHost::kYieldIntervalMs; };
        QApplication::processEvents();
        return form;
    }

    // Finds a child control by its object name and throws with that name when it is missing,
    // rather than returning a null the test would then dereference.
    template <typename T>
    T& In(QWidget& window, const char* name)
    {
        T* control = window.findChild<T*>(QString::fromLatin1(name));
        if (control == nullptr) throw std::runtime_error(std::string("no control ") + name);
        return *control;
    }
    QLineEdit& Edit(const char* name) { return In<QLineEdit>(*windows->FieldSearch(), name); }
    QPushButton& Button(const char* name) { return In<QPushButton>(*windows->FieldSearch(), name); }
    QPushButton& MainButton(const char* name) { return In<QPushButton>(*window, name); }
    std::string MainCaption() { return platform::FromQString(In<QLabel>(*window, "LabelHits").text()); }

    // Each prompt shown becomes "kind:text". A beep shows as "beep:".
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : ts.prompts.shown) texts.push_back(shown.kind + ":" + shown.text);
        return texts;
    }

    testing_support::TestSession ts;
    testing_support::RecordingPrinter printer;
    std::unique_ptr<Mainscrn> window;
    std::unique_ptr<FormConfiguration> configuration;
    std::unique_ptr<ProgramWindows> windows;
    std::int64_t now = 0;
};

// Sends a key press and a key release straight to the widget. The key defaults to Qt::Key_unknown,
// so in most calls only the text counts.
void Type(QWidget& target, const QString& text, Qt::Key key = Qt::Key_unknown)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&target, &release);
}

// Enter is sent as both the text "\r" and Qt::Key_Return.
void PressEnter(QWidget& target) { Type(target, QStringLiteral("\r"), Qt::Key_Return); }

TEST(FieldSearchWindowTest, InputsKeepOnlyTheirKeys)
{
    FieldSearchProgram p;
    FormFieldSearch& form = p.Open();
    struct Case {
        const char* input;
        QString typed;
        bool kept;
    };
    // Each input keeps only its own set of characters: City refuses '%', Street refuses digits,
    // Callsign takes '/' but not '#', and Name the other way round. Characters are judged by their
    // Windows-1252 byte, so é (byte 233) passes and © (169) does not, and a character with no byte
    // there is refused.
    const std::vector<Case> cases = {
        {"InputCity", QStringLiteral("%"), false},
        {"InputStreet", QStringLiteral("5"), false},
        {"InputStreet", QStringLiteral("m"), true},
        {"InputCallsign", QStringLiteral("/"), true},
        {"InputCallsign", QStringLiteral("#"), false},
        {"InputName", QStringLiteral("#"), true},
        {"InputName", QStringLiteral("/"), false},
        {"InputQSLMgr", QStringLiteral("/"), true},
        {"InputIOTA", QStringLiteral("5"), true},
        {"InputGridSquare", QStringLiteral("%"), false},
        {"InputCity", QString(QChar(0x00E9)), true},   // byte 233
        {"InputCity", QString(QChar(0x00A9)), false},  // byte 169
        {"InputCity", QString(QChar(0x20AC)), false},  // outside the bytes kept
        {"InputCity", QString(QChar(0x4E2D)), false},  // outside Windows-1252
    };
    for (const Case& c : cases) {
        QLineEdit& edit = p.Edit(c.input);
        edit.clear();
        edit.setFocus();
        Type(edit, c.typed);
        EXPECT_EQ(edit.text(), c.kept ? c.typed : QString()) << c.input << " " << c.typed.toStdString();
    }
    // The pick lists filter too and never take typed text into their lists.
    auto& classBox = p.In<QComboBox>(form, "InputClass");
    const int items = classBox.count();
    Type(*classBox.lineEdit(), QStringLiteral("%"));
    Type(*classBox.lineEdit(), QStringLiteral("E"));
    PressEnter(*classBox.lineEdit());
    EXPECT_EQ(classBox.currentText(), QStringLiteral("E"));
    EXPECT_EQ(classBox.count(), items);
    // Backspace passes.
    QLineEdit& city = p.Edit("InputCity");
    city.setText(QStringLiteral("AB"));
    city.end(false);
    Type(city, QStringLiteral("\b"), Qt::Key_Backspace);
    EXPECT_EQ(city.text(), QStringLiteral("A"));
}

TEST(FieldSearchWindowTest, EnterSearchesOnlyFromAFilledBox)
{
    FieldSearchProgram p;
    p.Open();
    // Enter in an empty box shows no message and starts no search, so only the header row remains.
    // With "smith" filled in, Enter finds all 10 SMITH records.
    PressEnter(p.Edit("InputName"));
    EXPECT_TRUE(p.Messages().empty());
    EXPECT_EQ(p.Hits().Rows(), 1);
    p.Edit("InputName").setText(QStringLiteral("smith"));
    PressEnter(p.Edit("InputName"));
    EXPECT_EQ(p.Hits().Rows(), 11);
}

TEST(FieldSearchWindowTest, RefusalsStartNothing)
{
    FieldSearchProgram p;
    FormFieldSearch& form = p.Open();
    // Each refusal shows one prompt and starts no search. The grid stays at its header row, and
    // after the empty-input refusal the focus returns to InputClass.
    p.Edit("InputCallsign").setText(QStringLiteral("N1BA"));
    p.Button("ButtonSearch").click();
    ASSERT_EQ(p.ts.prompts.shown.size(), 1u);
    EXPECT_EQ(p.ts.prompts.shown[0].text.rfind("Your callsign search must contain * or ?.", 0), 0u);
    p.Edit("InputCallsign").clear();
    p.Button("ButtonSearch").click();
    ASSERT_EQ(p.ts.prompts.shown.size(), 2u);
    EXPECT_EQ(p.ts.prompts.shown[1].text, "You did not enter anything to search for.");
    EXPECT_EQ(form.focusWidget(), &p.In<QComboBox>(form, "InputClass"));
    EXPECT_EQ(p.Hits().Rows(), 1);
}

TEST(FieldSearchWindowTest, ASearchFillsTheGridTheLabelsAndTheWordList)
{
    FieldSearchProgram p;
    FormFieldSearch& form = p.Open();
    // All 10 SMITH records are in HARTFORD, so each word finds 10. The word list puts HARTFORD
    // before SMITH, from the higher tag down as in BuildSearch. The view has 10 rows because the
    // grid's row 0 is shown as the header.
    p.Edit("InputName").setText(QStringLiteral("Smith"));
    p.Edit("InputCity").setText(QStringLiteral("Hartford"));
    p.Button("ButtonSearch").click();
    EXPECT_EQ(p.Hits().Rows(), 11);
    EXPECT_EQ(form.Grid().model()->rowCount(), 10);
    EXPECT_EQ(form.Status().text(), QStringLiteral(" 10 hits found."));
    EXPECT_EQ(form.Status().palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
    ASSERT_EQ(form.Words().count(), 2);
    EXPECT_EQ(form.Words().item(0)->text(), QStringLiteral("10 - HARTFORD"));
    EXPECT_EQ(form.Words().item(1)->text(), QStringLiteral("10 - SMITH"));
    EXPECT_TRUE(p.Button("ButtonSearch").isVisibleTo(&form));
    EXPECT_FALSE(p.Button("ButtonStop").isVisibleTo(&form));
    // The header, the visible cells, the hidden record column.
    const QAbstractItemModel& model = *form.Grid().model();
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Callsign        "));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("K1AAA"));
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("JOHN SMITH"));
    EXPECT_EQ(model.data(model.index(0, 6)).toString(), QStringLiteral("06101"));
    EXPECT_EQ(model.data(model.index(0, 6), Qt::TextAlignmentRole).toInt() & Qt::AlignLeft, Qt::AlignLeft);
    // Column 8, the record column, is hidden and gives no display data, while column 0 is wider
    // than column 1.
    EXPECT_FALSE(model.data(model.index(0, 8)).isValid());
    EXPECT_TRUE(form.Grid().isColumnHidden(8));
    EXPECT_GT(form.Grid().columnWidth(0), form.Grid().columnWidth(1));

    // A screenshot for a person to look at.
    form.show();
    QApplication::processEvents();
    const fs::path shot = testing_support::ScreenshotFile(p.ts.dir.Path(), "form_field_search.png");
    EXPECT_TRUE(form.grab().save(QString::fromStdString(shot.string())));
}

// A scan sets the status far more often than the label can show it; every
// paint of the label, at a yield or in another event loop (a message box's),
// shows the latest text and colour.
TEST(FieldSearchWindowTest, EveryPaintOfTheStatusShowsTheLatest)
{
    FieldSearchProgram p;
    FormFieldSearch& form = p.Open();
    form.show();
    QApplication::processEvents();
    SearchHost& host = form;
    // Sends 300 quick updates and then a final one, so the check shows the label painting the
    // newest text and colour, not a stale one. The three bursts are painted by a grab, by the
    // host's ProcessEvents and by Qt's own event loop.
    const auto burst = [&](const std::string& last, std::uint32_t colour) {
        for (int i = 0; i < 300; ++i) {
            host.SetStatusText("Search K*: K" + std::to_string(i) + "...");
            host.SetStatusColour(i % 2 == 0 ? kSearchGreen : kSearchLightRed);
            host.RepaintStatus();
        }
        host.SetStatusText(last);
        host.SetStatusColour(colour);
        host.RepaintStatus();
    };
    burst("Search K* Match: K9ZZ...", kSearchGreen);
    (void)form.Status().grab();
    EXPECT_EQ(form.Status().text(), QStringLiteral("Search K* Match: K9ZZ..."));
    EXPECT_EQ(form.Status().palette().color(QPalette::WindowText), QColor(0, 0x80, 0));

    burst(" 120 hits of 13000", kSearchDarkRed);
    host.ProcessEvents();
    EXPECT_EQ(form.Status().text(), QStringLiteral(" 120 hits of 13000"));
    EXPECT_EQ(form.Status().palette().color(QPalette::WindowText), QColor(0x80, 0, 0));

    // Another event loop than the search's yields paints it too.
    burst("Search K* Match: K8AA...", kSearchLightRed);
    QApplication::processEvents();
    EXPECT_EQ(form.Status().text(), QStringLiteral("Search K* Match: K8AA..."));
    EXPECT_EQ(form.Status().palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
}

TEST(FieldSearchWindowTest, StopKeepsTheRowsAndBackAndDoubleClickWaitMeanwhile)
{
    // A timer of 0 fires inside the search's first yield. There Back beeps, the double click and
    // Enter start nothing, and Stop ends the scan. The rows found so far stay: at least as many as
    // at the timer, fewer than 120, and the view matches the grid. The single beep is the only
    // message, and the main caption is unchanged.
    FieldSearchProgram p(120);
    FormFieldSearch& form = p.Open();
    p.Edit("InputName").setText(QStringLiteral("SMITH"));
    const std::string caption = p.MainCaption();
    bool clicked = false;
    int rowsAtStop = 0;
    QTimer::singleShot(0, &form, [&]() {
        rowsAtStop = p.Hits().Rows() - 1;
        // Back only beeps; a double click on a row opens nothing.
        p.Button("ButtonClose").click();
        form.Grid().setCurrentIndex(form.Grid().model()->index(0, 0));
        form.VSFlexGrid1_DblClick();
        // Enter in a filled box starts no second search.
        PressEnter(p.Edit("InputName"));
        p.Button("ButtonStop").click();
        clicked = true;
    });
    p.Button("ButtonSearch").click();
    ASSERT_TRUE(clicked);
    EXPECT_GT(rowsAtStop, 0);
    EXPECT_LT(p.Hits().Rows() - 1, 120);
    EXPECT_GE(p.Hits().Rows() - 1, rowsAtStop);
    EXPECT_EQ(form.Grid().model()->rowCount(), p.Hits().Rows() - 1);
    EXPECT_EQ(form.Status().text(), QStringLiteral("Search aborted."));
    EXPECT_TRUE(p.Button("ButtonSearch").isVisibleTo(&form));
    EXPECT_FALSE(p.Button("ButtonStop").isVisibleTo(&form));
    EXPECT_EQ(p.Messages(), (std::vector<std::string>{"beep:"}));
    EXPECT_EQ(p.MainCaption(), caption);
}

TEST(FieldSearchWindowTest, OpeningARowAndSteppingMoveTheSelection)
{
    FieldSearchProgram p;
    FormFieldSearch& form = p.Open();
    form.show();
    p.Edit("InputName").setText(QStringLiteral("SMITH"));
    p.Button("ButtonSearch").click();
    ASSERT_EQ(p.Hits().Rows(), 11);
    HitGridView& grid = form.Grid();
    grid.resizeRowsToContents();
    // View row 2 is grid row 3, because the grid's header row is not a view row. The caption
    // prints the count with a leading blank, so it reads "Hit 3 of  10".
    const QRect row3 = grid.visualRect(grid.model()->index(2, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, row3.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, row3.center());
    EXPECT_EQ(p.Hits().Row(), 3);
    EXPECT_EQ(p.MainCaption(), "Hit 3 of  10");
    EXPECT_FALSE(p.MainButton("ButtonNextHit").isHidden());
    EXPECT_FALSE(p.MainButton("ButtonPreviousHit").isHidden());
    EXPECT_EQ(p.S().lookup.CurrentCall, p.Hits().Cell(3, 0));

    // Next and Previous move the grid's row and the view's selection together, always one apart:
    // grid row 4 is view row 3.
    p.MainButton("ButtonNextHit").click();
    EXPECT_EQ(p.Hits().Row(), 4);
    EXPECT_EQ(grid.currentIndex().row(), 3);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(3, {}));
    p.MainButton("ButtonPreviousHit").click();
    p.MainButton("ButtonPreviousHit").click();
    EXPECT_EQ(p.Hits().Row(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_EQ(p.MainCaption(), "Hit 2 of  10");

    // Enter on the grid acts as a double click.
    grid.setCurrentIndex(grid.model()->index(9, 0));
    PressEnter(grid);
    EXPECT_EQ(p.MainCaption(), "Hit 10 of  10");
    EXPECT_TRUE(p.MainButton("ButtonNextHit").isHidden());

    // Back opens the current row, and row 1 when none is current.
    grid.selectionModel()->clear();
    EXPECT_EQ(p.Hits().Row(), 0);
    p.Button("ButtonClose").click();
    EXPECT_EQ(p.MainCaption(), "Hit 1 of  10");
    EXPECT_TRUE(p.MainButton("ButtonPreviousHit").isHidden());
    EXPECT_TRUE(form.isVisible());
}

TEST(FieldSearchWindowTest, BackWithoutHitsHidesTheHitButtons)
{
    FieldSearchProgram p;
    p.Open();
    // With no hits, Back clears the caption, hides both hit buttons and puts the focus on the main
    // window's call input.
    p.window->SetHitCaption("Hit 1 of  2");
    p.window->SetNextHitVisible(true);
    p.window->SetPreviousHitVisible(true);
    p.Button("ButtonClose").click();
    EXPECT_EQ(p.MainCaption(), "");
    EXPECT_TRUE(p.MainButton("ButtonNextHit").isHidden());
    EXPECT_TRUE(p.MainButton("ButtonPreviousHit").isHidden());
    EXPECT_EQ(p.window->focusWidget(), &p.window->CallInput());
}

// The clipboard text in the program's byte form, through FromQString.
std::string ClipboardBytes() { return platform::FromQString(QGuiApplication::clipboard()->text()); }

TEST(FieldSearchWindowTest, CopyAllTakesTheFirst2000AndCopySingleTheHeader)
{
    FieldSearchProgram p;
    FormFieldSearch& form = p.Open();
    // An empty grid gives a message and leaves no busy cursor behind.
    form.MenuCopyAll_Click();
    EXPECT_EQ(p.Messages(), (std::vector<std::string>{"message:No field search results found to copy."}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Only the first 2,000 of 2,500 rows are copied, with a message saying so. Each line quotes
    // every visible cell, trimmed ("E", "06101"), follows each with ", " even after the last, and
    // ends in CRLF. A TAB inside a cell is kept, and the hidden column is not copied.
    for (int i = 0; i < 2500; ++i) {
        p.Hits().AddRow({Callsign(i), " E ", "A\tB", "", "", "", " 06101 ", "USA", "record"});
    }
    form.MenuCopyAll_Click();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(p.ts.prompts.shown.back().text, "Too many records to copy to clipboard, only first 2,000 copied.");
    const std::string text = ClipboardBytes();
    std::size_t lines = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = text.substr(start, end - start);
        ASSERT_GE(line.size(), 3u);
        EXPECT_EQ(line.substr(line.size() - 3), "\", ");
        ++lines;
    }
    EXPECT_EQ(start, text.size());
    EXPECT_EQ(lines, 2000u);
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "\"K1AAA\", \"E\", \"A\tB\", \"\", \"\", \"\", \"06101\", \"USA\", ");

    // The current row is still row 0, so Copy Single copies the header row with each name trimmed.
    form.MenuCopySingle_Click();
    EXPECT_EQ(ClipboardBytes(), "\"Callsign\", \"Class\", \"Name\", \"Address\", \"City\", \"State/Prov.\", "
                                "\"Postal Code\", \"Country\", ");
}

TEST(FieldSearchWindowTest, InterestsCountAndSearchAndResetClearsAllButTheCallsign)
{
    // With 9 records, records 0, 3 and 6 hold DXCC and RTTY. Searching with DXCC and RTTY selected
    // finds those 3. The label shows "0 items selected" with no leading blank and " 3 items
    // selected" with one.
    FieldSearchProgram p(9);
    FormFieldSearch& form = p.Open();
    auto& selected = p.In<QLabel>(form, "LabelSelected");
    EXPECT_EQ(selected.text(), QStringLiteral("0 items selected"));
    QListWidget& interests = form.Interests();
    ASSERT_EQ(interests.count(), 4);
    EXPECT_EQ(interests.item(1)->text(), QStringLiteral(" DX Century Club"));
    for (int i : {1, 2, 3}) interests.item(i)->setSelected(true);
    EXPECT_EQ(selected.text(), QStringLiteral(" 3 items selected"));
    interests.item(2)->setSelected(false);
    p.Button("ButtonSearch").click();
    EXPECT_EQ(p.Hits().Rows() - 1, 3);

    // Reset empties every input except Callsign, clears the interest selection and the status, and
    // keeps the list items and the hit rows. It then returns the focus to InputClass.
    p.Edit("InputCallsign").setText(QStringLiteral("K1*"));
    p.Edit("InputName").setText(QStringLiteral("SMITH"));
    p.In<QComboBox>(form, "InputMVCode").setCurrentIndex(2);
    p.Button("ButtonReset").click();
    EXPECT_EQ(p.Edit("InputCallsign").text(), QStringLiteral("K1*"));
    EXPECT_TRUE(p.Edit("InputName").text().isEmpty());
    EXPECT_TRUE(p.In<QComboBox>(form, "InputMVCode").currentText().isEmpty());
    EXPECT_EQ(selected.text(), QStringLiteral("0 items selected"));
    EXPECT_TRUE(interests.selectedItems().isEmpty());
    EXPECT_EQ(interests.count(), 4);
    EXPECT_TRUE(form.Status().text().isEmpty());
    EXPECT_EQ(p.Hits().Rows() - 1, 3);
    EXPECT_EQ(form.focusWidget(), &p.In<QComboBox>(form, "InputClass"));
}

TEST(FieldSearchPlacementTest, TheResizeTableAndTheGrowth)
{
    // Below 600 by 430 there is no placement. At a larger size the grid and the word list grow,
    // and the controls below them move down with the height.
    EXPECT_FALSE(PlaceFieldSearch(599, 500));
    EXPECT_FALSE(PlaceFieldSearch(700, 429));
    struct Case {
        int w, h;
        ControlRect grid, words;
        int graphLeft, statusTop, helpTop, ruleY;
    };
    const Case cases[] = {
        {600, 430, {8, 287, 456, 76}, {474, 287, 120, 74}, 249, 368, 395, 388},
        {1000, 700, {13, 287, 760, 346}, {790, 287, 200, 344}, 649, 638, 665, 658},
    };
    for (const Case& c : cases) {
        const auto p = PlaceFieldSearch(c.w, c.h);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->grid.left, c.grid.left);
        EXPECT_EQ(p->grid.top, c.grid.top);
        EXPECT_EQ(p->grid.width, c.grid.width);
        EXPECT_EQ(p->grid.height, c.grid.height);
        EXPECT_EQ(p->words.left, c.words.left);
        EXPECT_EQ(p->words.width, c.words.width);
        EXPECT_EQ(p->words.height, c.words.height);
        EXPECT_EQ(p->wordHeadingLeft, c.words.left);
        EXPECT_EQ(p->graphLeft, c.graphLeft);
        EXPECT_EQ(p->statusTop, c.statusTop);
        EXPECT_EQ(p->helpTop, c.helpTop);
        EXPECT_EQ(p->ruleY, c.ruleY);
        EXPECT_EQ(p->ruleRight, c.w);
    }
    // 400 x 300 inside a 10 x 30 frame: six steps of 33 1/3 pixels wide,
    // four tall.
    const OuterSize grown = GrownFieldSearchSize({410, 330}, {400, 300});
    EXPECT_EQ(grown.width, 610);
    EXPECT_EQ(grown.height, 464);
    // A client of 690 by 470 is already at least the minimum, so the outer size is kept.
    const OuterSize kept = GrownFieldSearchSize({700, 500}, {690, 470});
    EXPECT_EQ(kept.width, 700);
    EXPECT_EQ(kept.height, 500);
}

TEST(FieldSearchWindowTest, ASmallWindowGrowsBackAndOneByOneDoesNotCrash)
{
    FieldSearchProgram p;
    FormFieldSearch& form = p.Open();
    form.show();
    // Shrinking the window to 400 by 300 or to 1 by 1 grows it back to at least the minimum client
    // size. The events are processed 30 times so that the resizes the window makes itself can
    // settle.
    for (const QSize size : {QSize(400, 300), QSize(1, 1)}) {
        form.resize(size);
        for (int i = 0; i < 30; ++i) QApplication::processEvents();
        EXPECT_GE(form.Client().width(), kFieldSearchMinWidth);
        EXPECT_GE(form.Client().height(), kFieldSearchMinHeight);
    }
}

TEST(FieldSearchWindowTest, ExitDuringASearchWaitsThenTheNextWindowIsFresh)
{
    // File > Exit fires during the search's first yield. The window is deleted only later, as a
    // deferred delete, and the hits go back to the header row alone.
    FieldSearchProgram p(120);
    FormFieldSearch& form = p.Open();
    QPointer<FormFieldSearch> first(&form);
    p.Edit("InputName").setText(QStringLiteral("SMITH"));
    QTimer::singleShot(0, &form, [&]() { p.In<QAction>(form, "MenuExit").trigger(); });
    p.Button("ButtonSearch").click();
    // Deferred deletes are sent up to five times, until the QPointer shows the window is gone.
    for (int i = 0; i < 5 && first; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(p.windows->FieldSearch(), nullptr);
    EXPECT_EQ(p.Hits().Rows(), 1);
    // Stepping finds no hits.
    p.MainButton("ButtonNextHit").click();
    EXPECT_TRUE(p.Messages().empty());

    // Opening the window again gives a fresh one, with an empty grid and empty inputs.
    FormFieldSearch& second = p.Open();
    EXPECT_EQ(second.Grid().model()->rowCount(), 0);
    EXPECT_TRUE(p.Edit("InputName").text().isEmpty());
    EXPECT_TRUE(second.isVisible());
}

TEST(FieldSearchWindowTest, RightClickPicksTheRowAndPrintReachesThePrinting)
{
    FieldSearchProgram p;
    FormFieldSearch& form = p.Open();
    form.show();
    // With no hits, printing shows only a message.
    p.In<QAction>(form, "MenuPrintSearchResults").trigger();
    EXPECT_EQ(p.Messages(),
              (std::vector<std::string>{
                  "message:There is no hit list in memory, you must perform a field search first."}));

    // Cells with TABs and bytes 128-159 show through the one conversion.
    const std::string odd = "A\tB\x80\x9F";
    // Rows added straight to the grid need Sync before the view shows them. A cell holding a TAB
    // and bytes 128 to 159 reaches the model through ToQString unchanged.
    for (int i = 0; i < 6; ++i) p.Hits().AddRow({Callsign(i), odd, "", "", "", "", "", "", "record"});
    form.Grid().Model().Sync();
    const QAbstractItemModel& model = *form.Grid().model();
    EXPECT_EQ(model.data(model.index(4, 1)).toString(), platform::ToQString(odd));
    form.Grid().resizeRowsToContents();
    // A right click on view row 4 makes grid row 5 current and opens the Edit menu. Copy Single
    // then copies that row's raw bytes inside quotes.
    const QRect row5 = form.Grid().visualRect(model.index(4, 0));
    QTest::mousePress(form.Grid().viewport(), Qt::RightButton, {}, row5.center());
    EXPECT_EQ(p.Hits().Row(), 5);
    EXPECT_TRUE(form.EditMenu().isVisible());
    form.EditMenu().close();
    form.MenuCopySingle_Click();
    EXPECT_EQ(ClipboardBytes(), "\"K1AAE\", \"" + odd + "\", \"\", \"\", \"\", \"\", \"\", \"\", ");
}

// Printing the results from either window leaves the last row current
// everywhere: the grid selects it, the main window shows its record, caption
// and callsign, and the hit buttons are those of a step onto it.
TEST(FieldSearchWindowTest, PrintingTheResultsLeavesTheLastRowShown)
{
    // Runs once for each window's command. Grid row 3 is opened first, so the print has to move
    // the current row away from it.
    for (const bool fromMainWindow : {false, true}) {
        SCOPED_TRACE(fromMainWindow ? "main window" : "field-search window");
        FieldSearchProgram p;
        FormFieldSearch& form = p.Open();
        form.show();
        p.Edit("InputName").setText(QStringLiteral("SMITH"));
        p.Button("ButtonSearch").click();
        ASSERT_EQ(p.Hits().Rows(), 11);
        HitGridView& grid = form.Grid();
        grid.resizeRowsToContents();
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(2, 0)).center());
        ASSERT_EQ(p.MainCaption(), "Hit 3 of  10");

        // The first question is answered Yes and the second No. The label caption then shows that
        // the run finished.
        p.ts.prompts.answers = {platform::Answer::Yes, platform::Answer::No};
        QWidget& owner = fromMainWindow ? static_cast<QWidget&>(*p.window) : static_cast<QWidget&>(form);
        p.In<QAction>(owner, "MenuPrintSearchResults").trigger();
        QApplication::processEvents();

        const std::string lastCall = p.Hits().Cell(10, 0);
        EXPECT_EQ(p.Hits().Row(), 10);
        EXPECT_EQ(grid.currentIndex().row(), 9);
        EXPECT_TRUE(grid.selectionModel()->isRowSelected(9, {}));
        EXPECT_FALSE(grid.selectionModel()->isRowSelected(2, {}));
        EXPECT_EQ(p.MainCaption(), "Hit 10 of  10");
        EXPECT_EQ(p.S().lookup.CurrentCall, lastCall);
        EXPECT_NE(p.window->DisplayText().Text().find(lastCall), std::string::npos);
        EXPECT_TRUE(p.MainButton("ButtonNextHit").isHidden());
        EXPECT_FALSE(p.MainButton("ButtonPreviousHit").isHidden());
        // The run went through to its end.
        EXPECT_TRUE(p.In<QLabel>(*p.window, "labelPrinted").text().endsWith(QStringLiteral("labels sent to printer.")));
    }
}

// Print Field Search Results from either window while a search yields does
// nothing: no question, no print, and the search goes on to its whole
// result, which the same command then offers to print.
TEST(FieldSearchWindowTest, PrintingTheResultsWaitsForARunningSearch)
{
    for (const bool fromMainWindow : {false, true}) {
        SCOPED_TRACE(fromMainWindow ? "main window" : "field-search window");
        // The recording printer is put on the session, so its log shows whether anything was
        // printed.
        FieldSearchProgram p(120);
        p.S().printer = &p.printer;
        FormFieldSearch& form = p.Open();
        form.show();
        QWidget& owner = fromMainWindow ? static_cast<QWidget&>(*p.window) : static_cast<QWidget&>(form);
        QLabel& printedCaption = p.In<QLabel>(*p.window, "labelPrinted");
        const QString captionBefore = printedCaption.text();
        p.Edit("InputName").setText(QStringLiteral("SMITH"));
        // Were the command to start, this answer would print the rows found.
        p.ts.prompts.answers = {platform::Answer::Yes};
        int rowsAtPrint = -1;
        QTimer::singleShot(0, &form, [&]() {
            rowsAtPrint = p.Hits().Rows() - 1;
            p.In<QAction>(owner, "MenuPrintSearchResults").trigger();
        });
        p.Button("ButtonSearch").click();
        ASSERT_GT(rowsAtPrint, 0);
        ASSERT_LT(rowsAtPrint, 120);

        EXPECT_TRUE(p.Messages().empty());
        EXPECT_TRUE(p.printer.log.empty());
        EXPECT_EQ(printedCaption.text(), captionBefore);
        EXPECT_EQ(p.Hits().Rows(), 121);
        EXPECT_EQ(form.Grid().model()->rowCount(), 120);
        EXPECT_EQ(form.Status().text(), QStringLiteral(" 120 hits found."));

        p.In<QAction>(owner, "MenuPrintSearchResults").trigger();
        QApplication::processEvents();
        EXPECT_EQ(p.Messages(), (std::vector<std::string>{"ask:This will print up to  120 U.S. records from your "
                                                          "Field search.  Are you sure you want to do this?"}));
    }
}

// Reads the configuration file that the session writes in its work directory.
std::string ConfigText(FieldSearchProgram& p)
{
    return testing_support::ReadFile(p.ts.Work() / "wexonda.cfg");
}

TEST(FieldSearchWindowTest, ThePlaceKeysAreReadAppliedAndWrittenBack)
{
    FieldSearchProgram p;
    // Place values are 15 times the pixels: TOPFIELD 1500 gives y 100, and WIDTHFIELD 10500 gives
    // a width of 700. Reading the configuration creates the window but does not show it. After a
    // resize to 720 by 520 the file gets 10800 and 7800, each written with a leading blank.
    testing_support::WriteFile(p.ts.Work() / "wexonda.cfg",
                               "TOPFIELD=1500\r\nLEFTFIELD=3000\r\nWIDTHFIELD=10500\r\nHEIGHTFIELD=7500\r\n");
    p.S().main.startup.ReadConfiguration();
    FormFieldSearch* form = p.windows->FieldSearch();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->size(), QSize(700, 500));
    EXPECT_EQ(form->pos(), QPoint(200, 100));
    form->resize(720, 520);
    p.S().main.shutdown.WriteConfiguration();
    std::string text = ConfigText(p);
    EXPECT_NE(text.find("\r\nWIDTHFIELD= 10800\r\nHEIGHTFIELD= 7800\r\n"), std::string::npos) << text;

    // After File > Exit the design values, without loading the window.
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(p.windows->FieldSearch(), nullptr);
    p.S().main.shutdown.WriteConfiguration();
    text = ConfigText(p);
    EXPECT_EQ(p.windows->FieldSearch(), nullptr);
    EXPECT_NE(text.find("TOPFIELD= 0\r\nLEFTFIELD= 0\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("WIDTHFIELD="), std::string::npos);
}

TEST(FieldSearchWindowTest, APlaceBeyondTheScreenCentresTheWindow)
{
    FieldSearchProgram p;
    // WIDTHFIELD 9750 gives a width of 650. A top beyond the screen centres the window on the
    // screen's height, and the settings take the new place back at 15 times the pixels.
    testing_support::WriteFile(p.ts.Work() / "wexonda.cfg", "WIDTHFIELD=9750\r\nTOPFIELD=99999999\r\n");
    p.S().main.startup.ReadConfiguration();
    FormFieldSearch* form = p.windows->FieldSearch();
    ASSERT_NE(form, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form->width(), 650);
    EXPECT_EQ(form->y(), (screen.height() - form->height()) / 2);
    EXPECT_EQ(p.S().settings.TopField, form->y() * 15.0);
    EXPECT_EQ(p.S().settings.LeftField, form->x() * 15.0);
}

}  // namespace
