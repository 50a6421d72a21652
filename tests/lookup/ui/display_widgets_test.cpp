// The record display's widgets, offscreen: the display text box (bytes, run
// selection, click reports, menu hook, tab stops, colours) and the picture box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QObject>
#include <QPalette>
#include <QTest>
#include <QTextCursor>
#include <QWindow>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/gif_writer.h"
#include "tests/support/qt_application.h"
#include "tests/support/temp_dir.h"
#include "wexonda/lookup/ui/display_text_widget.h"
#include "wexonda/lookup/ui/picture_box_widget.h"
#include "wexonda/state/display_text.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;
using wexonda::DisplayTextWidget;
using wexonda::PictureBoxWidget;

// Returns the shared application from the test support; every test calls it before building a
// widget, since Qt widgets need an application to exist first.
QApplication& application() { return testing_support::QtTestApplication(); }

// Mouse event types as the viewport receives them.
class MouseLog : public QObject {
public:
    // Press, release and double-click events in the order the viewport got them; all other event
    // types are left out.
    std::vector<QEvent::Type> types;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            types.push_back(event->type());
            break;
        default:
            break;
        }
        // Returning false only watches: the event still reaches the text box, so its selection and
        // reports run as they would unwatched.
        return false;
    }
};

// A shown display box with every report recorded.
class DisplayTextTest : public ::testing::Test {
protected:
    // Each report goes into its own list, and waiting for exposure gives cursorRect and the
    // window-level events below a laid-out, visible box.
    void SetUp() override
    {
        widget.resize(520, 240);
        widget.SetClickHandler([this](const std::string& s) { clicks.push_back(s); });
        widget.SetDoubleClickHandler([this](const std::string& s) { doubleClicks.push_back(s); });
        widget.SetMenuHandler([this](const QPoint& p) { menus.push_back(p); });
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }

    // A point inside the character at index of the document.
    QPoint pointAt(int index) const
    {
        QTextCursor cursor(widget.document());
        cursor.setPosition(index);
        // cursorRect is the caret just before the character at index; two pixels right of its left
        // edge and at its vertical middle lands inside that character.
        const QRect rect = widget.cursorRect(cursor);
        return {rect.left() + 2, rect.center().y()};
    }

    int indexOf(const char* text) const
    {
        // The index counts in the shown text, where CR LF is a single line break, so it is also a
        // document position that pointAt can use.
        return static_cast<int>(widget.toPlainText().indexOf(QString::fromLatin1(text)));
    }

    // The operating system's double click as the platform delivers it to the
    // window, so Qt builds the widget event sequence itself.
    void systemDoubleClick(const QPoint& viewportPoint)
    {
        QWindow* window = widget.windowHandle();
        // The point goes from viewport to screen to window coordinates, because the event is
        // delivered to the window and not to the viewport.
        const QPoint at = window->mapFromGlobal(widget.viewport()->mapToGlobal(viewportPoint));
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
        // Lets Qt deliver the widget events it builds from the window event before the test checks
        // them.
        QApplication::processEvents();
    }

    // Members are built in declaration order, so the application exists before the widget below is
    // constructed.
    QApplication& app = application();  // before any widget
    DisplayTextWidget widget;
    std::vector<std::string> clicks;
    std::vector<std::string> doubleClicks;
    std::vector<QPoint> menus;
};

TEST_F(DisplayTextTest, KeepsCrLfTextByteForByte)
{
    std::string line;
    for (int byte = 128; byte < 256; ++byte) line.push_back(static_cast<char>(byte));
    // Bytes 128 to 255 on one line, then an empty line, then bytes that show as control
    // characters.
    const std::string text = "W1AW\tARRL\r\n" + line + "\r\n\r\nend \x81\x8D\x8F\x90\x9D";

    widget.SetText(text);
    EXPECT_EQ(widget.Text(), text);
    const QStringList lines = widget.toPlainText().split(u'\n');
    // Each CR LF is one break, so the three pairs make four lines and no CR is left in the shown
    // text.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_FALSE(widget.toPlainText().contains(u'\r'));
    // Each byte becomes exactly one character, so 128 bytes give 128 characters.
    EXPECT_EQ(lines[1].size(), 128);
    // A byte shows as the character with the same number, 0x81 as U+0081.
    EXPECT_EQ(lines[3], QString::fromUtf8("end \u0081\u008D\u008F\u0090\u009D"));

    // What the user selects comes back as the same bytes, line ends as CR LF.
    widget.selectAll();
    EXPECT_EQ(widget.SelectedText(), text);

    // A stray CR or LF breaks the line too but stays in the bytes.
    widget.SetText("a\nb\rc");
    EXPECT_EQ(widget.Text(), "a\nb\rc");
    EXPECT_EQ(widget.toPlainText(), "a\nb\nc");
}

