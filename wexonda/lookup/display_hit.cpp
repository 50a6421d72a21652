// Showing a record already parsed into Fields: the display half of a lookup,
// without the search and without moving the world map.
#include <string>
#include <string_view>

#include "wexonda/lookup/country.h"
#include "wexonda/lookup/overlays.h"
#include "wexonda/lookup/pictures.h"
#include "wexonda/lookup/record_display.h"
#include "wexonda/state/session.h"

namespace wexonda {

void PrepareHitRecord(Session& session, std::string_view callText)
{
    // Callers pass FieldCallsign itself, which the user-edited overlay may
    // replace: keep a copy.
    const std::string call(callText);
    LookupState& state = session.lookup;
    state.FromUserEdited = false;
    state.FromUpdates = false;
    for (std::string& line : state.LabelLines) line.clear();
    SearchUserEdited(session, call);
    state.CountryName = LookupCountry(session, call);
}

void DisplayHit(Session& session, std::string_view callText)
{
    // Its photo is the called one's, whatever the overlay puts in Fields.
    const std::string call(callText);
    LookupView& view = *session.view;

    PrepareHitRecord(session, call);
    DisplayZoneLabels(session);

    view.SetDisplayVisible(false);
    PrintInfo(session);
    view.SetDisplayVisible(true);

    DisplayCallPhoto(session, call);
    DisplayFlag(session);
    DisplayMap(session);

    view.SetStatusText("");
}

}  // namespace wexonda
