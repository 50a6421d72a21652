// The large picture viewer and its openers, driven as a window: bars and
// ranges, scrolling, the place kept in twips, printing, and what each opener
// shows with which caption and size.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QScrollBar>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/gif_writer.h"
#include "tests/support/qt_application.h"
#include "tests/support/recording_printer.h"
#include "tests/support/temp_dir.h"
#include "wexonda/mainwindow/ui/picture_viewer_openers.h"
#include "wexonda/state/session.h"
#include "wexonda/windows/ui/form_view_full_photo.h"

namespace {

using testing_support::RecordingPrinter;
using testing_support::TestSession;
using testing_support::WriteFile;
using wexonda::FormViewFullPhoto;
using wexonda::PhotoViewerHost;

// Returns the shared Qt application used by all tests, creating it on first use.
QApplication& application() { return testing_support::QtTestApplication(); }

// Runs pending events, then deletes objects queued by deleteLater, so a closed viewer is really
// gone before the checks run.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A solid-colour RGB32 image of the given size, used both as a picture to show and as file
// content.
QImage filled(int width, int height, QColor colour)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// Builds a PhotoViewerHost over the session settings, the recorded prompts and a recording
// printer; focusCalls counts each time the host hands focus back.
class ViewerTest : public ::testing::Test {
protected:
    ViewerTest()
    {
        application();
        host = std::make_unique<PhotoViewerHost>(session().settings, test.prompts, printer, [this]() { ++focusCalls; });
        // Openers build their paths from this drive; the log test expects D:\ham0\... paths from
        // it.
        session().lookup.DatabaseDrive = "D:";
    }
    // The host goes first and settle() follows, so its windows' deferred deletes finish while the
    // application still exists.
    ~ViewerTest() override
    {
        host.reset();
        settle();
    }

    wexonda::Session& session() { return *test.session; }
    std::filesystem::path ham0() const { return test.Drive('D') / "ham0"; }
    // Also used after a close has unloaded the viewer (the closing test loops over it), so it
    // yields a usable window then too.
    FormViewFullPhoto& viewer() { return host->Viewer(); }

    // Writes a solid JPEG under ham0/photos, creating any folders the relative path needs.
    void writeJpeg(const std::string& relative, int width, int height, QColor colour = Qt::blue)
    {
        const std::filesystem::path file = ham0() / "photos" / relative;
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(filled(width, height, colour).save(QString::fromStdString(file.string()), "JPEG"));
    }
    // Maps are GIFs under ham0/maps named after the country code.
    void writeMap(const std::string& code, int width, int height)
    {
        WriteFile(ham0() / "maps" / (code + ".gif"), testing_support::GifBytes(width, height, {{0, 160, 0}}));
    }

    // The viewer shown with a client area of about width x height.
    void showAt(int width, int height)
    {
        // This sizes the whole window; the client area is smaller, so the tests measure client()
        // rather than assume these numbers.
        viewer().resize(width, height);
        viewer().show();
        settle();
    }

    QRect frameInner() { return viewer().OuterPhoto().contentsRect(); }
    // The frame's border on both sides, i.e. what the frame takes beyond its inner area.
    int border() { return 2 * viewer().OuterPhoto().frameWidth(); }
    // Bar thickness comes from the size hints, which the layout checks below expect the viewer to
    // use.
    int barHeight() { return viewer().HBar().sizeHint().height(); }
    int barWidth() { return viewer().VBar().sizeHint().width(); }
    QSize client() { return viewer().ClientArea().size(); }
    // Uses isHidden rather than isVisible so a bar can be checked in a window that is not shown.
    bool shown(QWidget& w) { return !w.isHidden(); }

