// The world map window's share of the process-wide state: the view, the kept
// destination, the zoom read-out, the pan and zoom buttons, the country box,
// the map options and the hooks through which the windows join in.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace wexonda {

// The visible area in degrees, south and west negative. Spans are always
// 360 / 2^k and 180 / 2^k.
struct MapView {
    double TopLat = 90;
    double LeftLon = -180;
    double RightLon = 180;
    double BottomLat = -90;
    double LatSpan = 180;
    double LonSpan = 360;

    bool operator==(const MapView&) const = default;
};

// Enabled states of the six pan and zoom buttons.
struct MapButtons {
    bool CommandUp = false;
    bool CommandDown = false;
    bool CommandLeft = false;
    bool CommandRight = false;
    bool CommandZoomMinus = false;
    bool CommandZoomPlus = true;

    bool operator==(const MapButtons&) const = default;
};

// The map options window's controls (the live store of its settings), at
// their design values. Colours are 0x00BBGGRR.
struct MapOptionsModel {
    int CheckDisplayLongPath = 0;
    std::uint32_t LabelLongPathColor = 0x0000FF;
    std::uint32_t LabelShortPathColor = 0x00C000;
    std::uint32_t LabelDestinationDotColor = 0x0000FF;
    std::uint32_t LabelHomeDotColor = 0xC00000;
    bool OptionPortrait = true;
    bool OptionLandscape = false;
    std::string TextMapWidth = "5";
};

// What the map core drives in the map window itself; defaults do nothing.
class MapWindowView {
public:
    virtual ~MapWindowView() = default;
    // The window's own pointer: the arrow with hourglass while true.
    virtual void SetBusyPointer(bool) {}
    // Moves the window to a place in twips.
    virtual void SetPlace(int /*left*/, int /*top*/) {}
};

// The map window's outer size in twips (12345 x 7855), which its load sets.
inline constexpr int kMapWindowWidthTwips = 12345;
inline constexpr int kMapWindowHeightTwips = 7855;

struct MapState {
    MapState() = default;
    MapState(const MapState&) = delete;
    MapState& operator=(const MapState&) = delete;

    // The window has been loaded (its view set and its lists read).
    bool loaded = false;

    MapView view;
    MapButtons buttons;
    // The kept destination: `LabelLat`, `LabelLon`, `LabelCall`.
    std::string LabelLat;
    std::string LabelLon;
    std::string LabelCall;
    // The zoom read-out.
    std::string LabelZoomPercent = "100%";

    // `ComboCountry`: its items and the selected index (-1: none).
    std::vector<std::string> countryItems;
    int countrySelection = -1;

    MapOptionsModel options;

    // The map window's place in twips; the window keeps it current. Unset
    // until the options file or the window's load gives one.
    bool placeSet = false;
    int placeLeft = 0;
    int placeTop = 0;

    // The map data files whose failure has been logged this run.
    std::set<std::string> loggedLayerFailures;

    // Creates the map window when it is first needed; the core then carries
    // out the load's own steps. Empty when no window exists (headless).
    std::function<void()> loadWindow;

    // Set by the window or by tests; the default does nothing.
    MapWindowView* window = &noWindow_;

private:
    MapWindowView noWindow_;
};

}  // namespace wexonda
