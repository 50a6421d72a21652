// The map window's commands as the window hands them over: the callsign box,
// the capitals box, pans and zooms, the mouse on the map, the cursor read-out
// and the printed map's size.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wexonda {

struct Session;

// Enter in the map's callsign box: the callsign looked up (trimmed, upper
// case), which the box adds to its history before emptying itself; nothing
// when the text is blank.
std::optional<std::string> MapCallInput_Enter(Session& session, std::string_view text);

// A capital chosen in the country box (item index); the blank item, an item
// without "(" or without a "," after it does nothing.
void ComboCountry_Click(Session& session, int index);

enum class MapCommand { Up, Down, Left, Right, ZoomPlus, ZoomMinus };
// A pan or zoom button, then the redraw around the kept destination.
void MapCommand_Click(Session& session, MapCommand command);

// A mouse button on the map (1 left, 2 right) at a point in map units.
void Map_MouseDown(Session& session, int button, double x, double y);

// The text of `LabelLatLong` for a position.
std::string CursorReadout(double lat, double lon, bool dms);
// The read-out for a point in map units, as the session's settings want it.
std::string MapCursorReadout(const Session& session, double x, double y);

// The printed map: width and height in inches, and the width text as it is
// after printing (clamped to the maximum).
struct MapPrintSize {
    double width = 0;
    double height = 0;
    bool landscape = false;
    std::string widthText;
};
MapPrintSize MapPrintGeometry(bool landscape, std::string_view widthText);

}  // namespace wexonda