    TestSession test{"D"};
    RecordingPrinter printer;
    int focusCalls = 0;
    std::unique_ptr<PhotoViewerHost> host;
};

TEST_F(ViewerTest, StartsHiddenWithTheDesignCaptionAndMenu)
{
    // A viewer already exists at start-up, hidden and without a picture.
    ASSERT_NE(host->Loaded(), nullptr);
    EXPECT_FALSE(viewer().isVisible());
    EXPECT_EQ(viewer().Caption(), "View Full Photo");
    EXPECT_EQ(viewer().MenuPrint().text().toStdString(), "&Print");
    EXPECT_EQ(viewer().MenuExit().text().toStdString(), "E&xit");
    EXPECT_FALSE(viewer().HasPicture());
    EXPECT_FALSE(host->IsShownWithPicture());
}

// Each case is sized against the client area w × h and the border b, so the cases hold at any
// default bar size.
TEST_F(ViewerTest, BarsAndRangesFollowThePictureAgainstTheClientArea)
{
    showAt(400, 300);
    const int w = client().width();
    const int h = client().height();
    const int b = border();
    struct Case {
        const char* name;
        int pictureWidth;
        int pictureHeight;
        bool hBar;
        bool vBar;
    };
    const Case cases[] = {
        {"smaller", 100, 80, false, false},
        {"exact fit", w - b, h - b, false, false},
        {"one wider: the bar then makes it too tall", w - b + 1, h - b, true, true},
        {"wider only", 3 * w, h - b - barHeight(), true, false},
        {"taller only", w - b - barWidth(), 3 * h, false, true},
        {"larger both ways", 3 * w, 3 * h, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewer().SetPicture(filled(c.pictureWidth, c.pictureHeight, Qt::red));
        EXPECT_EQ(shown(viewer().HBar()), c.hBar);
        EXPECT_EQ(shown(viewer().VBar()), c.vBar);
        EXPECT_EQ(viewer().Photo().pos(), QPoint(0, 0));
        const QRect frame = viewer().OuterPhoto().geometry();
        EXPECT_EQ(frame.topLeft(), QPoint(0, 0));
        EXPECT_EQ(frame.width(), w - (c.vBar ? barWidth() : 0));
        EXPECT_EQ(frame.height(), h - (c.hBar ? barHeight() : 0));
        const int innerWidth = frame.width() - b;
        const int innerHeight = frame.height() - b;
        // The maximum is the overflow when the picture is larger than the inner area, otherwise
        // the picture size itself: a 100-wide picture gives 100, not 0.
        EXPECT_EQ(viewer().HBar().maximum(),
                  c.pictureWidth > innerWidth ? c.pictureWidth - innerWidth : c.pictureWidth);
        EXPECT_EQ(viewer().VBar().maximum(),
                  c.pictureHeight > innerHeight ? c.pictureHeight - innerHeight : c.pictureHeight);
        EXPECT_EQ(viewer().HBar().pageStep(), innerWidth);
        // The line step is a fifth of the inner height, rounded: an inner height of 250 gives (500
        // + 5) / 10 = 50.
        EXPECT_EQ(viewer().VBar().singleStep(), (innerHeight * 2 + 5) / 10);
        if (c.hBar) {
            // The horizontal bar lies under the frame at the frame's width and the vertical bar
            // beside it at the frame's height, so no corner box is left between them.
            EXPECT_EQ(viewer().HBar().geometry(), QRect(0, frame.height(), frame.width(), barHeight()));
        }
        if (c.vBar) {
            EXPECT_EQ(viewer().VBar().geometry(), QRect(frame.width(), 0, barWidth(), frame.height()));
        }
    }
}

TEST_F(ViewerTest, PictureBeyondTheBarLimitScrollsAsFarAsTheBarGoes)
{
    showAt(300, 200);
    // 40000 pixels exceeds what the bar can hold; its maximum stops at 32767 and the photo moves
    // only that far left.
    viewer().SetPicture(filled(40000, 4, Qt::red));
    EXPECT_EQ(viewer().HBar().maximum(), 32767);
    viewer().HBar().triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(viewer().Photo().x(), -32767);
}

TEST_F(ViewerTest, DraggingTheBarsToTheirEndsShowsTheBottomAndRightEdges)
{
    showAt(400, 300);
    // Blue with a red last row and a green last column.
    QImage picture = filled(900, 700, Qt::blue);
    for (int x = 0; x < 900; ++x) picture.setPixelColor(x, 699, Qt::red);
    for (int y = 0; y < 700; ++y) picture.setPixelColor(899, y, Qt::green);
    viewer().SetPicture(picture);

    QScrollBar& vBar = viewer().VBar();
    // Holding the slider down while moving it mimics a drag, so the position reaches the picture
    // through the drag path and not setValue.
    vBar.setSliderDown(true);
    vBar.setSliderPosition(vBar.maximum());
    vBar.setSliderDown(false);
    settle();
    const QRect inner = frameInner();
    // At the end the picture's bottom edge meets the frame's inner bottom exactly: y + 700 = inner
    // height.
    EXPECT_EQ(viewer().Photo().y() + 700, inner.height());

    viewer().HBar().triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(viewer().Photo().x() + 900, inner.width());

    // What the window shows at the frame's inner bottom-right corner is the
    // picture's last row and column.
    const QImage shown = viewer().ClientArea().grab().toImage();
    // Inner corners of the frame mapped into client-area coordinates, so they can be sampled in
    // the grabbed image.
    const QPoint bottomLeft = viewer().OuterPhoto().mapTo(&viewer().ClientArea(), inner.bottomLeft());
    const QPoint topRight = viewer().OuterPhoto().mapTo(&viewer().ClientArea(), inner.topRight());
    // Red on the bottom row with blue just above it shows the last row is exactly at the edge,
    // with no row cut off or gap left.
    EXPECT_EQ(shown.pixelColor(bottomLeft + QPoint(0, 0)), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(bottomLeft + QPoint(0, -1)), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(topRight), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(topRight + QPoint(-1, 0)), QColor(Qt::blue));
}

TEST_F(ViewerTest, ResizingLaysOutAgainAndAFittingPictureReturnsToTheCorner)
{
    showAt(300, 200);
    viewer().SetPicture(filled(500, 350, Qt::red));
    EXPECT_TRUE(shown(viewer().HBar()));
    EXPECT_TRUE(shown(viewer().VBar()));
    // Bar values move the photo by their negative: 60 and 40 put it at (-60, -40).
    viewer().HBar().setValue(60);
    viewer().VBar().setValue(40);
    EXPECT_EQ(viewer().Photo().pos(), QPoint(-60, -40));

    // Large enough that 500 × 350 fits, so both bars hide and the picture goes back to the corner
    // whatever the bars held.
    viewer().resize(700, 600);
    settle();
    EXPECT_FALSE(shown(viewer().HBar()));
    EXPECT_FALSE(shown(viewer().VBar()));
    EXPECT_EQ(viewer().Photo().pos(), QPoint(0, 0));
    EXPECT_EQ(viewer().OuterPhoto().size(), client());

    viewer().resize(300, 200);
    settle();
    EXPECT_TRUE(shown(viewer().HBar()));
    // Shrinking again brings the bars back with the overflow as the maximum.
    EXPECT_EQ(viewer().HBar().maximum(), 500 - frameInner().width());

    // A new picture starts at the corner with both bars at 0.
    viewer().HBar().setValue(30);
    viewer().VBar().setValue(20);
    viewer().SetPicture(filled(600, 450, Qt::blue));
    EXPECT_EQ(viewer().HBar().value(), 0);
    EXPECT_EQ(viewer().VBar().value(), 0);
    EXPECT_EQ(viewer().Photo().pos(), QPoint(0, 0));
    EXPECT_EQ(viewer().VBar().maximum(), 450 - frameInner().height());
}

TEST_F(ViewerTest, PrintHandsTheClientAreaAsShownToThePrinterOnce)
{
    showAt(300, 250);
    viewer().SetCaption("View photo - W1AW");
    viewer().SetPicture(filled(100, 80, Qt::red));
    viewer().MenuPrint().trigger();
    // One menu trigger gives exactly one job, named after the caption.
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0].name, "View photo - W1AW");
    QImage printed;
    ASSERT_TRUE(printed.loadFromData(QByteArray::fromStdString(printer.jobs[0].png), "PNG"));
    // What is printed is a grab of the client area as shown, the same size as the client area.
    EXPECT_EQ(printed.size(), client());
    const QPoint corner = viewer().OuterPhoto().mapTo(&viewer().ClientArea(), frameInner().topLeft());
    EXPECT_EQ(printed.pixelColor(corner), QColor(Qt::red));
    // Beyond the 100-pixel picture the area is one uniform colour that is not red, compared at x +
    // 100 and x + 150.
    EXPECT_EQ(printed.pixelColor(corner + QPoint(100, 0)).rgb(), printed.pixelColor(corner + QPoint(150, 0)).rgb());
    EXPECT_NE(printed.pixelColor(corner + QPoint(100, 0)), QColor(Qt::red));
}

