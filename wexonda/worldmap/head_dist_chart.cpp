// The heading and distance chart.
#include "wexonda/worldmap/head_dist_chart.h"

#include "platform/file_io.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "wexonda/geography/geo_functions.h"
#include "wexonda/geography/path_distance.h"
#include "wexonda/base/log.h"
#include "wexonda/state/session.h"
#include "wexonda/worldmap/map_layers.h"

namespace wexonda {

namespace {

// Print zones are 14 columns wide, so every item after the name column starts at a multiple of 14.
constexpr std::size_t kZone = 14;
// Every row's name column is exactly this wide: longer names are cut and shorter ones padded.
constexpr std::size_t kNameWidth = 35;

// The next item starts at the first print zone after the end of the line so far.
void zoneItem(std::string& line, std::string_view item)
{
    // Pads to the next multiple of kZone at or after the line's end; an empty line gets no
    // padding. For example, the 35-column name plus "Heading" makes (34 / 14 + 1) * 14 = 42, then
    // 49, and "Distance" then starts at (48 / 14 + 1) * 14 = 56. A line already ending on a
    // multiple, such as 42, is not padded.
    if (!line.empty()) line.resize(((line.size() - 1) / kZone + 1) * kZone, ' ');
    line.append(item);
}

std::string nameColumn(std::string_view name)
{
    // substr stops at the name's end, so a short name is taken whole, and the resize below pads
    // it.
    std::string column(name.substr(0, kNameWidth));
    column.resize(kNameWidth, ' ');
    return column;
}

}  // namespace

std::tm LocalNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::optional<std::string> HeadDistChartText(const Session& session, const std::tm& today)
{
    const Settings& settings = session.settings;
    // The signed values come from signedCaption with the letters 'S' and 'W', while the test below
    // reads the raw captions.
    const double hLat = platform::LeadingNumber(signedCaption(settings.Latitude, 'S'));
    const double hLon = platform::LeadingNumber(signedCaption(settings.Longitude, 'W'));
    // Home counts as unset only when both captions read as 0. A home with only its latitude or
    // only its longitude at 0 still gives a chart.
    if (platform::LeadingNumber(settings.Latitude) == 0 && platform::LeadingNumber(settings.Longitude) == 0) {
        return std::nullopt;
    }

    std::string text;
    // Every line ends in CR LF, whatever the platform.
    auto line = [&text](std::string_view content) {
        text.append(content);
        text.append("\r\n");
    };
    line("Heading and Distance to World-Wide Capital Cities");
    line("Origin point: " + settings.InputCallsign + ", Latitude: " + settings.Latitude +
         ", Longitude: " + settings.Longitude);
    line("");
    std::string head = nameColumn("Country Name");
    zoneItem(head, "Heading");
    zoneItem(head, "Distance");
    line(head);
    std::string rule = nameColumn("------------");
    zoneItem(rule, "-------");
    zoneItem(rule, "--------");
    line(rule);

    const std::vector<std::string>& items = session.map.countryItems;
    // Starts at 1, so the first country item is never charted. Items without "(" are passed over
    // before splitting, and SplitCapitalLine drops those with no comma after it.
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (items[i].find('(') == std::string::npos) continue;
        const std::optional<CapitalLine> capital = SplitCapitalLine(items[i]);
        if (!capital) continue;
        const double pLat = platform::LeadingNumber(capital->latitude);
        const double pLon = platform::LeadingNumber(capital->longitude);
        const double d = GreatCircleDistance(hLat, hLon, pLat, pLon);
        // A capital at home has no heading; the chart goes on without it.
        if (d == 0) continue;
        // Both units come from the one distance; the setting below picks which one is printed,
        // rounded to a whole number.
        const PathDistances distances = DistancesOf(d);
        std::string row = nameColumn(capital->name);
        zoneItem(row, platform::FormatNumber(BeamHeading(hLat, hLon, pLat, pLon), "###.0"));
        // Any nonzero value of CheckDisplayKilometers selects kilometres.
        if (settings.CheckDisplayKilometers != 0) {
            zoneItem(row, platform::FormatNumber(distances.kilometres, "######") + " km.");
        } else {
            zoneItem(row, platform::FormatNumber(distances.miles, "######") + " mi.");
        }
        line(row);
    }
    line("");
    // The date comes from today as passed in, not from the clock, so the text depends only on the
    // session and that date.
    std::string footer = "Printed " + platform::FormatDate(today, "mm-dd-yyyy") + " by the Wexonda CD-ROM";
    // The web address is added only when it is set.
    if (!session.site.MakerWebAddress.empty()) footer += ", " + session.site.MakerWebAddress;
    line(footer + ".");
    return text;
}

void MenuViewHeadDistChart_Click(Session& session, const ChartClock& clock, const std::filesystem::path& folder,
                                 bool open)
{
    // The clock is read once per click, and its result dates the chart.
    const std::optional<std::string> chart = HeadDistChartText(session, clock());
    if (!chart) {
        session.services.prompts.Message(
            "You must enter your callsign and click 'Look Up' in the configuration window so Wexonda will know "
            "the origin point for the heading/distance calculations.");
        // Without home the configuration window is shown and no file is written or opened.
        session.main.windows->ShowConfiguration();
        return;
    }
    platform::FileWriteFailure failure;
    // The rewrite goes through kHeadDistChartRewriteFile in the same folder. On failure the
    // details go only to the log and the user sees the short message.
    if (!platform::WriteFileAtomically(folder / kHeadDistChartFile, *chart, kHeadDistChartRewriteFile, &failure)) {
        WriteLog(session, "Could not write headDistChart.txt: " + platform::DescribeWriteFailure(failure));
        session.services.prompts.Message("Could not write headDistChart.txt.");
        return;
    }
    // With open false the chart is written but not shown.
    if (!open) return;
    // Pending events are processed before the opener is called.
    session.main.view->ProcessPendingEvents();
    // By its whole path: a bare name would be taken from the current drive's
    // root, not from the folder it was written in.
    session.services.opener.OpenFile(folder / kHeadDistChartFile);
}

}  // namespace wexonda
