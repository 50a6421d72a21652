// The Qt map surface and its widget: the picture crop, round dots, clipped
// lines, text boxes, the mouse in map units, pictures decoded once.
#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/map_view_of.h"
#include "tests/support/qt_application.h"
#include "tests/support/temp_dir.h"
#include "wexonda/worldmap/map_redraw.h"
#include "wexonda/worldmap/ui/map_canvas.h"
#include "wexonda/worldmap/ui/map_pictures.h"
#include "wexonda/worldmap/ui/qt_map_surface.h"

namespace wexonda {
namespace {

// A picture whose every pixel tells its column and row: red the column's
// low byte, green the row's low byte, blue the high bits of both.
QImage codedPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int r = 0; r < height; ++r) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(r));
        // Columns above 255 keep their high bits in blue's upper four bits and rows keep theirs in
        // the lower four, so sizes up to 4095 decode exactly. For example, column 300 and row 270
        // give red 44, green 14 and blue 17.
        for (int c = 0; c < width; ++c) line[c] = qRgb(c & 0xFF, r & 0xFF, ((c >> 8) << 4) | (r >> 8));
    }
    return image;
}

// Undoes the packing in codedPicture. For example, red 44 with blue 17 gives 44 | (1 << 8) = 300.
int columnOf(QRgb p) { return qRed(p) | ((qBlue(p) >> 4) << 8); }
int rowOf(QRgb p) { return qGreen(p) | ((qBlue(p) & 0x0F) << 8); }

using testing_support::MapViewOf;

// Replaces both map pictures with coded ones, so any pixel the surface draws can be traced back to
// the picture column and row it came from.
class QtMapSurfaceTest : public ::testing::Test {
protected:
    QtMapSurfaceTest()
    {
        // Makes sure a Qt application exists before any QImage or widget is made.
        testing_support::QtTestApplication();
        pictures.SetPicture(MapPicture::Base, codedPicture(kBasePictureWidth, kBasePictureHeight));
        pictures.SetPicture(MapPicture::Full, codedPicture(kFullPictureWidth, kFullPictureHeight));
    }