// A print that failed is told as a label's is; one cancelled in the dialog
// is not.
TEST_F(ViewerTest, AFailedPrintIsToldACancelledOneIsNot)
{
    // Each printer result code and the messages expected from it: none on success or cancel, one
    // text on failure.
    struct Case {
        const char* name;
        int result;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases{
        {"printed", 0, {}},
        {"cancelled", platform::kPrintCancelled, {}},
        {"failed", platform::kPrinterFailed, {"Printer error  482.  Check your settings and try again."}},
    };
    showAt(300, 250);
    viewer().SetPicture(filled(100, 80, Qt::red));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test.prompts.shown.clear();
        printer.imageResult = c.result;
        viewer().MenuPrint().trigger();
        std::vector<std::string> messages;
        for (const auto& shown : test.prompts.shown) messages.push_back(shown.text);
        EXPECT_EQ(messages, c.messages);
    }
    // All three tries reach the printer, so the codes decide only what is told afterwards.
    EXPECT_EQ(printer.jobs.size(), cases.size());
}

TEST_F(ViewerTest, ClosingInAnyWayStoresThePlaceInTwipsFocusesAndDestroys)
{
    // Two ways to close; both have to store the place, focus once and unload.
    struct Way {
        const char* name;
        void (*close)(FormViewFullPhoto&);
    };
    const Way ways[] = {
        {"File > Exit", [](FormViewFullPhoto& v) { v.MenuExit().trigger(); }},
        {"close box", [](FormViewFullPhoto& v) { v.close(); }},
    };
    int expectedFocus = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        FormViewFullPhoto& v = viewer();
        v.move(120, 90);
        v.resize(500, 400);
        v.show();
        settle();
        const int left = v.x();
        const int top = v.y();
        // QPointer turns null once the widget is deleted, which shows the close destroys the
        // window rather than hiding it.
        QPointer<FormViewFullPhoto> watch(&v);
        way.close(v);
        EXPECT_EQ(host->Loaded(), nullptr);
        EXPECT_EQ(focusCalls, ++expectedFocus);
        // The place is stored in twips at 15 per pixel: a 500-pixel width becomes 7500.
        EXPECT_EQ(session().settings.ViewLeft, left * 15);
        EXPECT_EQ(session().settings.ViewTop, top * 15);
        EXPECT_EQ(session().settings.ViewWidth, 500 * 15);
        EXPECT_EQ(session().settings.ViewHeight, 400 * 15);
        settle();
        EXPECT_TRUE(watch.isNull());
        EXPECT_FALSE(host->IsShownWithPicture());
    }
}

