// The redraw's plans for the views the map shows, and the order in which a
// redraw draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/map_view_of.h"
#include "tests/support/temp_dir.h"
#include "wexonda/state/session.h"
#include "wexonda/worldmap/map_redraw.h"
#include "wexonda/worldmap/recording_surface.h"

namespace wexonda {
namespace {

using testing_support::MapViewOf;

TEST(RedrawPlan, Views)
{
    struct Case {
        const char* name;
        MapView view;
        MapPicture picture;
        double sx, sy, sw, sh;
        bool counties, outlines;
    };
    const std::vector<Case> cases = {
        // The whole world would ask 399 rows of the 397-row bitmap.
        {"whole world", MapViewOf(-180, 90, 360), MapPicture::Base, 0, 0, 798, 397, false, false},
        {"America", MapViewOf(-90, 45, 90), MapPicture::Full, 1024, 512, 1024, 512, false, true},
        {"counties", MapViewOf(-101.25, 39.375, 11.25), MapPicture::Full, 896, 576, 128, 64, true, true},
        {"west of the counties", MapViewOf(-168.75, 39.375, 11.25), MapPicture::Full, 128, 576, 128, 64, false,
         true},
        {"north of the counties", MapViewOf(-101.25, 73.125, 11.25), MapPicture::Full, 896, 192, 128, 64,
         false, true},
        {"counties, deepest button zoom", MapViewOf(-80, 40, 5.625), MapPicture::Full, 1137.778, 568.889, 64, 32, true,
         true},
        {"too wide for counties", MapViewOf(-101.25, 45, 22.5), MapPicture::Full, 896, 512, 256, 128, false, true},
        {"south-east corner", MapViewOf(90, -45, 90), MapPicture::Full, 3072, 1536, 1024, 512, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RedrawPlan plan = PlanRedraw(c.view);
        EXPECT_EQ(plan.picture, c.picture);
        EXPECT_NEAR(plan.sourceX, c.sx, 0.001);
        EXPECT_NEAR(plan.sourceY, c.sy, 0.001);
        EXPECT_NEAR(plan.sourceWidth, c.sw, 0.001);
        EXPECT_NEAR(plan.sourceHeight, c.sh, 0.001);
        EXPECT_EQ(plan.counties, c.counties);
        EXPECT_EQ(plan.outlines, c.outlines);
        // The scale corners are the view's edges shifted by 180 and 90, so the surface runs from 0
        // to 360 across and from 0 to 180 with y rising northward.
        EXPECT_EQ(plan.scaleX1, c.view.LeftLon + 180);
        EXPECT_EQ(plan.scaleY1, c.view.TopLat + 90);
        EXPECT_EQ(plan.scaleX2, c.view.RightLon + 180);
        EXPECT_EQ(plan.scaleY2, c.view.BottomLat + 90);
    }
}

TEST(RedrawPlan, SourceNeverLeavesThePicture)
{
    // The span halves from 360, the left edge moves by a quarter span and the top by an eighth;
    // ASSERT stops at the first view whose source leaves its picture or is empty.
    for (double span = 360; span > 1; span /= 2) {
        for (double left = -180; left + span <= 180; left += span / 4) {
            for (double top = 90; top - span / 2 >= -90; top -= span / 8) {
                const RedrawPlan plan = PlanRedraw(MapViewOf(left, top, span));
                const double width = plan.picture == MapPicture::Base ? kBasePictureWidth : kFullPictureWidth;
                const double height = plan.picture == MapPicture::Base ? kBasePictureHeight : kFullPictureHeight;
                ASSERT_GE(plan.sourceX, 0);
                ASSERT_GE(plan.sourceY, 0);
                ASSERT_LE(plan.sourceX + plan.sourceWidth, width);
                ASSERT_LE(plan.sourceY + plan.sourceHeight, height);
                ASSERT_GT(plan.sourceWidth, 0);
                ASSERT_GT(plan.sourceHeight, 0);
            }
        }
    }
}

// Records each change of the busy pointer so that a test can check it is set and then cleared.
class BusyRecorder : public MapWindowView {
public:
    void SetBusyPointer(bool busy) override { changes.push_back(busy); }
    std::vector<bool> changes;
};

TEST(RedrawMap, WholeWorldDrawsThePictureOnlyAndRestoresThePointer)
{
    testing_support::TestSession ts;
    Session& s = *ts.session;
    s.lookup.DatabaseDrive = "C:";
    BusyRecorder window;
    s.map.window = &window;
    RecordingSurface surface;
    std::vector<std::string> layers;
    // The whole world reads no layer files, so the callback is never called.
    RedrawMap(s, surface, [&](const MapLayerResult& r) { layers.push_back(r.name); });
    // The marker pass only names the font the destination label uses.
    EXPECT_EQ(surface.Lines(), "clear\npicture base 0 0 798 397\nscale 0 180 360 0\nfont Courier New 8 regular\n");
    EXPECT_TRUE(layers.empty());
    // The pointer is made busy for the redraw and restored afterwards.
    EXPECT_EQ(window.changes, (std::vector<bool>{true, false}));
    // In the whole-world view only the last button is enabled.
    EXPECT_EQ(s.map.buttons, (MapButtons{false, false, false, false, false, true}));
}

TEST(RedrawMap, ReadsTheLayersInOrderForAZoomedView)
{
    testing_support::TestSession ts;
    Session& s = *ts.session;
    s.lookup.DatabaseDrive = "C:";
    s.map.view = MapViewOf(-101.25, 39.375, 11.25);
    RecordingSurface surface;
    std::vector<std::string> layers;
    RedrawMap(s, surface, [&](const MapLayerResult& r) { layers.push_back(r.name); });
    // A zoomed county view reads all five layers in this fixed order and enables every button.
    EXPECT_EQ(layers, (std::vector<std::string>{"uscoun.dat", "wc.dat", "cb.dat", "state.dat", "gcmcountrys"}));
    EXPECT_EQ(surface.Lines().rfind("clear\npicture full ", 0), 0u) << surface.Lines();
    EXPECT_EQ(s.map.buttons, (MapButtons{true, true, true, true, true, true}));
}

}  // namespace
}  // namespace wexonda