    // Reads the drawn pixel that contains a map point, flooring the pixel coordinates rather than
    // rounding them.
    QRgb at(double x, double y)
    {
        const QPointF p = surface.ToPixels(x, y);
        return surface.Image().pixel(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
    }

    // Declared before surface, so it is built first. The surface is given these pictures when it
    // is constructed.
    MapPictures pictures{QString(), QString()};
    QtMapSurface surface{pictures};
};

TEST_F(QtMapSurfaceTest, CropsThePlannedPartOfThePicture)
{
    // Runs from the whole world down to a span of 5.625 degrees, the last view ending at longitude
    // 180.
    for (const MapView& view : {MapViewOf(-180, 90, 360), MapViewOf(-90, 45, 90), MapViewOf(-101.25, 39.375, 11.25),
                                MapViewOf(174.375, -84.375, 5.625)}) {
        SCOPED_TRACE(view.LonSpan);
        const RedrawPlan plan = PlanRedraw(view);
        surface.Clear();
        surface.DrawPicture(plan.picture, plan.sourceX, plan.sourceY, plan.sourceWidth, plan.sourceHeight);
        const QImage& image = surface.Image();
        // The odd strides sample a sparse grid spread over the whole image instead of every pixel.
        for (int py = 0; py < QtMapSurface::kHeight; py += 37) {
            for (int px = 0; px < QtMapSurface::kWidth; px += 41) {
                // The source column under the centre of pixel px. For example, if sourceWidth were
                // twice kWidth, pixel 0 would map to sourceX + 0.5 * 2 = sourceX + 1.
                const double column = plan.sourceX + (px + 0.5) * plan.sourceWidth / QtMapSurface::kWidth;
                const double row = plan.sourceY + (py + 0.5) * plan.sourceHeight / QtMapSurface::kHeight;
                const QRgb p = image.pixel(px, py);
                // A tolerance just over one column allows the scaler to pick a neighbouring source
                // pixel.
                ASSERT_NEAR(columnOf(p), column, 1.01) << px << "," << py;
                ASSERT_NEAR(rowOf(p), row, 1.01) << px << "," << py;
            }
        }
    }
}

TEST_F(QtMapSurfaceTest, DotsAreRoundAndMoveThePen)
{
    surface.Clear();
    surface.SetScale(0, 180, 360, 0);  // 2.222 pixels a degree
    surface.SetLineWidth(6);
    // Colours are passed with red in the low byte, so 0x0000FF comes out as pure red and 0x00C000
    // as green.
    surface.Dot(180, 90, 0x0000FF);
    const QPointF centre = surface.ToPixels(180, 90);
    const QImage& image = surface.Image();
    // With a line width of 6 the dot has radius 3, so pixels one or two steps from the centre are
    // inside it.
    EXPECT_EQ(image.pixelColor(centre.toPoint()), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(centre.toPoint() + QPoint(1, 1)), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(centre.toPoint() + QPoint(-2, -1)), QColor(255, 0, 0));
    // The square's corner lies outside the circle.
    EXPECT_EQ(image.pixelColor(centre.toPoint() + QPoint(3, 3)), QColor(Qt::white));
    // The pen is at the dot: a line from it starts there.
    surface.SetLineWidth(2);
    // No MoveTo comes first: the line must start from the dot's centre, where Dot left the pen.
    surface.LineTo(180 + 90, 90, 0x00C000);
    // Longitude 225 lies midway between 180 and 270, so this pixel lies on the line.
    EXPECT_EQ(surface.Image().pixelColor(surface.ToPixels(225, 90).toPoint()), QColor(0, 0xC0, 0));
}

TEST_F(QtMapSurfaceTest, LinesAreClippedInDoublesAndNonsenseIsIgnored)
{
    surface.Clear();
    surface.SetScale(0, 180, 360, 0);
    surface.SetLineWidth(2);
    // Coordinates this large overflow any integer pixel type, so the line has to be clipped while
    // still in doubles.
    surface.MoveTo(-1e300, 90);
    surface.LineTo(1e300, 90, 0x000000);  // across the whole map
    // A NaN start makes this line and the next one meaningless. They must be skipped rather than
    // drawn from garbage.
    surface.MoveTo(std::numeric_limits<double>::quiet_NaN(), 10);
    surface.LineTo(100, 10, 0x0000FF);
    surface.LineTo(std::numeric_limits<double>::infinity(), 20, 0x0000FF);
    surface.Dot(std::numeric_limits<double>::max(), 0, 0x0000FF);
    surface.Text(-1e300, 1e300, "far away");
    // The box covers the whole map and is painted last, so this first block only checks that
    // nothing crashes.
    surface.Box(-1e300, 1e300, 1e300, -1e300, 0xFFFFFF, 0xFFFFFF);
    surface.Box(0, 0, std::numeric_limits<double>::quiet_NaN(), 1, 0x0000FF, 0x0000FF);
    surface.Refresh();
    // The huge box painted everything white last; nothing above may crash.
    // A line from far west to far east crosses the whole image.
    for (double far : {1e6, 1e300}) {
        surface.Clear();
        surface.SetScale(0, 180, 360, 0);
        surface.SetLineWidth(2);
        surface.MoveTo(-far, 90);
        surface.LineTo(far, 90, 0x000000);
        const QImage& image = surface.Image();
        const int y = static_cast<int>(surface.ToPixels(0, 90).y());
        // Every 50th column along the line's row must be black.
        for (int x = 0; x < QtMapSurface::kWidth; x += 50) EXPECT_EQ(image.pixelColor(x, y), QColor(Qt::black)) << x;
    }
}

TEST_F(QtMapSurfaceTest, TextExtentIsSignedAndTheBoxCoversTheText)
{
    surface.Clear();
    // The top latitude is larger than the bottom one, so map y runs against pixel y, and a text's
    // height in map units is negative.
    surface.SetScale(90, 135, 180, 90);  // y grows upward
    surface.SetFont({"Arial", 8, true});
    const MapTextExtent extent = surface.TextExtent("Heading: 49.4");
    EXPECT_GT(extent.width, 0);
    EXPECT_LT(extent.height, 0);
    const double x = 100, y = 120;
    surface.SetLineWidth(6);
    // The box runs from the text's anchor to the far corner of its extent, which is where Text
    // draws it.
    surface.Box(x, y, x + extent.width, y + extent.height, 0xFFFFFF, 0xFFFFFF);
    surface.SetTextColour(0x000000);
    surface.Text(x, y, "Heading: 49.4");
    const QImage& image = surface.Image();
    const QPointF a = surface.ToPixels(x, y), b = surface.ToPixels(x + extent.width, y + extent.height);
    int dark = 0, other = 0;
    // The scan reaches two pixels past the box on every side, taking in the edge of the width-6
    // border.
    for (int py = static_cast<int>(a.y()) - 2; py <= static_cast<int>(b.y()) + 2; ++py) {
        for (int px = static_cast<int>(a.x()) - 2; px <= static_cast<int>(b.x()) + 2; ++px) {
            const QColor c = image.pixelColor(px, py);
            // Dark pixels count as text. Any strongly coloured pixel other than white would be
            // something showing through the box.
            if (c.lightness() < 100) ++dark;
            else if (c != QColor(Qt::white) && c.saturation() > 40) ++other;
        }
    }
    EXPECT_GT(dark, 20);      // the text
    EXPECT_EQ(other, 0);      // nothing of the (white) background shows through
    // Outside the box the surface is untouched.
    EXPECT_EQ(image.pixelColor(static_cast<int>(b.x()) + 10, static_cast<int>(b.y()) + 10), QColor(Qt::white));
}

TEST_F(QtMapSurfaceTest, FontPenAndColoursPersistAcrossClear)
{
    surface.SetFont({"Courier New", 10, true});
    surface.SetLineWidth(6);
    // Clear wipes the image but must keep the font and line width set before it.
    surface.Clear();
    EXPECT_EQ(surface.CurrentFont(), (MapFont{"Courier New", 10, true}));
    surface.SetScale(0, 180, 360, 0);
    surface.Dot(180, 90, 0x0000FF);
    // The pixel one step diagonal from the centre relies on the width-6 dot surviving the clear.
    EXPECT_EQ(surface.Image().pixelColor(surface.ToPixels(180, 90).toPoint() + QPoint(1, 1)), QColor(255, 0, 0));
}

TEST_F(QtMapSurfaceTest, CanvasReportsTheMouseInMapUnits)
{
    surface.SetScale(90, 135, 180, 90);
    MapCanvas canvas(surface);
    std::vector<std::tuple<int, double, double>> downs;
    std::vector<std::pair<double, double>> moves;
    canvas.SetMouseDown([&](int button, double x, double y) { downs.emplace_back(button, x, y); });
    canvas.SetMouseMove([&](double x, double y) { moves.emplace_back(x, y); });
    // With the scale from 90 to 180 and 135 down to 90, pixel (400, 200) reads as (135, 112.5),
    // which implies an 800 by 400 pixel canvas.
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(400, 200));
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(400, 200));
    // Pixel (80, 40) reads as x = 90 + 80 / 800 * 90 = 99 and y = 135 - 40 / 400 * 45 = 130.5. The
    // right button is reported as 2.
    QTest::mousePress(&canvas, Qt::RightButton, Qt::NoModifier, QPoint(80, 40));
    QTest::mouseRelease(&canvas, Qt::RightButton, Qt::NoModifier, QPoint(80, 40));
    // A move with no button held. The far corner (800, 400) must map exactly onto the right and
    // bottom edges, 180 and 90.
    QMouseEvent move(QEvent::MouseMove, QPointF(800, 400), QPointF(800, 400), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &move);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0], std::make_tuple(1, 135.0, 112.5));
    EXPECT_EQ(downs[1], std::make_tuple(2, 99.0, 130.5));
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), std::make_pair(180.0, 90.0));
}

