// The lookup driver: clears the current record, fills it from the local
// sources or the online service, and drives the main window's display steps.
#include "wexonda/lookup/lookup.h"

#include <cstdint>
#include <string>

#include "platform/number_text.h"
#include "wexonda/lookup/country.h"
#include "wexonda/lookup/database_files.h"
#include "wexonda/base/log.h"
#include "wexonda/lookup/online_lookup.h"
#include "wexonda/lookup/overlays.h"
#include "wexonda/lookup/record.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

void clearRecord(LookupState& state)
{
    state.fields.Clear();
    for (std::string& line : state.LabelLines) line.clear();
    state.FromMainDatabase = false;
    state.FromUpdates = false;
    state.FromUserEdited = false;
}

// The main database, every listed monthly update file and the user-edited
// records, in that order; each later source may replace the record. False
// when there is no callsign to look for.
bool lookupLocal(Session& session, const std::string& call)
{
    LookupState& state = session.lookup;
    LookupView& view = *session.view;

    WriteLog(session, "Call OpenFiles");
    OpenFiles(session);
    WriteLog(session, "OpenFiles done");
    // The pair stays open; the next opening closes it.
    if (call.empty()) return false;

    WriteLog(session, "Search callsign index");
    view.SetStatusText("Searching callsign index...");
    const IndexHit hit = SearchIndex(session, call);
    WriteLog(session, "Finished index search: " + platform::GeneralNumberText(static_cast<double>(hit.position)));

    if (hit.position > 0) {
        state.RecordText = ReadRecordAt(session, hit, call);
        WriteLog(session, "Offset > 0");
    } else {
        state.RecordText.clear();
    }
    if (!state.RecordText.empty()) {
        state.FromMainDatabase = true;
        state.RecordText = CleanRecord(state.RecordText);
        ParseRecord(state.RecordText, state.fields);
    }

    const auto& updateFiles = session.updates.UpdateFiles;
    for (std::size_t i = 1; i <= 12; ++i) {
        const std::string& name = updateFiles[i];
        if (name.empty()) continue;
        view.SetStatusText("Searching in Wexonda Updates file " + name + "...");
        WriteLog(session, "LookupSuppCall " + call + " " + name);
        LookupSuppCall(session, call, name);
    }

    WriteLog(session, "Search user edited");
    view.SetStatusText("Searching in user-edited file...");
    SearchUserEdited(session, call);
    return true;
}

// Moves the world map's destination to the record's position, else to the
// capital. The map gets copies: it must not change the record or the
// country facts, which the later steps read.
void updateWorldMap(Session& session, const std::string& call)
{
    LookupState& state = session.lookup;
    WorldMapPort& map = *session.worldMap;
    map.SelectFirstCountry();
    const std::string& latitude = state.fields[FieldLatitude];
    const std::string& longitude = state.fields[FieldLongitude];
    if (!latitude.empty() || !longitude.empty()) {
        std::string lat = latitude;
        std::string lon = longitude;
        std::string label = call;
        map.UpdateMap(lat, lon, label);
    } else if (!state.cLat.empty()) {
        std::string lat = state.cLat;
        std::string lon = state.cLong;
        std::string label = "(capital city)";
        map.UpdateMap(lat, lon, label);
    }
}

void showNoMatch(Session& session, const std::string& call)
{
    LookupState& state = session.lookup;
    WriteLog(session, call + " not found");
    // The status colour stays what the last found lookup made it.
    session.view->SetStatusText(" " + call + " not found");
    session.display.Set("\r\n NO MATCH " + call + "\r\n Country: " + state.CountryName + "\r\n");
    state.LabelLines[2] = "NO MATCH " + call + "\r\n";
    if (state.CountryName.find("GERMANY") != std::string::npos) {
        session.display.Append("\r\n Data not released by country due to privacy laws.\r\n");
    }
    session.display.Append("\r\n");
    if (!state.cLat.empty()) session.presenter->PrintHeadingDistance(session);
}

void showFound(Session& session, const std::string& call, bool online)
{
    LookupView& view = *session.view;
    WriteLog(session, call + " found");
    if (online) {
        view.SetStatusColour(kColourYellow);
        view.SetStatusText("Wexonda lookup: " + call + " found");
    } else {
        view.SetStatusColour(kColourWhite);
        view.SetStatusText(" " + call + " found");
    }
    view.SetDisplayVisible(false);
    WriteLog(session, "PrintInfo");
    session.presenter->PrintInfo(session);
    view.SetDisplayVisible(true);
    WriteLog(session, "Finished LookupCall");
}

}  // namespace

void LookupCall(Session& session, std::string_view callText)
{
    const std::string call(callText);
    LookupState& state = session.lookup;
    LookupView& view = *session.view;

    WriteLog(session, "LookupCall " + call);
    view.SetHitButtonsVisible(false);
    view.SetHitCaption("");
    view.SetPhotoVisible(false);
    clearRecord(state);

    // Read once: the found line's colour follows the source actually asked.
    const bool online = session.settings.MenuOnlineLookups;
    if (online) {
        if (!OnlineLookup(session, call)) return;
    } else {
        if (!lookupLocal(session, call)) return;
    }

    WriteLog(session, "Searching for photo");
    view.SetStatusText("Searching for a photo...");
    session.presenter->DisplayCallPhoto(session, call);

    WriteLog(session, "Looking up country");
    view.SetStatusText("Looking up country...");
    state.CountryName = LookupCountry(session, call);
    DisplayZoneLabels(session);

    WriteLog(session, "Update world map");
    updateWorldMap(session, call);

    WriteLog(session, "Find flag");
    view.SetStatusText("Finding flag...");
    session.presenter->DisplayFlag(session);

    WriteLog(session, "Find map");
    view.SetStatusText("Finding map...");
    session.presenter->DisplayMap(session);
    WriteLog(session, "Out of DisplayMap");

    WriteLog(session, "Set label caption=''");
    view.SetStatusText("");

    WriteLog(session, "Close files.");
    CloseFiles(session);
    LetGoOfLeftUpdatePairs(session);

    if (state.fields[FieldCallsign].empty()) {
        showNoMatch(session, call);
        return;
    }
    showFound(session, call, online);
}

}  // namespace wexonda
