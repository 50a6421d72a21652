// The world map window and the map options window, offscreen: the load's
// edge cases, the mouse, the read-out, the boxes, hiding, the preview, the
// option buttons and the close that saves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/qt/qt_printer_port.h"
#include "tests/support/qt_application.h"
#include "tests/support/recording_printer.h"
#include "tests/support/temp_dir.h"
#include "wexonda/state/session.h"
#include "wexonda/worldmap/map_view.h"
#include "wexonda/worldmap/ui/map_canvas.h"
#include "wexonda/worldmap/ui/map_form.h"
#include "wexonda/worldmap/ui/map_options.h"
#include "wexonda/worldmap/ui/map_pictures.h"
#include "wexonda/worldmap/ui/map_print.h"
#include "wexonda/worldmap/ui/press_label.h"
#include "wexonda/worldmap/ui/qt_map_surface.h"
#include "wexonda/worldmap/world_map.h"

namespace wexonda {
namespace {

// The screen size is in the units the option files use. The options test below turns MAPLEFT=3000
// and MAPTOP=1500 into (200, 100), so 15 units make a pixel with this size.
constexpr MapScreenSize kScreen{19200, 14400};

// Counts the requests to show the configuration window, without showing any window.
class RecordingWindows : public MainWindowAccess {
public:
    void ShowConfiguration() override { ++configurationShown; }
    int configurationShown = 0;
};

// Counts focus requests for the main call input.
class FocusView : public MainView {
public:
    void FocusCallInput() override { ++focused; }
    int focused = 0;
};

// Creates the missing directories, and writes in binary mode so "\r\n" reaches the file unchanged.
void writeFile(const std::filesystem::path& file, std::string_view bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class MapFormTest : public ::testing::Test {
protected:
    // The fixture wires a session with white pictures. loadWindow is how EnsureLoaded gets its
    // window: the lambda builds the MapForm into form, which is why the tests can assert form
    // right after EnsureLoaded.
    MapFormTest()
    {
        testing_support::QtTestApplication();
        pictures.SetPicture(MapPicture::Base, blank(kBasePictureWidth, kBasePictureHeight));
        pictures.SetPicture(MapPicture::Full, blank(kFullPictureWidth, kFullPictureHeight));
        Session& s = session();
        // Capitals are read from drive C, which is where capitals() writes.
        s.lookup.DatabaseDrive = "C:";
        s.worldMap = &map;
        s.main.windows = &windows;
        s.main.view = &view;
        s.map.loadWindow = [this]() {
            form = std::make_unique<MapForm>(session(), surface, kScreen, MapForm::Commands{});
        };
    }
    // The form goes first. The callback, which captures this, is then dropped, so the session
    // keeps no way back into this fixture.
    ~MapFormTest() override
    {
        form.reset();
        session().map.loadWindow = nullptr;
    }

    static QImage blank(int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }
    Session& session() { return *ts.session; }
    std::filesystem::path capitals() { return ts.Drive('C') / "ham0" / "countrys.nam"; }
    // This converts to map units as lat2y and lon2x do (lon + 180, lat + 90), lets the surface
    // scale them to pixels, and rounds to a whole pixel.
    QPoint pixelOf(double lat, double lon) { return surface.ToPixels(lon + 180, lat + 90).toPoint(); }
    // A button-less move is sent straight to the map widget, with its global position derived from
    // the widget position.
    void move(QPoint at)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), form->Map().mapToGlobal(QPointF(at)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&form->Map(), &event);
    }

    // Members are built in declaration order. map's initializer calls session() and uses surface,
    // and surface uses pictures, so ts, pictures and surface must stay declared above map.
    testing_support::TestSession ts;
    RecordingWindows windows;
    FocusView view;
    MapPictures pictures{QString(), QString()};
    QtMapSurface surface{pictures};
    WorldMap map{session(), surface};
    std::unique_ptr<MapForm> form;
};

TEST_F(MapFormTest, WithoutCapitalsListNoItemAndTheLogLine)
{
    // Loading builds the window but leaves it hidden.
    map.EnsureLoaded();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Wexonda World Map"));
    EXPECT_EQ(form->ComboCountry().count(), 0);
    const auto lines = ts.log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("Could not find C:\\ham0\\countrys.nam"), std::string::npos) << lines.back();
    // Without a capitals file the view stays at the whole world.
    EXPECT_EQ(session().map.view, WholeWorldView());
}

TEST_F(MapFormTest, EmptyCapitalsListOnlyTheBlankItem)
{
    // An empty file still gives one blank item and still logs "Could not find".
    writeFile(capitals(), "");
    map.EnsureLoaded();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->ComboCountry().count(), 1);
    EXPECT_NE(ts.log.Lines().back().find("Could not find"), std::string::npos);
}

