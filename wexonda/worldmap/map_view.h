// The map's view arithmetic: degrees to map units and back, keeping the view
// inside the world, recentring, pans, zooms, the buttons' enabled states and
// the zoom read-out.
#pragma once

#include <string>
#include <string_view>

#include "wexonda/state/map_state.h"

namespace wexonda {

double lat2y(double lat);
double lon2x(double lon);
double x2Lon(double x);
double y2Lat(double y);

// The narrowest view the point zoom reaches: deeper, the edges of a view
// near the date line no longer differ in a double, and a span of 0 divides.
inline constexpr double kPointZoomMinLonSpan = 360.0 / 1099511627776.0;  // 360 / 2^40

// The whole-world view.
MapView WholeWorldView();

void RangeChecking(MapView& view);
// Centres the view on two texts read by the leading-number rule.
void RecenterMap(MapView& view, std::string_view lat, std::string_view lon);

void PanNorth(MapView& view);
void PanSouth(MapView& view);
void PanWest(MapView& view);
void PanEast(MapView& view);

// The zooms also rewrite the zoom read-out.
void ZoomOut(MapState& map);
void ZoomIn(MapState& map);
// Zooms in around a point given in map units (the right mouse button).
void PointZoom(MapState& map, double x, double y);

MapButtons ToggleButtons(const MapView& view);
// "100%" for the whole world, "%" below half a percent.
std::string ZoomReadout(const MapView& view);

}  // namespace wexonda