TEST_F(ViewerTest, UnloadOfANeverShownViewerKeepsThePlaceItWasGiven)
{
    // As the configuration reader gives the hidden viewer its saved place.
    viewer().SetTopTwips(1500);
    viewer().SetLeftTwips(3000);
    viewer().SetHeightTwips(4500);
    viewer().SetWidthTwips(6000);
    host->Unload();
    EXPECT_EQ(host->Loaded(), nullptr);
    EXPECT_EQ(session().settings.ViewTop, 1500);
    EXPECT_EQ(session().settings.ViewLeft, 3000);
    EXPECT_EQ(session().settings.ViewHeight, 4500);
    EXPECT_EQ(session().settings.ViewWidth, 6000);
    EXPECT_EQ(focusCalls, 1);
    // With nothing loaded the second Unload neither writes the place nor calls focus again.
    host->Unload();  // nothing left to unload
    EXPECT_EQ(focusCalls, 1);
}

TEST_F(ViewerTest, UnloadOfAViewerNeverShownNorPlacedKeepsTheSavedPlace)
{
    // The configuration is read into the settings after the viewer was
    // created at start-up; a run that never opens it keeps what was read.
    session().settings.ViewTop = 1200;
    session().settings.ViewLeft = 900;
    session().settings.ViewHeight = 5000;
    session().settings.ViewWidth = 7000;
    host->Unload();
    EXPECT_EQ(session().settings.ViewTop, 1200);
    EXPECT_EQ(session().settings.ViewLeft, 900);
    EXPECT_EQ(session().settings.ViewHeight, 5000);
    EXPECT_EQ(session().settings.ViewWidth, 7000);
    EXPECT_EQ(focusCalls, 1);
}

