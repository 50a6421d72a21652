// Where the main window's controls go for a client area of SW x SH pixels:
// the right-hand column is anchored 97 pixels from the right edge, the
// bottom rows to the bottom edge. Values stay unrounded.
#pragma once

#include <array>

namespace wexonda {

inline constexpr double kMinClientWidth = 530;
inline constexpr double kMinClientHeight = 400;
// The window grows by this much at a time while its client area is smaller.
inline constexpr double kResizeStepTwips = 100;
inline constexpr double kTwipsPerPixel = 15;

enum class MainControl {
    DisplayText,
    Flag,
    LabelITU,
    LabelCQ,
    LabelContinent,
    Map,
    WorldMapIcon,
    Photo,
    ButtonAdvancedSearch,
    ButtonPreviousHit,
    ButtonNextHit,
    EnterCallLabel,
    CallInput,
    LabelHits,
    labelPrinted,
    PrintButton,
    ButtonViewFullPhoto,
    ButtonExit,
    OxbelLabel,
    MorvantideLabel,
};

struct ControlPlace {
    MainControl control;
    double left;
    double top;
    double width;
    double height;  // < 0: the control keeps its own height
};

// In the order the controls are placed.
std::array<ControlPlace, 20> MainPlacement(double sw, double sh);

// The outer size (pixels) the window grows to, in whole steps of stepTwips,
// until the client area is at least the minimum; outer - client is the
// frame's share.
double GrownOuterSize(double outer, double client, double minimumClient, double stepTwips = kResizeStepTwips);

}  // namespace wexonda