TEST_F(MapFormTest, ChoosingCapitalsAndTheBlankItem)
{
    // The second line has no comma, yet it still makes an item: blank, Paris and Broken give
    // three.
    writeFile(capitals(), "Paris (48.86,2.35)\r\nBroken (no comma)\r\n");
    map.EnsureLoaded();
    QCoreApplication::processEvents();
    ASSERT_EQ(form->ComboCountry().count(), 3);
    // Emitting activated stands in for a user choice. Only that signal moves the labels.
    emit form->ComboCountry().activated(1);
    EXPECT_EQ(session().map.LabelCall, "Paris  (capital city)");
    EXPECT_EQ(session().map.LabelLat, "48.86");
    emit form->ComboCountry().activated(2);  // no comma: nothing
    emit form->ComboCountry().activated(0);  // blank: nothing
    EXPECT_EQ(session().map.LabelCall, "Paris  (capital city)");
    // A programmatic selection does nothing.
    form->ComboCountry().setCurrentIndex(1);
    EXPECT_EQ(session().map.LabelCall, "Paris  (capital city)");
}

TEST_F(MapFormTest, LeftClickWithoutHomeShowsTheMessageThenTheClickedPoint)
{
    map.EnsureLoaded();
    // With no home position, a left click shows the prompt once, opens the configuration window
    // once, and still reports the clicked point.
    QTest::mouseClick(&form->Map(), Qt::LeftButton, {}, pixelOf(10, 20));
    ASSERT_EQ(ts.prompts.shown.size(), 1u);
    EXPECT_EQ(ts.prompts.shown[0].text,
              "Unknown home lat/long.  You must enter your callsign in the Configuration window to see heading and "
              "distance on this map.");
    EXPECT_EQ(windows.configurationShown, 1);
    EXPECT_EQ(session().map.LabelCall, "(clicked location)");
}

TEST_F(MapFormTest, RightClickZoomsBelowTheButtonsLimit)
{
    map.EnsureLoaded();
    MapState& m = session().map;
    while (m.view.LonSpan > 5.625) ZoomIn(m);
    std::string lat = "currentlat", lon, label;
    map.UpdateMap(lat, lon, label);
    EXPECT_FALSE(m.buttons.CommandZoomPlus);
    const double before = m.view.LonSpan;
    QTest::mouseClick(&form->Map(), Qt::RightButton, {}, QPoint(400, 200));
    EXPECT_DOUBLE_EQ(m.view.LonSpan, before / 2);
    // The form's label shows the model's text.
    EXPECT_EQ(form->LabelZoomPercent().text().toStdString(), m.LabelZoomPercent);
}

TEST_F(MapFormTest, CursorReadoutAndItsEmptyingOutsideTheMap)
{
    map.EnsureLoaded();
    form->show();
    move(pixelOf(38.5, -77.25));
    const std::string text = form->LabelLatLong().text().toStdString();
    EXPECT_EQ(text.rfind("Current cursor position: ", 0), 0u) << text;
    // 38.5 N, 77.25 W is grid square FM18: 102.75 / 20 gives F, 128.5 / 10 gives M, 2.75 / 2 gives
    // 1, and 8.5 gives 8.
    EXPECT_NE(text.find("  Grid: FM18"), std::string::npos) << text;
    // With CheckDisplayDMS set, the same point reads differently, and leaving the widget empties
    // the text.
    session().settings.CheckDisplayDMS = 1;
    move(pixelOf(38.5, -77.25));
    EXPECT_NE(form->LabelLatLong().text(), QString::fromStdString(text));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&form->Map(), &leave);
    EXPECT_TRUE(form->LabelLatLong().text().isEmpty());
}

TEST_F(MapFormTest, BlankEnterOnlyConsumesTheKey)
{
    map.EnsureLoaded();
    form->show();
    session().lookup.CurrentCall = "K1ABC";
    // An input of only blanks adds no item, keeps its text, and clears both call fields.
    form->CallInput().setEditText(QStringLiteral("   "));
    QTest::keyClick(form->CallInput().lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form->CallInput().count(), 0);
    EXPECT_EQ(form->CallInput().currentText(), QStringLiteral("   "));
    EXPECT_TRUE(session().lookup.CurrentCall.empty());
    EXPECT_TRUE(session().lookup.TextHiddenCallsign.empty());
}

TEST_F(MapFormTest, ExitHidesAndFocusesTheMainCallsign)
{
    map.EnsureLoaded();
    // Only the Exit label hands focus to the main call input. The window's close and the Exit menu
    // item just hide, so focused stays at 1.
    form->Toggle();
    EXPECT_TRUE(form->isVisible());
    QTest::mouseClick(&form->LabelExit(), Qt::LeftButton);
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(view.focused, 1);
    form->Toggle();
    form->close();  // the title bar's close only hides
    EXPECT_TRUE(form->isHidden());
    form->Toggle();
    form->MenuExit().trigger();
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(view.focused, 1);
}