TEST_F(ViewerTest, GarbledSizesNeverMakeAWindowBiggerThanTheScreen)
{
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    viewer().resize(300, 200);
    // An absurd width is clamped to the screen's available width and a negative height is ignored,
    // so the height stays 200.
    viewer().SetWidthTwips(1e12);
    viewer().SetHeightTwips(-500);
    EXPECT_EQ(viewer().size(), QSize(screen.width(), 200));
}

// ---- the openers ----

class OpenerTest : public ViewerTest {
protected:
    OpenerTest()
    {
        // Every opener case works on W1AW in country K, named United States.
        session().lookup.CurrentCall = "W1AW";
        session().lookup.TextHiddenCallsign = "W1AW";
        session().lookup.CountryCode = "K";
        session().lookup.CountryName = "United States";
    }

    std::vector<std::string> logLines() const { return test.log.Lines(); }

    static QSize screenSize() { return QGuiApplication::primaryScreen()->availableGeometry().size(); }
};

TEST_F(OpenerTest, CaptionsAndFitWithNoSavedPlace)
{
    // The plain file is the photo and the one ending in "-" is the large photo/QSL card.
    writeJpeg("W/W1AW.jpg", 200, 150);
    writeJpeg("W/W1AW-.jpg", 260, 180);
    writeMap("K", 240, 120);
    struct Case {
        const char* name;
        void (*open)(wexonda::Session&, PhotoViewerHost&);
        const char* caption;
        QSize picture;
        int marginY;
    };
    // Each opener's caption, its picture, and the extra height the window gets around it; the
    // width always gets 50 more.
    const Case cases[] = {
        {"Large Photo", wexonda::ButtonViewFullPhoto_Click, "View large photo/QSL card - W1AW", {260, 180}, 50},
        {"Photo", wexonda::Photo_Click, "View photo - W1AW", {200, 150}, 60},
        {"Map", wexonda::Map_Click, "View Map - United States", {240, 120}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewer().move(40, 30);
        const QPoint place = viewer().pos();
        c.open(session(), *host);
        settle();
        FormViewFullPhoto& v = viewer();
        EXPECT_TRUE(v.isVisible());
        EXPECT_EQ(v.Caption(), c.caption);
        EXPECT_EQ(v.PictureSize(), c.picture);
        EXPECT_TRUE(shown(v.Photo()));
        EXPECT_EQ(v.pos(), place);
        // The window is sized to the picture plus margins: a 200 × 150 photo gives 250 × 210
        // pixels, 3750 × 3150 twips.
        EXPECT_EQ(v.WidthTwips(), (c.picture.width() + 50) * 15);
        EXPECT_EQ(v.HeightTwips(), (c.picture.height() + c.marginY) * 15);
        EXPECT_TRUE(host->IsShownWithPicture());
        host->Unload();
        // Cleared so the next opener has no saved place to apply.
        session().settings = wexonda::Settings{};  // no saved place for the next one
    }
}

TEST_F(OpenerTest, ClosingAndOpeningAgainBringsTheViewerBackWhereItWas)
{
    writeJpeg("W/W1AW.jpg", 200, 150);
    wexonda::Photo_Click(session(), *host);
    viewer().move(150, 110);
    viewer().resize(420, 330);
    settle();
    const QPoint place = viewer().pos();
    viewer().MenuExit().trigger();
    settle();
    ASSERT_EQ(host->Loaded(), nullptr);

    // The map opener without a map applies the place and fits nothing: the
    // viewer comes back exactly as it was closed (and stays hidden).
    session().lookup.CountryCode = "ZZ";
    wexonda::Map_Click(session(), *host);
    ASSERT_NE(host->Loaded(), nullptr);
    EXPECT_FALSE(viewer().isVisible());
    EXPECT_EQ(viewer().pos(), place);
    EXPECT_EQ(viewer().size(), QSize(420, 330));

    // A photo comes back at the same place, sized to its picture.
    wexonda::Photo_Click(session(), *host);
    settle();
    EXPECT_TRUE(viewer().isVisible());
    EXPECT_EQ(viewer().pos(), place);
    // 200 + 50 by 150 + 60, at the place it was closed at.
    EXPECT_EQ(viewer().size(), QSize(250, 210));
}

TEST_F(OpenerTest, PictureLargerThanTheScreenGivesExactlyTheScreenSize)
{
    const QSize screen = screenSize();
    // Large Photo's margins are 50 both ways.
    const struct {
        QSize picture;
        QSize window;
    } cases[] = {
        {screen - QSize(50, 50), screen},
        {screen - QSize(51, 30), QSize(screen.width() - 1, screen.height())},
        {screen - QSize(20, 51), QSize(screen.width(), screen.height() - 1)},
        {screen + QSize(10, 10), screen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.picture.width()) + "x" + std::to_string(c.picture.height()));
        writeJpeg("W/W1AW-.jpg", c.picture.width(), c.picture.height());
        wexonda::ButtonViewFullPhoto_Click(session(), *host);
        settle();
        EXPECT_EQ(viewer().WidthTwips(), c.window.width() * 15);
        EXPECT_EQ(viewer().HeightTwips(), c.window.height() * 15);
    }
    // The bars take over for the last, larger than the screen both ways.
    EXPECT_TRUE(shown(viewer().HBar()));
    EXPECT_TRUE(shown(viewer().VBar()));
}

