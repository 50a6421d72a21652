// Mailing labels on the printer: one label (or the whole record) per print,
// sheets of labels filled cell by cell and sent when full, Eject Page, Skip
// Blank Labels, and the printing of a whole field-search result.
#pragma once

#include <string>

namespace platform {
class Prompts;
}

namespace wexonda {

struct Session;

inline constexpr const char* kLookUpFirst = "You must look up a call first.";

// "Printer error N.  Check your settings and try again."
void ShowPrinterError(platform::Prompts& prompts, int failure);

// Every degree sign (byte 248) becomes a blank, in text and in the result.
std::string StripDegrees(std::string& text);

// The shown record's label line 2 holds a record: not empty, and no NO MATCH
// line (which carries a line end).
bool LabelHasRecord(const Session& session);

// Prints one label, or the record's display text in all-information mode.
// A printer failure is shown when reportFailure, and returned (0: none).
int PrintALabel(Session& session, bool reportFailure = true);
// The "&Print" button and File > "&Print".
int PrintButton_Click(Session& session, bool reportFailure = true);

// Ends the print job so that the sheet so far is printed and ejected; the
// state starts a fresh sheet even when the printer fails.
void EjectPage(Session& session);

// File > "&Skip x Blank Labels...".
void MenuSkipLabels_Click(Session& session);

// File > "Print Field Search Results", over session.main.hits.
void MenuPrintSearchResults_Click(Session& session);

// A job still open when the program ends is sent; its failure is shown.
void SendOpenPrintJob(Session& session);

}  // namespace wexonda
