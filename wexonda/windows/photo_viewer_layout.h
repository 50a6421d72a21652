// The photo viewer's geometry without a window: where the frame and the two
// scroll bars go, the bars' ranges, and the twips its place is kept in.
#pragma once

namespace wexonda {

// Window places and sizes are kept in twips. The toolkit's pixels are
// device-independent (1/96 inch at the base resolution, whatever scaling the
// desktop applies on top), so one pixel is always 15 twips; a fixed rule keeps
// a saved place the same on every screen and in every run.
inline constexpr int kViewerTwipsPerPixel = 15;

double PixelsToTwips(int pixels);
// Rounded half away from zero; values beyond +-1e6 pixels (and NaN, as 0)
// are clamped so that a garbled setting cannot overflow a coordinate.
int TwipsToPixels(double twips);

// The platform's scroll bars hold -32768 to 32767.
inline constexpr int kScrollBarLimit = 32767;

struct ViewerRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct ScrollBarLayoutInput {
    int borderWidth = 0;    // the frame's outer width minus its inner width
    int borderHeight = 0;
    int pictureWidth = 0;   // the picture at its natural size
    int pictureHeight = 0;
    int innerWidth = 0;     // the window's client area
    int innerHeight = 0;
    int hBarHeight = 0;     // the bars' thickness
    int vBarWidth = 0;
};

struct ScrollBarLayout {
    ViewerRect frame;  // always at (0, 0)
    bool hBarShown = false;
    ViewerRect hBar;
    bool vBarShown = false;
    ViewerRect vBar;
};

// A bar that takes room may make the other one necessary, so the horizontal
// bar is looked at again once the vertical one has narrowed the frame.
// Sizes never go below 0 in a window too small for the bars.
ScrollBarLayout ScrollBarLayoutFor(const ScrollBarLayoutInput& input);

struct ScrollRange {
    int minimum = 0;
    int maximum = 0;
    int largeStep = 0;  // a click beside the thumb: one frame
    int smallStep = 0;  // a click on an arrow: a fifth of a frame
};

// For one direction: the picture's size against the frame's inner size. The
// maximum is the overhang when the picture is larger, else the picture's own
// size (the bar is hidden then). Every value is clamped to 0..32767: a picture
// that overhangs the frame by more than 32767 pixels scrolls only that far,
// and its remainder stays out of reach. Such pictures do not occur among the
// database's photos and maps, and scaling the bar instead would make an arrow
// click move by a different distance than it says.
ScrollRange ScrollRangeFor(int pictureSize, int frameInnerSize);

}  // namespace wexonda