TEST_F(OpenerTest, PhotoFallsBackToTheSecondPictureOnly)
{
    // Only the "-" file exists, so Photo falls back to it under the plain photo caption.
    writeJpeg("W/W1AW-.jpg", 120, 90);
    wexonda::Photo_Click(session(), *host);
    EXPECT_EQ(viewer().PictureSize(), QSize(120, 90));
    EXPECT_EQ(viewer().Caption(), "View photo - W1AW");

    // Once the plain file exists it wins over the "-" file.
    writeJpeg("W/W1AW.jpg", 100, 70);
    wexonda::Photo_Click(session(), *host);
    EXPECT_EQ(viewer().PictureSize(), QSize(100, 70));
}

TEST_F(OpenerTest, LargePhotoUsesTheShownRecordsCallsignAndTheUpperCaseEnding)
{
    // Photos sit in a folder named by the callsign's last character (W for W1AW, 1 for K2AB1); the
    // ".JPG" ending is upper case here.
    writeJpeg("1/K2AB1-.JPG", 150, 100);
    session().lookup.TextHiddenCallsign = "K2AB1";
    session().lookup.CurrentCall = "N0XYZ";
    // Large Photo takes the callsign from TextHiddenCallsign and copies it into CurrentCall.
    wexonda::ButtonViewFullPhoto_Click(session(), *host);
    EXPECT_EQ(session().lookup.CurrentCall, "K2AB1");
    EXPECT_EQ(viewer().Caption(), "View large photo/QSL card - K2AB1");
    EXPECT_EQ(viewer().PictureSize(), QSize(150, 100));
}

TEST_F(OpenerTest, MissingMapSaysSoOnlyInAnOpenViewer)
{
    session().lookup.CountryCode = "ZZ";
    session().lookup.CurrentCall = "ZZ9ZZ";
    // Closed: it stays closed.
    host->Unload();
    // While unloaded, the missing map loads the viewer hidden, with the caption built from
    // CurrentCall.
    wexonda::Map_Click(session(), *host);
    EXPECT_FALSE(viewer().isVisible());
    EXPECT_EQ(viewer().Caption(), "No map found ZZ9ZZ");

    // Open with a photo: the caption changes over an empty area.
    writeJpeg("W/W1AW.jpg", 200, 150);
    session().lookup.CurrentCall = "W1AW";
    wexonda::Photo_Click(session(), *host);
    // In an open viewer the caption changes and the photo is hidden, leaving an empty area.
    wexonda::Map_Click(session(), *host);
    EXPECT_TRUE(viewer().isVisible());
    EXPECT_EQ(viewer().Caption(), "No map found W1AW");
    EXPECT_FALSE(shown(viewer().Photo()));

    // The other openers still show their pictures.
    wexonda::Photo_Click(session(), *host);
    EXPECT_TRUE(shown(viewer().Photo()));
    writeJpeg("W/W1AW-.jpg", 230, 170);
    // After a missing map, Large Photo still brings its picture back into view.
    wexonda::Map_Click(session(), *host);
    wexonda::ButtonViewFullPhoto_Click(session(), *host);
    EXPECT_TRUE(shown(viewer().Photo()));
    EXPECT_EQ(viewer().PictureSize(), QSize(230, 170));
}

