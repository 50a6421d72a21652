// The photo viewer's frame and scroll-bar layout, scroll ranges and twips.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "wexonda/windows/photo_viewer_layout.h"

namespace {

using wexonda::ScrollBarLayout;
using wexonda::ScrollBarLayoutFor;
using wexonda::ScrollBarLayoutInput;
using wexonda::ScrollRange;
using wexonda::ScrollRangeFor;
using wexonda::ViewerRect;

std::string text(const ViewerRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// A window with a 400 x 300 client area, a frame with a border of 2 on each
// side and bars 16 thick, unless a case says otherwise.
struct LayoutCase {
    const char* name;
    int pictureWidth;
    int pictureHeight;
    bool hBar;
    bool vBar;
    int frameWidth;
    int frameHeight;
    int innerWidth = 400;
    int innerHeight = 300;
};

TEST(ScrollBarLayoutFor, TableOfPictureAndWindowSizes)
{
    const LayoutCase cases[] = {
        {"smaller than the window", 100, 80, false, false, 400, 300},
        {"exact fit with the border", 396, 296, false, false, 400, 300},
        {"one wider: the bar's height makes it too tall", 397, 296, true, true, 384, 284},
        {"wider only, still low enough", 800, 200, true, false, 400, 284},
        {"wider, exactly the height left above the bar", 800, 280, true, false, 400, 284},
        {"wider, one too tall above the bar", 800, 281, true, true, 384, 284},
        {"taller only", 200, 600, false, true, 384, 300},
        {"taller, exactly the width left beside the bar", 380, 600, false, true, 384, 300},
        {"taller, then too wide beside the bar", 381, 600, true, true, 384, 284},
        {"larger both ways", 1000, 1000, true, true, 384, 284},
        {"one too tall: the bar's width leaves the width fitting", 100, 297, false, true, 384, 300},
        {"window smaller than the bars", 100, 100, true, true, 0, 0, 10, 10},
        {"empty window", 0, 0, true, true, 0, 0, 0, 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollBarLayoutInput in;
        in.borderWidth = 4;
        in.borderHeight = 4;
        in.pictureWidth = c.pictureWidth;
        in.pictureHeight = c.pictureHeight;
        in.innerWidth = c.innerWidth;
        in.innerHeight = c.innerHeight;
        in.hBarHeight = 16;
        in.vBarWidth = 16;
        const ScrollBarLayout layout = ScrollBarLayoutFor(in);
        EXPECT_EQ(layout.hBarShown, c.hBar);
        EXPECT_EQ(layout.vBarShown, c.vBar);
        EXPECT_EQ(text(layout.frame), text(ViewerRect{0, 0, c.frameWidth, c.frameHeight}));
        // The bars sit along the frame's right and bottom edges, as long as it.
        EXPECT_EQ(text(layout.hBar), text(ViewerRect{0, c.frameHeight, c.frameWidth, 16}));
        EXPECT_EQ(text(layout.vBar), text(ViewerRect{c.frameWidth, 0, 16, c.frameHeight}));
    }
}

TEST(ScrollBarLayoutFor, ShownBarsAlwaysMeanThePictureOverhangsTheFrame)
{
    // Whatever the sizes, a bar is shown exactly when the picture does not fit
    // inside the frame in its direction, so no bar is ever shown in vain and
    // no part of the picture is ever out of reach.
    for (int w = 0; w <= 60; w += 3) {
        for (int h = 0; h <= 60; h += 3) {
            ScrollBarLayoutInput in{2, 2, w, h, 50, 40, 7, 9};
            const ScrollBarLayout layout = ScrollBarLayoutFor(in);
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            EXPECT_EQ(layout.hBarShown, w > layout.frame.width - 2);
            EXPECT_EQ(layout.vBarShown, h > layout.frame.height - 2);
        }
    }
}

TEST(ScrollBarLayoutFor, HugeSizesDoNotOverflow)
{
    const int big = std::numeric_limits<int>::max();
    ScrollBarLayoutInput in{big, big, big, big, 500, 400, 16, 16};
    const ScrollBarLayout layout = ScrollBarLayoutFor(in);
    EXPECT_TRUE(layout.hBarShown);
    EXPECT_TRUE(layout.vBarShown);
    EXPECT_EQ(text(layout.frame), "0,0 484x384");
}

struct RangeCase {
    int picture;
    int frame;
    int maximum;
    int largeStep;
    int smallStep;
};

TEST(ScrollRangeFor, TableOfPictureAndFrameSizes)
{
    const RangeCase cases[] = {
        {1000, 396, 604, 396, 79},   // overhang; 79.2 rounds down
        {397, 396, 1, 396, 79},      // one pixel over
        {396, 396, 396, 396, 79},    // exact fit: the picture's size (bar hidden)
        {100, 396, 100, 396, 79},    // smaller: the picture's size (bar hidden)
        {100, 13, 87, 13, 3},        // 2.6 rounds up
        {100, 12, 88, 12, 2},        // 2.4 rounds down
        {100, 3, 97, 3, 1},          // 0.6 rounds up
        {100, 2, 98, 2, 0},          // 0.4 rounds down
        {100, 0, 100, 0, 0},         // a frame with no room
        {100, -4, 100, 0, 0},        // a frame smaller than its border
        {0, 300, 0, 300, 60},        // no picture
        {33067, 300, 32767, 300, 60},   // overhang exactly at the bar's limit
        {33068, 300, 32767, 300, 60},   // one beyond: clamped
        {100000, 300, 32767, 300, 60},  // far beyond: clamped
        {40000, 40000, 32767, 32767, 8000},  // even the steps stay in range
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.picture) + " in " + std::to_string(c.frame));
        const ScrollRange range = ScrollRangeFor(c.picture, c.frame);
        EXPECT_EQ(range.minimum, 0);
        EXPECT_EQ(range.maximum, c.maximum);
        EXPECT_EQ(range.largeStep, c.largeStep);
        EXPECT_EQ(range.smallStep, c.smallStep);
    }
}

TEST(Twips, FifteenTwipsToThePixelBothWays)
{
    EXPECT_EQ(wexonda::PixelsToTwips(0), 0);
    EXPECT_EQ(wexonda::PixelsToTwips(640), 9600);
    EXPECT_EQ(wexonda::PixelsToTwips(-20), -300);
    EXPECT_EQ(wexonda::TwipsToPixels(9600), 640);
    EXPECT_EQ(wexonda::TwipsToPixels(1507), 100);   // 100.47
    EXPECT_EQ(wexonda::TwipsToPixels(1507.5), 101);  // 100.5, half away from zero
    EXPECT_EQ(wexonda::TwipsToPixels(-1507.5), -101);
    EXPECT_EQ(wexonda::TwipsToPixels(-1507), -100);
    // A garbled setting stays a usable coordinate.
    EXPECT_EQ(wexonda::TwipsToPixels(1e30), 1000000);
    EXPECT_EQ(wexonda::TwipsToPixels(-1e30), -1000000);
    EXPECT_EQ(wexonda::TwipsToPixels(std::numeric_limits<double>::infinity()), 1000000);
    EXPECT_EQ(wexonda::TwipsToPixels(std::nan("")), 0);
    for (int pixels = -50; pixels <= 5000; pixels += 37) {
        EXPECT_EQ(wexonda::TwipsToPixels(wexonda::PixelsToTwips(pixels)), pixels);
    }
}

}  // namespace