TEST_F(MapFormTest, PrintWithoutPrinterKeepsTheClampAndShowsTheMessage)
{
    map.EnsureLoaded();
    // The width is clamped to " 7.5" before the print fails, and the clamped text stays in the
    // options.
    session().map.options.TextMapWidth = "9";
    PrintWorldMap(session(), surface);
    EXPECT_EQ(session().map.options.TextMapWidth, " 7.5");
    ASSERT_EQ(ts.prompts.shown.size(), 1u);
    EXPECT_EQ(ts.prompts.shown[0].text, "The map could not be printed.");
}

TEST_F(MapFormTest, PrintGeometryOnTheRecordingPrinter)
{
    map.EnsureLoaded();
    // Portrait, printable 8 x 10.5: "9" clamps to 7.5 x 3.75 at ((8 - 7.5) / 2, (10.5 - 3.75) / 2)
    // = (0.25, 3.375). "0" and "" become 5 x 2.5 at (1.5, 4) and keep their text. Landscape is
    // 10.5 x 8: "12" clamps to 10 x 5 at (0.25, 1.5).
    testing_support::RecordingPrinter printer;  // 8 x 10.5 inches printable
    session().printer = &printer;
    struct Case {
        bool landscape;
        const char* text;
        const char* after;
        double left, top, width, height;
    };
    for (const Case& c : {Case{false, "9", " 7.5", 0.25, 3.375, 7.5, 3.75}, Case{false, "0", "0", 1.5, 4, 5, 2.5},
                          Case{false, "", "", 1.5, 4, 5, 2.5}, Case{true, "12", " 10", 0.25, 1.5, 10, 5}}) {
        SCOPED_TRACE(c.text);
        printer.placed.clear();
        session().map.options.OptionLandscape = c.landscape;
        session().map.options.OptionPortrait = !c.landscape;
        session().map.options.TextMapWidth = c.text;
        PrintWorldMap(session(), surface);
        EXPECT_EQ(session().map.options.TextMapWidth, c.after);
        ASSERT_EQ(printer.placed.size(), 1u);
        const auto& p = printer.placed[0];
        EXPECT_DOUBLE_EQ(p.left, c.left);
        EXPECT_DOUBLE_EQ(p.top, c.top);
        EXPECT_DOUBLE_EQ(p.width, c.width);
        EXPECT_DOUBLE_EQ(p.height, c.height);
        EXPECT_EQ(p.landscape, c.landscape);
        // Bytes 1 to 3 of a PNG file are "PNG", so the printer was handed a PNG picture.
        EXPECT_EQ(p.png.substr(1, 3), "PNG");
    }
    EXPECT_TRUE(ts.prompts.shown.empty());
    EXPECT_TRUE(printer.jobs.empty());
    // When the printer refuses, the same message is shown as when there is no printer.
    printer.answer = false;
    PrintWorldMap(session(), surface);
    ASSERT_EQ(ts.prompts.shown.size(), 1u);
    EXPECT_EQ(ts.prompts.shown[0].text, "The map could not be printed.");
    session().printer = nullptr;
}

