// Opening a hit of the result grid as the main window's current record, and
// the field-search window's two openers of it.
#pragma once

namespace wexonda {

struct Session;

// Hit row r (1 .. Rows - 1) of the hit list: its record parsed into Fields,
// CurrentCall, the record shown, the hit caption and both hit buttons. Any
// other row does nothing.
void OpenHitRow(Session& session, int r);

// The Back button: the current row (row 1 when none is current) opened, or
// with no hits both hit buttons hidden and the caption emptied; then the
// main window shown with the focus in its callsign box.
void OpenHitFromBack(Session& session);

// A double click (or Enter) on the grid: the current row opened and the main
// window shown; false, and nothing done, on row 0.
bool OpenCurrentHit(Session& session);

}  // namespace wexonda
