// The main window's placement table.
#include "wexonda/mainwindow/main_layout.h"

namespace wexonda {

// Every entry is computed from the client size alone, so a resize rebuilds the whole table. At the
// minimum client of 530 x 400 the display text gets 418 x 305 pixels.
std::array<ControlPlace, 20> MainPlacement(double sw, double sh)
{
    using C = MainControl;
    // This is the right-hand column's left edge. For sw = 530 it is 433, which leaves 5 pixels
    // after the display text, whose right edge is 10 + (sw - 112) = sw - 102.
    const double right = sw - 97;
    // The hit, search and exit rows sit at sh - 85 and below, 5 pixels under the display text's
    // bottom at sh - 90. The last label runs from sw / 2 - 15 to exactly sw.
    return {{
        {C::DisplayText, 10, 5, sw - 112, sh - 95},
        {C::Flag, right, 8, 57, 41},
        {C::LabelITU, right, 48, 97, 17},
        {C::LabelCQ, right, 64, 97, 17},
        {C::LabelContinent, right, 80, 97, 17},
        {C::Map, right, 96, 89, 57},
        {C::WorldMapIcon, right, 156, 95, 48},
        {C::Photo, right, 210, 89, 97},
        {C::ButtonAdvancedSearch, 5, sh - 85, 97, 25},
        {C::ButtonPreviousHit, 120, sh - 85, 75, 25},
        {C::ButtonNextHit, 200, sh - 85, 75, 25},
        {C::EnterCallLabel, 2, sh - 57, 122, 45},
        {C::CallInput, 127, sh - 51, 129, -1},
        {C::LabelHits, 286, sh - 80, 129, 17},
        {C::labelPrinted, 286, sh - 58, sw - 286, 35},
        {C::PrintButton, right, sh - 95, 89, 25},
        {C::ButtonViewFullPhoto, right, sh - 70, 89, 25},
        {C::ButtonExit, right, sh - 45, 89, 25},
        {C::OxbelLabel, 0, sh - 17, sw * 0.66, 17},
        {C::MorvantideLabel, sw / 2 - 15, sh - 17, sw / 2 + 15, 17},
    }};
}

}  // namespace wexonda
