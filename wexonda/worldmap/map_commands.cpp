// The map window's commands.
#include "wexonda/worldmap/map_commands.h"

#include <cmath>

#include "platform/cp1252.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "wexonda/geography/geo_functions.h"
#include "wexonda/lookup/lookup.h"
#include "wexonda/state/session.h"
#include "wexonda/worldmap/map_layers.h"
#include "wexonda/worldmap/map_view.h"

namespace wexonda {

namespace {

// Calls UpdateMap with the latitude text "currentlat" and an empty longitude and label. Pans,
// zooms and the right button all redraw this way.
void redrawAroundDestination(Session& session)
{
    std::string lat = "currentlat";
    std::string lon;
    std::string label;
    session.worldMap->UpdateMap(lat, lon, label);
}

std::string padLeft(std::string text, std::size_t width)
{
    // Text longer than width is kept whole, not cut; padRight does the same.
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string padRight(std::string text, std::size_t width)
{
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

std::optional<std::string> MapCallInput_Enter(Session& session, std::string_view text)
{
    LookupState& state = session.lookup;
    // CurrentCall is trimmed and upper-cased before the blank test, so blank input leaves it empty
    // and looks nothing up.
    state.CurrentCall = platform::UpperCaseAscii(platform::TrimBlanks(text));
    if (state.CurrentCall.empty()) return std::nullopt;
    // The copy taken before the lookup is what is stored as TextHiddenCallsign and returned.
    const std::string call = state.CurrentCall;
    LookupCall(session, call);
    state.TextHiddenCallsign = call;
    return call;
}

void ComboCountry_Click(Session& session, int index)
{
    MapState& map = session.map;
    // An index out of range changes nothing. A valid index is stored as the selection even when
    // its item then proves blank or cannot be split.
    if (index < 0 || static_cast<std::size_t>(index) >= map.countryItems.size()) return;
    map.countrySelection = index;
    const std::string& item = map.countryItems[static_cast<std::size_t>(index)];
    if (platform::TrimBlanks(item).empty()) return;
    const std::optional<CapitalLine> capital = SplitCapitalLine(item);
    if (!capital) return;
    std::string lat = capital->latitude;
    std::string lon = capital->longitude;
    // The label marks the point as a capital; the coordinates go to UpdateMap as the text of the
    // list item.
    std::string label = capital->name + " (capital city)";
    session.worldMap->UpdateMap(lat, lon, label);
}

void MapCommand_Click(Session& session, MapCommand command)
{
    MapState& map = session.map;
    switch (command) {
    // Pans move only map.view, while zooms take the whole map state.
    case MapCommand::Up: PanNorth(map.view); break;
    case MapCommand::Down: PanSouth(map.view); break;
    case MapCommand::Left: PanWest(map.view); break;
    case MapCommand::Right: PanEast(map.view); break;
    case MapCommand::ZoomPlus: ZoomIn(map); break;
    case MapCommand::ZoomMinus: ZoomOut(map); break;
    }
    redrawAroundDestination(session);
}

void Map_MouseDown(Session& session, int button, double x, double y)
{
    if (button == 1) {
        const Settings& settings = session.settings;
        // The message appears only when both captions are empty, and the click is still carried
        // out after it.
        if (settings.Latitude.empty() && settings.Longitude.empty()) {
            session.services.prompts.Message(
                "Unknown home lat/long.  You must enter your callsign in the Configuration window to see heading "
                "and distance on this map.");
            session.main.windows->ShowConfiguration();
        }
        const double lon = x2Lon(x);
        const double lat = y2Lat(y);
        // A point off the world's bounds does nothing more, and the selection is left as it was.
        if (lon < -180 || lon > 180 || lat < -90 || lat > 90) return;
        MapState& map = session.map;
        // A clicked point moves the country box back to its first item.
        if (!map.countryItems.empty()) map.countrySelection = 0;
        // The coordinates go to UpdateMap as number text, like those of a capital.
        std::string latText = platform::GeneralNumberText(lat);
        std::string lonText = platform::GeneralNumberText(lon);
        std::string label = "(clicked location)";
        session.worldMap->UpdateMap(latText, lonText, label);
    } else if (button == 2) {
        PointZoom(session.map, x, y);
        redrawAroundDestination(session);
    }
}

std::string CursorReadout(double lat, double lon, bool dms)
{
    // Only the first four characters of the grid square are shown.
    const std::string grid = GridSquare(lat, lon).substr(0, 4);
    std::string latText;
    std::string lonText;
    if (dms) {
        latText = DecimalToDMS(platform::GeneralNumberText(lat), true);
        lonText = DecimalToDMS(platform::GeneralNumberText(lon), false);
    } else {
        // Latitude is right-aligned in 10 columns and longitude left-aligned in 15, so the
        // read-out keeps its columns as the cursor moves.
        latText = padLeft(FormatLatitude(lat), 10);
        lonText = padRight(FormatLongitude(lon), 15);
    }
    return "Current cursor position: " + latText + ",  " + lonText + "  Grid: " + grid;
}

std::string MapCursorReadout(const Session& session, double x, double y)
{
    // Only a CheckDisplayDMS of exactly 1 selects degrees, minutes and seconds.
    return CursorReadout(y2Lat(y), x2Lon(x), session.settings.CheckDisplayDMS == 1);
}

MapPrintSize MapPrintGeometry(bool landscape, std::string_view widthText)
{
    MapPrintSize size;
    size.landscape = landscape;
    size.widthText = std::string(widthText);
    // The widest print is 10 inches in landscape and 7.5 in portrait.
    const double maximum = landscape ? 10 : 7.5;
    double width = platform::LeadingNumber(widthText);
    // A width above the maximum is clamped, and the text is replaced as well: "12" in portrait
    // becomes "7.5", printing 7.5 by 3.75.
    if (width > maximum) {
        size.widthText = platform::GeneralNumberText(maximum);
        width = maximum;
    }
    // A negative width prints like 0 does.
    if (width <= 0) width = 5;
    // The height is always half the width; the fallback of 5 prints 5 by 2.5, with widthText left
    // as it was given.
    size.width = width;
    size.height = width / 2;
    return size;
}

}  // namespace wexonda
