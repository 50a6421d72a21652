// The record display's position line and the beam heading and distance lines
// from the user's own station, with the capital standing in for a record
// that has no position.
#include "wexonda/lookup/heading_distance.h"

#include <optional>
#include <utility>

#include "platform/cp1252.h"
#include "platform/number_text.h"
#include "wexonda/geography/geo_functions.h"
#include "wexonda/geography/path_distance.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

// Converts the great-circle distance into short and long path figures in miles and kilometres,
// then appends the distance line, and the heading line with the long path heading taken from
// ReverseHeading of the short one, both headings formatted as "###.0".
void appendDistanceLines(const Settings& settings, double ownLat, double ownLon, double recordLat,
                         double recordLon, std::string& text)
{
    const PathDistances d = DistancesOf(GreatCircleDistance(ownLat, ownLon, recordLat, recordLon));
    // Any nonzero setting selects kilometres.
    const bool km = settings.CheckDisplayKilometers != 0;
    const std::string distance = DistanceText(d.miles, d.kilometres, km);
    const std::string longDistance = DistanceText(d.longMiles, d.longKilometres, km);
    text += "  Distance: " + distance + ",  Long path: " + longDistance + "\r\n";

    double heading = BeamHeading(ownLat, ownLon, recordLat, recordLon);
    double longHeading = ReverseHeading(heading);
    text += "  Heading: " + platform::FormatNumber(heading, "###.0") + ",  Long path: " +
            platform::FormatNumber(longHeading, "###.0") + "\r\n";
}

}  // namespace

void PrintLatLong(Session& session, std::string& text)
{
    const Fields& fields = session.lookup.fields;
    const std::string& latitude = fields[FieldLatitude];
    const std::string& longitude = fields[FieldLongitude];
    if (latitude.empty()) {
        // Without a latitude the longitude alone is not shown.
        text += "\r\n";
        return;
    }
    std::string latitudeText;
    std::string longitudeText;
    // Only the value 1 selects degrees, minutes and seconds; any other value formats the leading
    // number of each field as decimals.
    if (session.settings.CheckDisplayDMS == 1) {
        latitudeText = DecimalToDMS(latitude, true);
        longitudeText = DecimalToDMS(longitude, false);
    } else {
        latitudeText = FormatLatitude(platform::LeadingNumber(latitude));
        longitudeText = FormatLongitude(platform::LeadingNumber(longitude));
    }
    text += "   Latitude: " + latitudeText + "     \tLongitude: " + longitudeText + "\r\n";
}

void PrintHeadingDistance(Session& session, std::string& text)
{
    const Settings& settings = session.settings;
    LookupState& state = session.lookup;
    Fields& fields = state.fields;
    const std::string& ownCall = settings.InputCallsign;

    // The capital's position stands in only while the lines are computed.
    std::optional<std::pair<std::string, std::string>> saved;
    // The capital stands in only when the record has no latitude, a capital position is known and
    // the own callsign is set; both fields are saved, since a longitude without latitude is
    // overwritten too.
    if (fields[FieldLatitude].empty() && !state.cLat.empty() && !ownCall.empty()) {
        saved.emplace(fields[FieldLatitude], fields[FieldLongitude]);
        fields[FieldLatitude] = state.cLat;
        fields[FieldLongitude] = state.cLong;
        text += "   (heading and distance to capital of country)\r\n";
    }
    // The notice is appended, but the computation below still runs on the position in the
    // settings.
    if (ownCall.empty()) {
        text += "   (*You must enter your callsign in the\r\n"
                "    Options Menu for Heading and Distance to work)\r\n";
    }

    // A coordinate of exactly 0 counts as missing below, so a record on the equator or the prime
    // meridian gets no heading or distance.
    const double recordLat = platform::LeadingNumber(fields[FieldLatitude]);
    const double recordLon = platform::LeadingNumber(fields[FieldLongitude]);

    // No result also when the looked-up call is the own one, compared case-insensitively with the
    // call input box, or when the own position in the settings is zero.
    bool noResult = recordLat == 0 || recordLon == 0 ||
                    platform::UpperCase1252(ownCall) == platform::UpperCase1252(session.view->CallInputText()) ||
                    platform::LeadingNumber(settings.Latitude) == 0 ||
                    platform::LeadingNumber(settings.Longitude) == 0;
    if (!noResult) {
        // The own position is compared both as text and as numbers; a match either way means the
        // record is at the user's own spot.
        const std::string ownLatText = signedCaption(settings.Latitude, 'S');
        const std::string ownLonText = signedCaption(settings.Longitude, 'W');
        const double ownLat = platform::LeadingNumber(ownLatText);
        const double ownLon = platform::LeadingNumber(ownLonText);
        noResult = (fields[FieldLatitude] == ownLatText && fields[FieldLongitude] == ownLonText) ||
                   (recordLat == ownLat && recordLon == ownLon);
        if (!noResult) appendDistanceLines(settings, ownLat, ownLon, recordLat, recordLon, text);
    }
    // Every no-result case still appends a line with empty values.
    if (noResult) text += "   Distance:              \tHeading:\r\n";

    // Restoring leaves the record's own empty position for any later reader of Fields.
    if (saved) {
        fields[FieldLatitude] = std::move(saved->first);
        fields[FieldLongitude] = std::move(saved->second);
    }
}

}  // namespace wexonda
