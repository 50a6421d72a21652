// The map's view arithmetic.
#include "wexonda/worldmap/map_view.h"

#include "platform/number_text.h"

namespace wexonda {

// These map degrees to map units and back: latitude −90..90 becomes y 0..180 and longitude
// −180..180 becomes x 0..360, so 0° N 0° E is (180, 90).
double lat2y(double lat) { return lat + 90; }
double lon2x(double lon) { return lon + 180; }
double x2Lon(double x) { return x - 180; }
double y2Lat(double y) { return y - 90; }

MapView WholeWorldView() { return MapView{}; }

// Each clamp moves the opposite edge by the span, so the view slides back inside the world without
// changing size: top 100 with span 40 becomes 90 to 50.
void RangeChecking(MapView& v)
{
    if (v.TopLat > 90) {
        v.TopLat = 90;
        v.BottomLat = v.TopLat - v.LatSpan;
    }
    if (v.BottomLat < -90) {
        v.BottomLat = -90;
        v.TopLat = v.BottomLat + v.LatSpan;
    }
    if (v.LeftLon < -180) {
        v.LeftLon = -180;
        v.RightLon = v.LeftLon + v.LonSpan;
    }
    if (v.RightLon > 180) {
        v.RightLon = 180;
        v.LeftLon = v.RightLon - v.LonSpan;
    }
}

namespace {

void placeAround(MapView& v, double centreLat, double centreLon)
{
    v.TopLat = centreLat + v.LatSpan / 2;
    v.BottomLat = centreLat - v.LatSpan / 2;
    v.LeftLon = centreLon - v.LonSpan / 2;
    v.RightLon = centreLon + v.LonSpan / 2;
    RangeChecking(v);
}

}  // namespace

void RecenterMap(MapView& v, std::string_view lat, std::string_view lon)
{
    placeAround(v, platform::LeadingNumber(lat), platform::LeadingNumber(lon));
}

void PanNorth(MapView& v)
{
    // Each pan moves by a quarter of the span, so a 40° latitude span moves 10°, and RangeChecking
    // then stops it at the world's edge.
    v.BottomLat += 0.25 * v.LatSpan;
    v.TopLat += 0.25 * v.LatSpan;
    RangeChecking(v);
}

void PanSouth(MapView& v)
{
    v.BottomLat -= 0.25 * v.LatSpan;
    v.TopLat -= 0.25 * v.LatSpan;
    RangeChecking(v);
}

void PanWest(MapView& v)
{
    v.LeftLon -= 0.25 * v.LonSpan;
    v.RightLon -= 0.25 * v.LonSpan;
    RangeChecking(v);
}

void PanEast(MapView& v)
{
    v.LeftLon += 0.25 * v.LonSpan;
    v.RightLon += 0.25 * v.LonSpan;
    RangeChecking(v);
}

void ZoomOut(MapState& map)
{
    MapView& v = map.view;
    // The centre is taken before the spans change, so the zoom keeps the view centred on the same
    // point.
    const double centreLon = v.LeftLon + v.LonSpan / 2;
    const double centreLat = v.BottomLat + v.LatSpan / 2;
    v.LonSpan = v.LonSpan * 2;
    // The latitude span is derived from the longitude span, which keeps the view at 2:1.
    v.LatSpan = v.LonSpan / 2;
    placeAround(v, centreLat, centreLon);
    map.LabelZoomPercent = ZoomReadout(v);
}

void ZoomIn(MapState& map)
{
    MapView& v = map.view;
    const double centreLon = v.LeftLon + v.LonSpan / 2;
    const double centreLat = v.BottomLat + v.LatSpan / 2;
    // Halving the latitude span and doubling it back into the longitude span keeps the 2:1 shape,
    // taking a 360 by 180 view to 180 by 90.
    v.LatSpan = v.LatSpan / 2;
    v.LonSpan = v.LatSpan * 2;
    placeAround(v, centreLat, centreLon);
    map.LabelZoomPercent = ZoomReadout(v);
}

void PointZoom(MapState& map, double x, double y)
{
    MapView& v = map.view;
    // At or below the minimum span the click is ignored, and the view and read-out stay unchanged.
    if (v.LonSpan <= kPointZoomMinLonSpan) return;
    v.LonSpan = v.LonSpan / 2;
    v.LatSpan = v.LonSpan / 2;
    placeAround(v, y2Lat(y), x2Lon(x));
    map.LabelZoomPercent = ZoomReadout(v);
}

MapButtons ToggleButtons(const MapView& v)
{
    MapButtons b;
    b.CommandUp = v.TopLat < 90;
    b.CommandDown = v.BottomLat > -90;
    b.CommandLeft = v.LeftLon > -180;
    b.CommandRight = v.RightLon < 180;
    // Zoom out is disabled once either span is at the whole world; zoom in is disabled below 10°
    // of longitude or 5° of latitude.
    b.CommandZoomMinus = !(v.LonSpan == 360 || v.LatSpan == 180);
    b.CommandZoomPlus = !(v.LonSpan < 10 || v.LatSpan < 5);
    return b;
}

std::string ZoomReadout(const MapView& v)
{
    // The read-out is the longitude span as a share of 360, so 90° gives 0.25, shown as "25%".
    return platform::FormatNumber(v.LonSpan / 360, "###%");
}

}  // namespace wexonda