TEST(MapPicturesTest, EachPictureIsDecodedOnceAtFirstUse)
{
    testing_support::QtTestApplication();
    testing_support::TempDir dir;
    const QString base = QString::fromStdString((dir.Path() / "base.png").string());
    QImage red(8, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(base));
    // The second path names a file that does not exist.
    MapPictures pictures(base, QString::fromStdString((dir.Path() / "none.jpg").string()));
    // Deleting the file before any Picture call shows whether reading is deferred: a picture read
    // eagerly would still be non-null.
    std::filesystem::remove(dir.Path() / "base.png");
    // Not read at construction: the file is gone before the first use.
    EXPECT_TRUE(pictures.Picture(MapPicture::Base).isNull());

    ASSERT_TRUE(red.save(base));
    // The file is written again, and the empty path for the full picture must yield a null image.
    MapPictures again(base, QString());
    const QImage& first = again.Picture(MapPicture::Base);
    EXPECT_EQ(first.size(), QSize(8, 4));
    // The file is gone after the first read, yet the same image object comes back, so it was
    // decoded once and kept.
    std::filesystem::remove(dir.Path() / "base.png");
    EXPECT_EQ(&again.Picture(MapPicture::Base), &first);
    EXPECT_EQ(again.Picture(MapPicture::Base).size(), QSize(8, 4));
    EXPECT_TRUE(again.Picture(MapPicture::Full).isNull());
}

TEST(MapPicturesTest, TheProgramsResourcesAreThere)
{
    testing_support::QtTestApplication();
    // Without paths the pictures come from the program's own resources, at the sizes the rest of
    // the map assumes.
    MapPictures pictures;
    EXPECT_EQ(pictures.Picture(MapPicture::Base).size(), QSize(kBasePictureWidth, kBasePictureHeight));
    EXPECT_EQ(pictures.Picture(MapPicture::Full).size(), QSize(kFullPictureWidth, kFullPictureHeight));
}

}  // namespace
}  // namespace wexonda