TEST_F(DisplayTextTest, FollowsTheSessionDisplayText)
{
    wexonda::DisplayText display;
    // With the widget as listener, Set replaces and Append adds to what it shows, without the test
    // calling SetText.
    display.SetListener(&widget);
    display.Set("Callsign: W1AW\r\n");
    display.Append("Name: \xC9tienne\r\n");
    EXPECT_EQ(widget.Text(), "Callsign: W1AW\r\nName: \xC9tienne\r\n");
    // Byte 0xC9 is shown as U+00C9, the same byte-to-character rule as above.
    EXPECT_EQ(widget.toPlainText(), QString::fromUtf8("Callsign: W1AW\nName: \u00C9tienne\n"));
    // Detached before the test ends so the display holds no pointer to the widget.
    display.SetListener(nullptr);
}

TEST_F(DisplayTextTest, DoubleClickSelectsTheWholeRunAndReportsItOnce)
{
    widget.SetText("Name: Joe Smith\r\n"
                   "E-mail:\tjoe.smith@example.com  (home)\r\n"
                   "http://www.example.com/~joe/index.html?x=1\r\n"
                   "a  b\r\n");
    struct Case {
        const char* clickInside;  // the click lands on this text's middle character
        std::string run;
    };
    // Each expected run reaches the nearest blank, tab or line end on both sides and keeps its
    // punctuation, so an address, a link, a bracketed word and a label with its colon or hyphen
    // all come back whole.
    const std::vector<Case> cases = {
        {"smith@ex", "joe.smith@example.com"},
        {"example.com/~", "http://www.example.com/~joe/index.html?x=1"},
        {"(home)", "(home)"},
        {"Name:", "Name:"},
        {"ail:", "E-mail:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clickInside);
        clicks.clear();
        doubleClicks.clear();
        // For "smith@ex" (8 characters) the click lands 4 in, on the @; for "(home)" (6
        // characters) it lands 3 in, on the o.
        const int middle = indexOf(c.clickInside) + static_cast<int>(std::strlen(c.clickInside)) / 2;

        MouseLog log;
        // The filter is installed only for this double click, so the log holds its events alone.
        widget.viewport()->installEventFilter(&log);
        systemDoubleClick(pointAt(middle));
        widget.viewport()->removeEventFilter(&log);

        // What Qt delivers for a double click of the window system.
        EXPECT_EQ(log.types,
                  (std::vector<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                             QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}));
        EXPECT_EQ(widget.SelectedText(), c.run);
        // The first click reports like any click, before the run is selected;
        // the double click reports once, with the run.
        EXPECT_EQ(clicks, std::vector<std::string>{""});
        EXPECT_EQ(doubleClicks, std::vector<std::string>{c.run});
    }
}

TEST_F(DisplayTextTest, DoubleClickBetweenBlanksSelectsNothing)
{
    widget.SetText("a    b\r\n");
    // Position 3 is the third of four blanks, so no run lies under the click; the double click
    // still reports once, with the empty selection.
    systemDoubleClick(pointAt(3));
    EXPECT_EQ(widget.SelectedText(), "");
    EXPECT_EQ(doubleClicks, std::vector<std::string>{""});
}

TEST_F(DisplayTextTest, DoubleClickEventAloneReportsAfterItsRelease)
{
    // QTest's widget double click sends the double-click event only.
    widget.SetText("QSL via W1ABC@example.org\r\n");
    const QPoint at = pointAt(indexOf("ABC@"));
    // With no press or release before it, the run is selected at once but reported only at the
    // release that follows, and no single click is reported.
    QTest::mouseDClick(widget.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(widget.SelectedText(), "W1ABC@example.org");
    EXPECT_TRUE(doubleClicks.empty());
    QTest::mouseRelease(widget.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(doubleClicks, std::vector<std::string>{"W1ABC@example.org"});
    EXPECT_TRUE(clicks.empty());
}

TEST_F(DisplayTextTest, ClickReportsTheSelectionAfterRelease)
{
    widget.SetText("See W1AW for details\r\n");
    const int start = indexOf("W1AW");
    QTest::mousePress(widget.viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(start));
    // pointAt(start + 4) falls inside the blank after W1AW; two pixels left is the edge after its
    // last letter, so the drag covers exactly W1AW.
    QTest::mouseMove(widget.viewport(), pointAt(start + 4) - QPoint(2, 0));
    // Nothing is reported while the button is still held.
    EXPECT_TRUE(clicks.empty());
    QTest::mouseRelease(widget.viewport(), Qt::LeftButton, Qt::NoModifier,
                        pointAt(start + 4) - QPoint(2, 0));
    EXPECT_EQ(clicks, std::vector<std::string>{"W1AW"});
    EXPECT_TRUE(doubleClicks.empty());

    // A plain click clears the selection and reports that.
    QTest::mouseClick(widget.viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(1));
    EXPECT_EQ(clicks, (std::vector<std::string>{"W1AW", ""}));
}

TEST_F(DisplayTextTest, RightClickCallsTheMenuHookOnly)
{
    widget.SetText("W1AW\r\n");
    widget.selectAll();
    const QPoint at = pointAt(2);
    QWindow* window = widget.windowHandle();
    // Through the window so Qt also raises its context menu event.
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier,
                      window->mapFromGlobal(widget.viewport()->mapToGlobal(at)));
    QApplication::processEvents();

    // The hook gets the click in screen coordinates; no popup opens, no left-click report is made,
    // and the selection, which after selectAll ends with CR LF, stays as it was.
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], widget.viewport()->mapToGlobal(at));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(widget.SelectedText(), "W1AW\r\n");
}