TEST_F(OpenerTest, UnreadableMapKeepsThePreviousPictureAndGoesOn)
{
    writeJpeg("W/W1AW.jpg", 200, 150);
    wexonda::Photo_Click(session(), *host);
    // A file that exists but is not a GIF: the caption still changes while the old picture stays,
    // and a log line names the path.
    WriteFile(ham0() / "maps" / "K.gif", "not a picture");
    wexonda::Map_Click(session(), *host);
    EXPECT_TRUE(viewer().isVisible());
    EXPECT_EQ(viewer().Caption(), "View Map - United States");
    EXPECT_EQ(viewer().PictureSize(), QSize(200, 150));
    ASSERT_FALSE(logLines().empty());
    EXPECT_EQ(logLines().back(), "Picture not loaded: D:\\ham0\\maps\\K.gif");
}

TEST_F(OpenerTest, PictureThatCannotBeLoadedChangesNothing)
{
    // Gone (the medium removed), not a picture, or a callsign that would
    // leave the photos folder: the viewer is neither changed nor shown.
    WriteFile(ham0() / "photos" / "X" / "BADPIX.jpg", "garbage");
    writeJpeg("W/W1AW.jpg", 200, 150);
    writeJpeg("W1AW.jpg", 200, 150);
    const std::vector<std::string> calls = {
        "NOPIX", "BADPIX", "../W/W1AW", "W/W1AW", "W\\W1AW", std::string("W1AW\0", 5), "",
    };
    for (const std::string& call : calls) {
        SCOPED_TRACE(call);
        session().lookup.CurrentCall = call;
        session().lookup.TextHiddenCallsign = call;
        const std::size_t lines = logLines().size();
        wexonda::Photo_Click(session(), *host);
        wexonda::ButtonViewFullPhoto_Click(session(), *host);
        EXPECT_FALSE(viewer().isVisible());
        EXPECT_FALSE(viewer().HasPicture());
        EXPECT_EQ(viewer().Caption(), "View Full Photo");
        // Each of the two openers adds one log line per callsign, even when nothing is shown.
        EXPECT_EQ(logLines().size(), lines + 2);
    }
    // A country code with ".." that would reach an existing map still loads nothing.
    session().lookup.CountryCode = "../maps/K";
    writeMap("K", 30, 20);
    wexonda::Map_Click(session(), *host);
    EXPECT_FALSE(viewer().HasPicture());
}

TEST_F(OpenerTest, MapFollowUpActsOnlyWhileTheViewerShowsAPicture)
{
    writeMap("K", 240, 120);
    writeJpeg("W/W1AW.jpg", 200, 150);

    // Before any opener has shown the viewer, the follow-up does nothing.
    wexonda::MapViewerFollowUp(session(), *host);  // hidden since start-up
    EXPECT_FALSE(viewer().isVisible());
    EXPECT_EQ(viewer().Caption(), "View Full Photo");

    wexonda::Photo_Click(session(), *host);
    wexonda::MapViewerFollowUp(session(), *host);
    EXPECT_EQ(viewer().Caption(), "View Map - United States");
    EXPECT_EQ(viewer().PictureSize(), QSize(240, 120));

    // A country without a map leaves the picture held, so the next map
    // still follows.
    session().lookup.CountryCode = "ZZ";
    // A missing map changes only the caption and keeps the picture held, so the follow-up for K
    // shows its map again.
    wexonda::MapViewerFollowUp(session(), *host);
    EXPECT_EQ(viewer().Caption(), "No map found W1AW");
    session().lookup.CountryCode = "K";
    wexonda::MapViewerFollowUp(session(), *host);
    EXPECT_EQ(viewer().Caption(), "View Map - United States");

    viewer().close();
    settle();
    // After a close the follow-up does not load a new viewer.
    wexonda::MapViewerFollowUp(session(), *host);
    EXPECT_EQ(host->Loaded(), nullptr);
}

}  // namespace
