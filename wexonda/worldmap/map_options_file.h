// The map options: the file "mapoptions.cfg" read into and written from the
// options model, the colour reset, the print orientation rules and the
// colour preview's drawing.
//
// "mapoptions.cfg": Windows-1252 text, CR LF line ends, ten lines of a key
// (with its "=") and a value, in this order:
//   MAPDISPLAYLONGPATH=      " 0" or " 1" (the general number text)
//   MAPHOMEDOTCOLOR=         colour 0x00BBGGRR as upper-case hex, no prefix,
//   MAPDESTINATIONDOTCOLOR=    no leading zeros ("C00000", "FF", "0")
//   MAPSHORTPATHCOLOR=
//   MAPLONGPATHCOLOR=
//   MAPPRINTPORTRAIT=        "True" or "False"
//   MAPPRINTLANDSCAPE=       "True" or "False"
//   MAPPRINTWIDTH=           the width text without leading or trailing blanks
//   MAPTOP=                  the map window's top in twips, plain digits
//   MAPLEFT=                 the map window's left in twips
// Reading takes each line trimmed of blanks and upper-cased and looks for
// every key anywhere in it; the value is the line's last characters, as many
// as the line is longer than the key. A value that does not read is skipped.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "wexonda/state/map_state.h"
#include "wexonda/worldmap/map_surface.h"

namespace wexonda {

struct Session;

// The temporary file of a rewrite, beside "mapoptions.cfg".
inline constexpr std::string_view kMapOptionsRewriteFile = "mapoptions.cfg.new";

// The screen's size in twips.
struct MapScreenSize {
    int width = 0;
    int height = 0;
};

// The positions a file gave, each already clamped (negative to 1) and
// accepted (on the screen).
struct MapPlaceRead {
    std::optional<int> top;
    std::optional<int> left;
};

// Applies the file's bytes to the options; the place is returned, not applied.
MapPlaceRead ApplyMapOptionsText(std::string_view bytes, MapOptionsModel& options, MapScreenSize screen);

// The file's ten lines.
std::string MapOptionsText(const MapOptionsModel& options, int top, int left);

// The place a first load gives the map window: centred on the screen.
void CentredMapPlace(MapScreenSize screen, int& left, int& top);

// `LoadConfiguration`: no file leaves everything as it is; a position read
// loads the map window first (loadMap) and then moves it.
void LoadMapOptions(Session& session, const std::filesystem::path& file, MapScreenSize screen,
                    const std::function<void()>& loadMap);

// `SaveConfiguration`: rewrites the file atomically through its own
// temporary file; a map window never loaded is written at the place its load
// would give. False (and a log line) when the file could not be written.
bool SaveMapOptions(Session& session, const std::filesystem::path& file, MapScreenSize screen);

// `LabelReset`: the reset colours (which differ from the design values).
void ResetMapColors(MapOptionsModel& options);
// The option buttons' clicks: the other is cleared and the width clamped.
void OptionLandscape_Click(MapOptionsModel& options);
void OptionPortrait_Click(MapOptionsModel& options);

// `RefreshMap`: the colour preview's drawing on a surface of any size, in a
// user scale of (1, 1) to (100, 100); pixelsPerUnitX turns the circles'
// radii (x units) into dot widths.
void DrawMapOptionsPreview(const MapOptionsModel& options, MapSurface& surface, double pixelsPerUnitX);

}  // namespace wexonda
