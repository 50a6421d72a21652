// Design sizes in twips, the unit the windows were laid out in: 15 to the
// pixel at 96 dpi. Window growth in whole design steps.
#pragma once

namespace platform {

inline constexpr double kTwipsPerPixel = 15;

// Whole pixels for a design size in twips.
int TwipsToPixels(double twips);

// The outer size (pixels) a window grows to, in whole steps of stepTwips,
// until its client area is at least the minimum; outer - client is the
// frame's share.
double GrownOuterSize(double outer, double client, double minimumClient, double stepTwips);

}  // namespace platform
