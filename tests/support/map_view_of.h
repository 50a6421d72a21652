// A world map view for tests, from its left edge, top edge and width.
#pragma once

#include "wexonda/state/map_state.h"

namespace testing_support {

// A view of lonSpan by lonSpan / 2 degrees whose top-left corner is
// (left, top); not range-checked.
inline wexonda::MapView MapViewOf(double left, double top, double lonSpan)
{
    wexonda::MapView v;
    v.LeftLon = left;
    v.TopLat = top;
    v.LonSpan = lonSpan;
    v.LatSpan = lonSpan / 2;
    v.RightLon = left + lonSpan;
    v.BottomLat = top - lonSpan / 2;
    return v;
}

}  // namespace testing_support
