// Where the main window's controls go for a client area of SW x SH pixels:
// the right-hand column is anchored 97 pixels from the right edge, the
// bottom rows to the bottom edge. Values stay unrounded.
#pragma once

#include <array>

#include "platform/twips.h"

namespace wexonda {

inline constexpr double kMinClientWidth = 530;
inline constexpr double kMinClientHeight = 400;
// The window grows by this much at a time while its client area is smaller.
inline constexpr double kResizeStepTwips = 100;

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

}  // namespace wexonda
