// The map redraw: a plan of what the current view shows (picture, source
// rectangle, scale, layers) and its execution on a surface.
#pragma once

#include <functional>
#include <string>

#include "wexonda/state/map_state.h"
#include "wexonda/worldmap/map_layers.h"
#include "wexonda/worldmap/map_surface.h"

namespace wexonda {

struct Session;

struct RedrawPlan {
    MapPicture picture = MapPicture::Base;
    // Source rectangle in picture pixels, fractional, inside the picture.
    double sourceX = 0;
    double sourceY = 0;
    double sourceWidth = 0;
    double sourceHeight = 0;
    // Map units of the surface's top-left and bottom-right corners.
    double scaleX1 = 0;
    double scaleY1 = 0;
    double scaleX2 = 0;
    double scaleY2 = 0;
    bool counties = false;  // "uscoun.dat"
    bool outlines = false;  // "wc.dat", "cb.dat", "state.dat"
    MapButtons buttons;
};

RedrawPlan PlanRedraw(const MapView& view);

// Rebuilds the surface for the session's view: picture, scale, layers, the
// buttons' states, country markers. The window shows its busy pointer
// meanwhile. `onLayer`, when set, hears of each layer file right after it.
using LayerListener = std::function<void(const MapLayerResult&)>;
void RedrawMap(Session& session, MapSurface& surface, const LayerListener& onLayer = {});

}  // namespace wexonda
