// The photo viewer's frame and scroll-bar layout, scroll ranges and twips.
#include "wexonda/windows/photo_viewer_layout.h"

#include <algorithm>
#include <cmath>

namespace wexonda {

namespace {

constexpr double kMaxPixels = 1e6;

int clampToBar(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, 0, kScrollBarLimit));
}

}  // namespace

double PixelsToTwips(int pixels)
{
    return static_cast<double>(pixels) * kViewerTwipsPerPixel;
}

int TwipsToPixels(double twips)
{
    if (std::isnan(twips)) return 0;
    const double pixels = std::clamp(twips / kViewerTwipsPerPixel, -kMaxPixels, kMaxPixels);
    return static_cast<int>(std::round(pixels));  // std::round: half away from zero
}

ScrollBarLayout ScrollBarLayoutFor(const ScrollBarLayoutInput& in)
{
    // long long: a picture near INT_MAX plus a border must not overflow.
    const long long neededWidth = static_cast<long long>(in.borderWidth) + in.pictureWidth;
    const long long neededHeight = static_cast<long long>(in.borderHeight) + in.pictureHeight;
    const int hBarHeight = std::max(in.hBarHeight, 0);
    const int vBarWidth = std::max(in.vBarWidth, 0);
    long long availableWidth = in.innerWidth;
    long long availableHeight = in.innerHeight;

    bool hNeeded = neededWidth > availableWidth;
    if (hNeeded) availableHeight -= hBarHeight;
    bool vNeeded = false;
    if (neededHeight > availableHeight) {
        vNeeded = true;
        availableWidth -= vBarWidth;
        if (!hNeeded && neededWidth > availableWidth) {
            hNeeded = true;
            availableHeight -= hBarHeight;
        }
    }

    // Never more than the inner size, so the narrowing back to int is exact.
    const int width = static_cast<int>(std::max<long long>(availableWidth, 0));
    const int height = static_cast<int>(std::max<long long>(availableHeight, 0));

    ScrollBarLayout layout;
    layout.frame = {0, 0, width, height};
    layout.hBarShown = hNeeded;
    layout.hBar = {0, height, width, hBarHeight};
    layout.vBarShown = vNeeded;
    layout.vBar = {width, 0, vBarWidth, height};
    return layout;
}

ScrollRange ScrollRangeFor(int pictureSize, int frameInnerSize)
{
    const long long picture = std::max(pictureSize, 0);
    const long long frame = std::max(frameInnerSize, 0);
    ScrollRange range;
    range.minimum = 0;
    range.maximum = clampToBar(picture > frame ? picture - frame : picture);
    range.largeStep = clampToBar(frame);
    range.smallStep = clampToBar((frame * 2 + 5) / 10);  // frame / 5, halves rounded up
    return range;
}

}  // namespace wexonda
