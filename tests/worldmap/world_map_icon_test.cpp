// The main window's small world map shows the map's destination dot, the
// last one only.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <cstdlib>

#include "tests/support/qt_application.h"
#include "tests/support/recording_printer.h"
#include "tests/support/temp_dir.h"
#include "wexonda/mainwindow/ui/mainscrn.h"

namespace {

// Counts the pixels that are clearly the given colour.
int pixelsOf(const QImage& image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 16 && std::abs(c.green() - colour.green()) < 16 &&
                std::abs(c.blue() - colour.blue()) < 16)
                ++n;
        }
    }
    return n;
}

TEST(WorldMapIconTest, ShowsTheLastDestinationDot)
{
    testing_support::QtTestApplication();
    testing_support::TestSession ts;
    testing_support::RecordingPrinter printer;
    wexonda::Mainscrn window(*ts.session, printer);
    QWidget* icon = window.findChild<QWidget*>("WorldMapIcon");
    ASSERT_NE(icon, nullptr);
    const QColor magenta(255, 0, 255);  // 0x00FF00FF, on no map picture
    EXPECT_EQ(pixelsOf(icon->grab().toImage(), magenta), 0);

    ts.session->main.view->SetWorldMapIconDot(-77, 38.9, 0xFF00FF);
    const QImage west = icon->grab().toImage();
    EXPECT_GT(pixelsOf(west, magenta), 4);
    // In the western half, north of the middle.
    const int x = static_cast<int>((-77.0 + 180) / 360 * west.width());
    const int y = static_cast<int>((90 - 38.9) / 180 * west.height());
    EXPECT_EQ(west.pixelColor(x, y), magenta);

    ts.session->main.view->SetWorldMapIconDot(100, -30, 0xFF00FF);
    const QImage east = icon->grab().toImage();
    EXPECT_NE(east.pixelColor(x, y), magenta);  // the old dot is gone
    const int eastX = static_cast<int>(280.0 / 360 * east.width());
    const int eastY = static_cast<int>(120.0 / 180 * east.height());
    EXPECT_EQ(east.pixelColor(eastX, eastY), magenta);
}

}  // namespace