// Reads the command's whole standard output. The exit status is ignored, and a failed popen gives
// an empty string.
std::string commandOutput(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// This needs pdfinfo, pdfimages and pdftoppm on the PATH. Without them the outputs are empty and
// the expectations fail.
TEST_F(MapFormTest, PrintThroughThePdfPort)
{
    QImage red(kBasePictureWidth, kBasePictureHeight, QImage::Format_RGB32);
    red.fill(QColor(0xFF, 0, 0));
    pictures.SetPicture(MapPicture::Base, red);
    map.EnsureLoaded();
    platform::QtPrinterPort printer(platform::QtPrinterPort::PdfMode{ts.Work(), "map", 0.25, "PDF"});
    session().printer = &printer;
    session().map.options.OptionLandscape = true;
    session().map.options.OptionPortrait = false;
    session().map.options.TextMapWidth = "12";
    PrintWorldMap(session(), surface);
    session().printer = nullptr;
    EXPECT_TRUE(ts.prompts.shown.empty());
    EXPECT_FALSE(printer.JobOpen());
    ASSERT_EQ(printer.PdfFiles().size(), 1u);
    const std::string pdf = printer.PdfFiles()[0].string();

    const std::string info = commandOutput("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("792 x 612 pts"), std::string::npos) << info;  // Letter landscape
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    const std::string images = commandOutput("pdfimages -list '" + pdf + "'");
    // The map goes into the PDF as one 800 by 400 image.
    EXPECT_NE(images.find(" 800   400 "), std::string::npos) << images;

    // 10 x 5 inches centred on the 10.5 x 8 printable area: from (0.5, 1.75)
    // to (10.5, 6.75) inches on the page; at 20 dots per inch.
    const std::string png = (ts.Work() / "render").string();
    // At 20 dots per inch, the 11 x 8.5 page is 220 x 170 pixels, and the red area spans x 10..210
    // and y 35..135. The checks fall two pixels inside each corner, at the centre, and two pixels
    // outside each side.
    commandOutput("pdftoppm -r 20 -png -singlefile '" + pdf + "' '" + png + "'");
    const QImage page(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.size(), QSize(220, 170));
    auto isRed = [&page](int x, int y) {
        const QColor c = page.pixelColor(x, y);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    EXPECT_TRUE(isRed(12, 37));
    EXPECT_TRUE(isRed(208, 133));
    EXPECT_TRUE(isRed(110, 85));
    EXPECT_FALSE(isRed(8, 85));
    EXPECT_FALSE(isRed(212, 85));
    EXPECT_FALSE(isRed(110, 33));
    EXPECT_FALSE(isRed(110, 137));
}

TEST_F(MapFormTest, OptionsPreviewOptionButtonsAndClose)
{
    // The preview and the saving below both use this file and screen.
    MapOptions::Setup setup;
    setup.file = ts.Work() / "mapoptions.cfg";
    setup.screen = []() { return kScreen; };
    MapOptions options(session(), setup);
    EXPECT_EQ(options.windowTitle(), QStringLiteral("Map Options"));
    options.RefreshMap();
    const QImage& preview = options.Preview();
    ASSERT_EQ(preview.size(), QSize(160, 80));
    // This maps preview coordinates 1..100 onto the 160 by 80 image. For example, (50, 25) gives
    // (49 * 160 / 99, 24 * 80 / 99), truncated to (79, 19).
    auto at = [&preview](double x, double y) {
        return preview.pixelColor(static_cast<int>((x - 1) * 160 / 99), static_cast<int>((y - 1) * 80 / 99));
    };
    EXPECT_EQ(at(30, 25), QColor(Qt::white));                 // the home dot's white centre
    EXPECT_EQ(at(50, 25), QColor(0xFF, 0, 0));                // destination
    EXPECT_EQ(at(40, 25), QColor(0, 0xC0, 0));                // short path
    EXPECT_EQ(at(10, 25), QColor(0xFF, 0, 0));                // long path
    EXPECT_EQ(at(31.3, 25).blue(), 0xC0) << "home dot ring";  // home colour C00000 is blue

    options.TextMapWidth().setText(QStringLiteral("7.5"));
    QTest::keyClick(&options.TextMapWidth(), Qt::Key_End);  // the model follows edits only
    // setText does not reach the model, so the model is set by hand to match.
    session().map.options.TextMapWidth = "7.5";
    options.OptionLandscape().click();
    EXPECT_TRUE(session().map.options.OptionLandscape);
    EXPECT_FALSE(options.OptionPortrait().isChecked());
    options.OptionPortrait().click();
    // Switching back to portrait rewrites the width box to " 7".
    EXPECT_EQ(options.TextMapWidth().text(), QStringLiteral(" 7"));
    EXPECT_FALSE(options.OptionLandscape().isChecked());

    options.show();
    // The Close label hides the window and writes setup.file.
    QTest::mouseClick(&options.LabelClose(), Qt::LeftButton);
    EXPECT_TRUE(options.isHidden());
    ASSERT_TRUE(std::filesystem::exists(setup.file));
}

TEST_F(MapFormTest, OptionsLoadWithAPlaceLoadsTheMapWindowThere)
{
    // MAPLEFT=3000 and MAPTOP=1500 come out as the window's position (200, 100). The long path
    // value " 1", with its leading blank, checks the box.
    writeFile(ts.Work() / "mapoptions.cfg", "MAPTOP=1500\r\nMAPLEFT=3000\r\nMAPDISPLAYLONGPATH= 1\r\n");
    MapOptions::Setup setup;
    setup.file = ts.Work() / "mapoptions.cfg";
    setup.screen = []() { return kScreen; };
    // Loading the configuration calls loadMap, which builds the map window through the fixture's
    // callback.
    setup.loadMap = [this]() { map.EnsureLoaded(); };
    MapOptions options(session(), setup);
    options.LoadConfiguration();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->pos(), QPoint(200, 100));
    EXPECT_TRUE(options.CheckDisplayLongPath().isChecked());
}

}  // namespace
}  // namespace wexonda
