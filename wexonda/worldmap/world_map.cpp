// Station marking, paths, heading and distance texts, and the load of the
// map window's own state.
#include "wexonda/worldmap/world_map.h"

#include <cmath>
#include <ctime>

#include "platform/file_io.h"
#include "platform/number_text.h"
#include "platform/text_lines.h"
#include "wexonda/geography/geo_functions.h"
#include "wexonda/geography/path_distance.h"
#include "wexonda/base/log.h"
#include "wexonda/state/session.h"
#include "wexonda/worldmap/map_view.h"

namespace wexonda {

namespace {

// Path points every 25 nautical miles.
constexpr double kPathStep = 25;

struct MapPoint {
    double x;
    double y;
};

// x comes from the longitude and y from the latitude.
MapPoint at(double lat, double lon) { return {lon2x(lon), lat2y(lat)}; }

// Paints a white box the size of the text under the given corner, so text drawn there later stands
// on white.
void textBox(MapSurface& surface, MapPoint corner, const std::string& text)
{
    surface.SetFillColour(kMapWhite);
    surface.SetTextColour(kMapWhite);
    const MapTextExtent extent = surface.TextExtent(text);
    surface.Box(corner.x, corner.y, corner.x + extent.width, corner.y + extent.height, kMapWhite, kMapWhite);
}

}  // namespace

// A previous point of exactly 0,0 counts as none yet. segmentTo then draws nothing, and the next
// LineTo starts from the surface's current pen position.
void PlotPath(MapSurface& surface, double lat1, double lon1, double lat2, double lon2, double first, double last,
              double step, std::uint32_t colour, bool longPath)
{
    double previousLat = 0;
    double previousLon = 0;
    auto segmentTo = [&](double lat, double lon) {
        if (!(previousLat == 0 && previousLon == 0)) {
            const MapPoint p = at(lat, lon);
            // For example, a previous longitude of 178 and a next one of -179 differ by 357, so
            // the pen moves instead of drawing.
            if (std::abs(lon - previousLon) > 45) surface.MoveTo(p.x, p.y);
            else surface.LineTo(p.x, p.y, colour);
        }
    };
    if (step > 0) {
        // Computing s as first + k * step keeps rounding from building up. The negated test also
        // stops on NaN. With first 0, last 60 and step 25, s takes the values 0, 25 and 50.
        for (long k = 0;; ++k) {
            const double s = first + static_cast<double>(k) * step;
            if (!(s <= last)) break;
            const double lat = PathPointLat(lat1, lon1, lat2, lon2, s, longPath);
            const double lon = PathPointLon(lat1, lon1, lat2, lon2, s, longPath);
            segmentTo(lat, lon);
            previousLat = lat;
            previousLon = lon;
        }
    }
    // The end point obeys the same rule: a final segment over the date line
    // would cross the whole map.
    segmentTo(lat2, lon2);
    // When no path point was kept (step not positive, first past last, or a last point exactly at
    // 0,0), a single line goes to the end point.
    if (previousLat == 0 && previousLon == 0) {
        const MapPoint p = at(lat2, lon2);
        surface.LineTo(p.x, p.y, colour);
    }
}

std::string MapNotice(int year)
{
    return "\xA9 " + std::to_string(year) + " Wexonda";
}

int LocalYear()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r is the POSIX form; tm_year counts from 1900.
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

WorldMap::WorldMap(Session& session, MapSurface& surface, YearClock year)
    : session_(session), surface_(surface), year_(std::move(year))
{
}

// Loading fills countryItems first. An empty list leaves the selection as it was.
void WorldMap::SelectFirstCountry()
{
    EnsureLoaded();
    MapState& map = session_.map;
    if (!map.countryItems.empty()) map.countrySelection = 0;
}

void WorldMap::EnsureLoaded()
{
    if (session_.map.loaded) return;
    // The flag is set before the hook and load run. The UpdateMap call inside load() then returns
    // from EnsureLoaded at once instead of recursing.
    session_.map.loaded = true;
    if (session_.map.loadWindow) session_.map.loadWindow();
    load();
}

// Shows the whole world with no destination (empty lat), then reads the country list from the path
// after it is resolved through the drive map.
void WorldMap::load()
{
    MapState& map = session_.map;
    map.view = WholeWorldView();
    std::string lat, lon, label;
    UpdateMap(lat, lon, label);

    const std::string path = session_.lookup.DatabaseDrive + "\\ham0\\countrys.nam";
    const platform::DriveMap::Resolution found = session_.services.drives.Resolve(path);
    platform::FileRead file;
    if (found.status == platform::DriveMap::Status::Ok) file = platform::ReadWholeFile(found.path);
    if (found.status != platform::DriveMap::Status::Ok || !file) {
        WriteLog(session_, "Could not find " + path);
        return;
    }
    // An empty first entry comes before the file's lines, so they start at index 1 in file order.
    map.countryItems.emplace_back();
    bool any = false;
    platform::ForEachLine(file.Bytes(), [&](std::string_view line) {
        map.countryItems.emplace_back(line);
        any = true;
    });
    // Reading the first line of an empty list fails like a missing file.
    if (!any) WriteLog(session_, "Could not find " + path);
}

// Any non-empty lat other than "currentlat" recentres the view. An empty lat keeps the view and
// clears the destination texts. The redraw happens before the stations are marked on top.
void WorldMap::UpdateMap(std::string& lat, std::string& lon, std::string& label)
{
    EnsureLoaded();
    MapState& map = session_.map;
    if (lat == "currentlat") {
        lat = map.LabelLat;
        lon = map.LabelLon;
        label = map.LabelCall;
    } else if (!lat.empty()) {
        RecenterMap(map.view, lat, lon);
    }
    map.LabelLat = lat;
    map.LabelLon = lon;
    map.LabelCall = label;

    RedrawMap(session_, surface_, onLayer_);

    lat = map.LabelLat;
    lon = map.LabelLon;
    label = map.LabelCall;
    markStations();
}

// Drawing order: destination dot and call label, home dot, paths, dots again over the path ends,
// heading texts on white boxes, then the notice. Each step paints over the ones before it.
void WorldMap::markStations()
{
    MapState& map = session_.map;
    const MapView& v = map.view;
    const MapOptionsModel& options = map.options;
    MapSurface& s = surface_;

    s.SetLineWidth(2);
    const double hLat = platform::LeadingNumber(signedCaption(session_.settings.Latitude, 'S'));
    const double hLon = platform::LeadingNumber(signedCaption(session_.settings.Longitude, 'W'));
    const double dLat = platform::LeadingNumber(map.LabelLat);
    const double dLon = platform::LeadingNumber(map.LabelLon);
    const MapPoint home = at(hLat, hLon);
    const MapPoint destination = at(dLat, dLon);
    const std::uint32_t homeColour = options.LabelHomeDotColor;
    const std::uint32_t destinationColour = options.LabelDestinationDotColor;

    // The destination is marked only when both of its coordinates are non-zero.
    if (dLat != 0 && dLon != 0) {
        session_.main.view->SetWorldMapIconDot(dLon, dLat, destinationColour);
        s.SetFillColour(destinationColour);
        s.SetLineWidth(6);
        s.Dot(destination.x, destination.y, destinationColour);
        s.SetLineWidth(1);
        // Name and weight stay as they are: Courier New from the markers,
        // bold once a heading text has been written.
        MapFont font = s.CurrentFont();
        font.size = 8;
        s.SetFont(font);
        s.SetTextColour(kMapWhite);
        // The label is offset from the dot by shares of the view's spans. For example, a LatSpan
        // of 180 raises it 6.3 degrees.
        const MapPoint labelAt = at(dLat + 0.035 * v.LatSpan, dLon + 0.002 * v.LonSpan);
        s.Text(labelAt.x, labelAt.y, map.LabelCall);
    }

    // A home station at exactly 0,0 counts as unset, and nothing more is drawn.
    if (hLat == 0 && hLon == 0) return;
    s.SetTextColour(homeColour);
    // The 2-wide white dot inside the 6-wide coloured one leaves a ring.
    s.SetLineWidth(6);
    s.Dot(home.x, home.y, homeColour);
    s.SetTextColour(kMapWhite);
    s.SetLineWidth(2);
    s.Dot(home.x, home.y, kMapWhite);
    s.Refresh();

    // Unlike the check at 808, only a destination with both coordinates zero is skipped here.
    if ((hLat == dLat && hLon == dLon) || (dLat == 0 && dLon == 0)) return;
    const double d = GreatCircleDistance(hLat, hLon, dLat, dLon);
    if (d == 0) return;

    // d is passed to PlotPath as the short path's length, in the same units as kPathStep.
    const PathDistances distances = DistancesOf(d);
    const bool km = session_.settings.CheckDisplayKilometers != 0;
    const std::string distanceText = DistanceText(distances.miles, distances.kilometres, km);
    const std::string longDistanceText = DistanceText(distances.longMiles, distances.longKilometres, km);
    const double heading = BeamHeading(hLat, hLon, dLat, dLon);
    const double longHeading = ReverseHeading(heading);
    // Only the value 1 turns on the long path.
    const bool longPath = options.CheckDisplayLongPath == 1;

    // On the Qt surface Dot leaves the pen at home, so each path's first line, drawn from the pen,
    // starts at the home station.
    s.SetLineWidth(6);
    s.Dot(home.x, home.y, homeColour);
    s.SetLineWidth(2);
    PlotPath(s, hLat, hLon, dLat, dLon, 0, d, kPathStep, options.LabelShortPathColor, false);
    if (longPath) {
        s.SetLineWidth(6);
        s.Dot(home.x, home.y, homeColour);
        s.SetLineWidth(2);
        PlotPath(s, hLat, hLon, dLat, dLon, 0, distances.longNautical, kPathStep, options.LabelLongPathColor, true);
    }

    // The dots are painted again after the paths so they sit on top of the path lines.
    s.SetTextColour(homeColour);
    s.SetLineWidth(6);
    s.Dot(home.x, home.y, homeColour);
    s.SetLineWidth(2);
    s.SetTextColour(kMapWhite);
    s.Dot(home.x, home.y, kMapWhite);
    s.SetTextColour(destinationColour);
    s.SetLineWidth(6);
    s.Dot(destination.x, destination.y, destinationColour);

    s.SetFont(MapFont{"Arial", 8, true});
    s.Refresh();

    const std::string text1 = map.LabelCall + "     Heading: " + platform::FormatNumber(heading, "###.0") +
                              ", Distance: " + distanceText;
    // Both text lines start 1% of the span in from the left edge; the long-path line sits nearer
    // the bottom (3.5% against 6%).
    const MapPoint corner1 = at(v.BottomLat + 0.06 * v.LatSpan, v.LeftLon + 0.01 * v.LonSpan);
    textBox(s, corner1, text1);
    std::string text2;
    const MapPoint corner2 = at(v.BottomLat + 0.035 * v.LatSpan, v.LeftLon + 0.01 * v.LonSpan);
    if (longPath) {
        text2 = "Long Path Heading: " + platform::FormatNumber(longHeading, "###.0") +
                ", Long Path Distance: " + longDistanceText;
        textBox(s, corner2, text2);
    }
    // The texts are drawn after both boxes, so the second box cannot cover the first line.
    s.SetTextColour(kMapBlack);
    s.Text(corner1.x, corner1.y, text1);
    if (longPath) {
        s.SetTextColour(kMapRed);
        s.Text(corner2.x, corner2.y, text2);
    }

    // The notice is 6-point bold, 18.5% of the span in from the right edge. Its year comes from
    // the YearClock, so a caller can fix it.
    s.SetTextColour(kMapBlack);
    MapFont notice = s.CurrentFont();
    notice.size = 6;
    notice.bold = true;
    s.SetFont(notice);
    const MapPoint noticeAt = at(v.BottomLat + 0.04 * v.LatSpan, v.RightLon - 0.185 * v.LonSpan);
    s.Text(noticeAt.x, noticeAt.y, MapNotice(year_()));
    s.Refresh();
}

}  // namespace wexonda