TEST_F(DisplayTextTest, TabStopsAreEightAverageCharacters)
{
    // The font is given as family, point size, bold and italic, as the second call's checks show.
    widget.SetDisplayFont({"Arial", 9.75, true, false});
    const double small = widget.tabStopDistance();
    // Tab stops are eight times the average character width of the current font.
    EXPECT_DOUBLE_EQ(small, QFontMetricsF(widget.font()).averageCharWidth() * 8);

    widget.SetDisplayFont({"Courier New", 24, false, true});
    EXPECT_DOUBLE_EQ(widget.tabStopDistance(),
                     QFontMetricsF(widget.font()).averageCharWidth() * 8);
    // A larger font widens the stops, so they are recomputed on each font change and not fixed
    // once.
    EXPECT_GT(widget.tabStopDistance(), small);
    EXPECT_EQ(widget.font().family(), "Courier New");
    EXPECT_DOUBLE_EQ(widget.font().pointSizeF(), 24);
    EXPECT_FALSE(widget.font().bold());
    EXPECT_TRUE(widget.font().italic());

    // A font reaching the widget another way is followed too.
    QFont big = widget.font();
    big.setPointSizeF(30);
    // setFont bypasses SetDisplayFont, yet the tab stops still follow it.
    widget.setFont(big);
    EXPECT_DOUBLE_EQ(widget.tabStopDistance(),
                     QFontMetricsF(widget.font()).averageCharWidth() * 8);
}

TEST_F(DisplayTextTest, ColoursFromSettings)
{
    // Red sits in the low byte and blue in the high byte: 0x00C0FF80 below gives red 0x80, green
    // 0xFF, blue 0xC0.
    widget.SetColours(0xFF0000, 0xFFFFFF);  // blue back, white text
    EXPECT_EQ(widget.palette().color(QPalette::Base), QColor(0, 0, 255));
    EXPECT_EQ(widget.palette().color(QPalette::Text), QColor(255, 255, 255));
    // Values with the top bit set name a system colour by their low byte; here the application
    // palette's base and text colours.
    widget.SetColours(0x80000005, 0x80000008);
    EXPECT_EQ(widget.palette().color(QPalette::Base), QGuiApplication::palette().color(QPalette::Base));
    EXPECT_EQ(widget.palette().color(QPalette::Text), QGuiApplication::palette().color(QPalette::Text));

    struct Case {
        std::uint32_t value;
        QColor expected;
    };
    const QPalette system = QGuiApplication::palette();
    // Low bytes 0x12, 0x0F, 0x05 and 0x08 map to button text, button, base and text; one with no
    // entry, such as 0x19 or 0xFF, gives back the fallback passed as the second argument.
    const std::vector<Case> cases = {
        {0x00C0FF80, QColor(0x80, 0xFF, 0xC0)},
        {0x00000000, QColor(0, 0, 0)},
        {0x80000012, system.color(QPalette::ButtonText)},
        {0x8000000F, system.color(QPalette::Button)},
        {0x80000005, system.color(QPalette::Base)},
        {0x80000008, system.color(QPalette::Text)},
        {0x80000019, QColor(1, 2, 3)},  // no such system colour
        {0x800000FF, QColor(1, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(wexonda::SettingColour(c.value, QColor(1, 2, 3)), c.expected);
    }
}

// A GIF of two colours: red, and blue where blue(x, y) holds.
std::string gifBytes(int width, int height, bool (*blue)(int x, int y))
{
    // Palette entry 0 is red and entry 1 is blue, so a pixel is blue only where blue(x, y) holds.
    return testing_support::GifBytes(width, height, {{0xFF, 0, 0}, {0, 0, 0xFF}},
                                     [blue](int x, int y) { return blue(x, y) ? 1 : 0; });
}

// On the 4-pixel-wide flag, columns 2 and 3 are blue and columns 0 and 1 red.
bool rightHalf(int x, int) { return x >= 2; }

TEST(PictureBoxWidget, LoadsPicturesWithTheirNaturalSize)
{
    application();
    TempDir dir;
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString((dir.Path() / "photo.jpg").string()), "JPEG"));
    ASSERT_TRUE(picture.save(QString::fromStdString((dir.Path() / "map.bmp").string()), "BMP"));
    ASSERT_TRUE(picture.save(QString::fromStdString((dir.Path() / "flag.png").string()), "PNG"));
    WriteFile(dir.Path() / "flag.gif", gifBytes(4, 3, rightHalf));
    // Only a header with nothing after it, so it cannot decode.
    WriteFile(dir.Path() / "broken.gif", "GIF89a but nothing more");

    struct Case {
        const char* file;
        bool loads;
        double width;
        double height;
    };
    // PNG is refused even though Qt can read it; only GIF, JPEG and BMP are accepted.
    const std::vector<Case> cases = {
        {"flag.gif", true, 4, 3},
        {"photo.jpg", true, 30, 20},
        {"map.bmp", true, 30, 20},
        {"broken.gif", false, 0, 0},
        {"missing.gif", false, 0, 0},
        {"flag.png", false, 0, 0},  // not a kind the picture files come in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PictureBoxWidget box;
        // Loading a good picture first shows that a failed load clears it rather than keeping the
        // old one.
        ASSERT_TRUE(box.Load(dir.Path() / "photo.jpg"));
        EXPECT_EQ(box.Load(dir.Path() / c.file), c.loads);
        // A failed load leaves no picture behind.
        EXPECT_EQ(box.NaturalSize().width, c.width);
        EXPECT_EQ(box.NaturalSize().height, c.height);
        EXPECT_EQ(box.Picture().isNull(), !c.loads);
    }
}

