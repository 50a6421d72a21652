// The map's entry point: marking a destination, the user's station and the
// great-circle paths between them with heading and distance texts, behind
// the port through which the lookup moves the map.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "wexonda/state/lookup_ports.h"
#include "wexonda/worldmap/map_redraw.h"
#include "wexonda/worldmap/map_surface.h"

namespace wexonda {

struct Session;

// Draws one great-circle path as short lines every `step` nautical miles
// from `first` to `last`, then to the end point. A segment whose ends lie
// more than 45 degrees of longitude apart has crossed the date line: the pen
// jumps instead of drawing a line across the map, the final segment too.
void PlotPath(MapSurface& surface, double lat1, double lon1, double lat2, double lon2, double first, double last,
              double step, std::uint32_t colour, bool longPath);

// "© 2026 Wexonda" (Windows-1252) for the year.
std::string MapNotice(int year);

// The current year of the local clock.
int LocalYear();

class WorldMap : public WorldMapPort {
public:
    using YearClock = std::function<int()>;

    WorldMap(Session& session, MapSurface& surface, YearClock year = LocalYear);

    void SelectFirstCountry() override;
    // lat "currentlat" redraws around the kept destination, an empty lat
    // redraws without one; on return the texts are those shown.
    void UpdateMap(std::string& lat, std::string& lon, std::string& label) override;

    // Loads the window when it is not loaded yet: creates it through the
    // session's hook, then the whole world without a destination and the
    // capitals list in the country box.
    void EnsureLoaded();

    // Hears of every layer file a redraw reads.
    void SetLayerListener(LayerListener listener) { onLayer_ = std::move(listener); }

    MapSurface& Surface() { return surface_; }

private:
    void load();
    void markStations();

    Session& session_;
    MapSurface& surface_;
    YearClock year_;
    LayerListener onLayer_;
};

}  // namespace wexonda
