// Opening a hit of the result grid in the main window.
#include "wexonda/mainwindow/hit_opening.h"

#include <string>

#include "wexonda/lookup/record.h"
#include "wexonda/lookup/record_display.h"
#include "wexonda/mainwindow/callsign_entry.h"
#include "wexonda/state/session.h"

namespace wexonda {

// Row 0 is never opened, and neither is any row past the last; the last column holds the record
// that fills the lookup fields.
void OpenHitRow(Session& session, int r)
{
    HitList& hits = *session.main.hits;
    const int rows = hits.Rows();
    if (r < 1 || r > rows - 1) return;
    LookupState& state = session.lookup;
    std::string record = hits.Cell(r, hits.Cols() - 1);
    ParseRecord(record, state.fields);
    state.CurrentCall = state.fields[FieldCallsign];
    // A copy: DisplayHit may replace Fields with a user-edited line.
    const std::string call = state.fields[FieldCallsign];
    DisplayHit(session, call);
    // The hit count excludes row 0, so with 5 rows the third row shows as 3 of 4.
    session.view->SetHitCaption(HitCaption(r, rows - 1));
    ShowHitButtons(session, r);
}

void OpenHitFromBack(Session& session)
{
    HitList& hits = *session.main.hits;
    // One row or none means no hit to open, so the hit buttons and caption are cleared.
    if (hits.Rows() <= 1) {
        session.main.view->SetNextHitVisible(false);
        session.main.view->SetPreviousHitVisible(false);
        session.view->SetHitCaption("");
    } else {
        // With no row selected (row 0), the first hit is opened.
        OpenHitRow(session, hits.Row() == 0 ? 1 : hits.Row());
    }
    session.main.view->ShowMainWindow();
    session.main.view->FocusCallInput();
}

bool OpenCurrentHit(Session& session)
{
    const int row = session.main.hits->Row();
    // Returns false, with nothing shown, when no hit row is selected.
    if (row < 1) return false;
    OpenHitRow(session, row);
    session.main.view->ShowMainWindow();
    return true;
}

}  // namespace wexonda
