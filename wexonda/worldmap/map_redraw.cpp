// The map redraw: which picture and which part of it, which layers.
#include "wexonda/worldmap/map_redraw.h"

#include <algorithm>
#include <cmath>

#include "wexonda/state/session.h"
#include "wexonda/worldmap/map_view.h"

namespace wexonda {

namespace {

// Keeps [start, start + size) inside [0, limit]; a view flush with an edge
// asks for a row or two beyond the picture, since its pixel factor is the
// width's and the height is not exactly half of it.
void clampToPicture(double& start, double& size, double limit)
{
    start = std::clamp(start, 0.0, limit);
    size = std::clamp(size, 0.0, limit - start);
}

// Ends the busy pointer on every way out of the redraw.
class BusyPointer {
public:
    explicit BusyPointer(MapWindowView& window) : window_(window) { window_.SetBusyPointer(true); }
    ~BusyPointer() { window_.SetBusyPointer(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    MapWindowView& window_;
};

}  // namespace

RedrawPlan PlanRedraw(const MapView& v)
{
    RedrawPlan plan;
    plan.picture = v.LonSpan == 360 ? MapPicture::Base : MapPicture::Full;
    const int width = plan.picture == MapPicture::Base ? kBasePictureWidth : kFullPictureWidth;
    const int height = plan.picture == MapPicture::Base ? kBasePictureHeight : kFullPictureHeight;
    // Pixels per degree, in single precision as the picture holder has it.
    const double ppd = static_cast<double>(static_cast<float>(width) / 360.0f);
    plan.sourceX = (v.LeftLon + 180) * ppd;
    plan.sourceY = (90 - v.TopLat) * ppd;
    plan.sourceWidth = v.LonSpan * ppd;
    plan.sourceHeight = v.LatSpan * ppd;
    clampToPicture(plan.sourceX, plan.sourceWidth, width);
    clampToPicture(plan.sourceY, plan.sourceHeight, height);

    plan.scaleX1 = v.LeftLon + 180;
    plan.scaleY1 = v.TopLat + 90;
    plan.scaleX2 = v.RightLon + 180;
    plan.scaleY2 = v.BottomLat + 90;

    plan.counties = v.LeftLon >= -165 && v.LeftLon <= -59 && v.TopLat <= 70 && v.BottomLat >= 25 &&
                    std::abs(v.RightLon - v.LeftLon) < 20;
    plan.outlines = v.LonSpan != 360;
    plan.buttons = ToggleButtons(v);
    return plan;
}

void RedrawMap(Session& session, MapSurface& surface, const LayerListener& onLayer)
{
    MapState& map = session.map;
    const RedrawPlan plan = PlanRedraw(map.view);

    surface.Clear();
    BusyPointer busy(*map.window);
    surface.DrawPicture(plan.picture, plan.sourceX, plan.sourceY, plan.sourceWidth, plan.sourceHeight);
    surface.SetScale(plan.scaleX1, plan.scaleY1, plan.scaleX2, plan.scaleY2);

    MapLayerContext context{session, surface,
                            MapLayerView{map.view.TopLat, map.view.LeftLon, map.view.RightLon,
                                         map.view.BottomLat, map.view.LonSpan},
                            &map.loggedLayerFailures};
    auto note = [&](const MapLayerResult& result) {
        if (onLayer) onLayer(result);
    };
    const std::string folder = session.lookup.DatabaseDrive + "\\ham0\\";
    if (plan.counties) note(PlotFile(context, folder + "uscoun.dat"));
    if (plan.outlines) {
        note(PlotFile2(context, folder + "wc.dat"));
        note(PlotFile2(context, folder + "cb.dat"));
        note(PlotFileType3(context, folder + "state.dat"));
    }
    map.buttons = plan.buttons;
    if (auto countries = PlotCountries(context)) note(*countries);
}

}  // namespace wexonda