TEST(PictureBoxWidget, StretchesThePictureToTheBox)
{
    application();
    TempDir dir;
    WriteFile(dir.Path() / "flag.gif", gifBytes(4, 3, rightHalf));
    PictureBoxWidget box;
    ASSERT_TRUE(box.Load(dir.Path() / "flag.gif"));
    // The 4 by 3 picture stretched to 40 by 60 makes each pixel 10 wide and 20 high, so x below 20
    // is red and x from 20 up is blue.
    box.SetSize(40, 60);

    QImage shown(40, 60, QImage::Format_RGB32);
    shown.fill(Qt::white);
    box.render(&shown);
    // Samples sit near the corners, well away from the red-blue edge at x 20.
    EXPECT_EQ(shown.pixelColor(3, 3), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(3, 56), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(36, 3), QColor(0, 0, 255));
    EXPECT_EQ(shown.pixelColor(36, 56), QColor(0, 0, 255));
}

TEST(PictureBoxWidget, KeepsTheSizesAsSetAndRoundsOnlyTheWidget)
{
    application();
    PictureBoxWidget box;
    box.SetPlace(433.4, 96, 89, 44.5);
    // 433.4 rounds to 433 and 44.5 to 45 for the widget, while Size keeps 89 and 44.5 as set.
    EXPECT_EQ(box.geometry(), QRect(433, 96, 89, 45));
    EXPECT_EQ(box.Size().width, 89);
    EXPECT_EQ(box.Size().height, 44.5);

    box.SetSize(56.6, 57);
    // 56.6 rounds up to 57 for the widget only; Size keeps 56.6.
    EXPECT_EQ(box.size(), QSize(57, 57));
    EXPECT_EQ(box.Size().width, 56.6);
    EXPECT_EQ(box.Size().height, 57);

    // Sized by someone else, it reports what it is.
    box.resize(10, 20);
    // After a plain resize, Size reports the widget's own size; with no picture loaded, the
    // natural size stays 0 by 0.
    EXPECT_EQ(box.Size().width, 10);
    EXPECT_EQ(box.Size().height, 20);
    EXPECT_EQ(box.NaturalSize().width, 0);
    EXPECT_EQ(box.NaturalSize().height, 0);
}

TEST(PictureBoxWidget, ReportsClicksWhileEnabled)
{
    application();
    PictureBoxWidget box;
    box.SetSize(89, 57);
    int clicks = 0;
    box.SetClickHandler([&clicks] { ++clicks; });
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Only the left button counts; the right click leaves the count at 1.
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&box, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);

    box.SetEnabled(false);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Press and release are sent straight to the box, the press with the left button held and
        // the release with none, and neither adds a click while the box is disabled.
        QMouseEvent event(type, QPointF(10, 10), box.mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&box, &event);
    }
    EXPECT_EQ(clicks, 1);
}

}  // namespace
