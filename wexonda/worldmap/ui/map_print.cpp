// Printing the world map.
#include "wexonda/worldmap/ui/map_print.h"

#include <QBuffer>
#include <QByteArray>

#include "wexonda/state/session.h"
#include "wexonda/worldmap/map_commands.h"
#include "wexonda/worldmap/ui/qt_map_surface.h"

namespace wexonda {

// Writes the width text that MapPrintGeometry returns back into the options, then refreshes, so
// listeners see the width actually printed.
void PrintWorldMap(Session& session, QtMapSurface& surface)
{
    MapOptionsModel& options = session.map.options;
    const MapPrintSize size = MapPrintGeometry(options.OptionLandscape, options.TextMapWidth);
    options.TextMapWidth = size.widthText;
    surface.Refresh();

    platform::PrinterPort* printer = session.printer;
    std::optional<platform::PrinterInfo> area;
    // Without a printer the area stays empty, and the code falls through to the failure message.
    if (printer != nullptr) area = printer->PrintableArea(size.landscape);
    bool printed = false;
    if (area) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The surface goes to the printer as PNG bytes; Image() paints any pending lines first.
        surface.Image().save(&buffer, "PNG");
        // Centres the map on the printable area. For example, a printable width of 8 and a map
        // width of 6 give a left offset of 1, in the printer's units.
        const double left = (area->printableWidth - size.width) / 2;
        const double top = (area->printableHeight - size.height) / 2;
        printed = printer->PrintImageAt(std::string_view(png.constData(), static_cast<std::size_t>(png.size())), left,
                                        top, size.width, size.height, size.landscape, "Wexonda World Map");
    }
    // Covers both a missing printable area and a job that PrintImageAt reports as failed.
    if (!printed) session.services.prompts.Message("The map could not be printed.");
}

}  // namespace wexonda
