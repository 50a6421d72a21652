// File > Print Map: the map surface's picture on the current printer,
// without a dialog, centred at the width the map options give.
#pragma once

namespace wexonda {

struct Session;
class QtMapSurface;

// No printer or a failed job: the message "The map could not be printed.".
void PrintWorldMap(Session& session, QtMapSurface& surface);

}  // namespace wexonda
