// Mailing labels on the printer: the print mode, continuous stock or sheets,
// and the counters of the open job.
#include "wexonda/windows/label_printing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/number_text.h"
#include "platform/printer_port.h"
#include "platform/text.h"
#include "wexonda/lookup/record.h"
#include "wexonda/lookup/record_display.h"
#include "wexonda/state/session.h"
#include "wexonda/windows/label_layout.h"

namespace wexonda {

namespace {

constexpr unsigned char kDegreeSign = 248;

platform::PrinterFont labelFont(const Settings& settings)
{
    const FontSetting& font = settings.LabelFont;
    return platform::PrinterFont{font.name, font.size, font.bold, font.italic};
}

// A job's text starts in the label font.
void startJobFont(Session& session, platform::PrinterPort& printer)
{
    if (!printer.JobOpen()) printer.SetFont(labelFont(session.settings));
}

void setReadyCaption(Session& session, const char* what)
{
    session.main.view->SetPrintedCaption(what + platform::GeneralNumberText(session.printing.LabelsPrinted));
}

// Lines 1 to 6 on continuous stock, each without its leading blanks.
int printContinuous(Session& session, platform::PrinterPort& printer)
{
    startJobFont(session, printer);
    for (std::size_t line = 1; line <= 6; ++line) {
        const std::string_view text = platform::TrimLeadingBlanks(session.lookup.LabelLines[line]);
        if (const int failure = printer.PrintText(text, true); failure != 0) return failure;
    }
    return 0;
}

// The label into the sheet cell numbered SheetPosition, when the sheet has
// that cell.
int printSheetLabel(Session& session, platform::PrinterPort& printer)
{
    const SheetLayout layout = ReadSheetLayout(session.settings);
    PrintingState& state = session.printing;
    printer.SetOrigin(state.MinLeftMargin, state.MinTopMargin);

    const std::optional<LabelCellCorner> cell = SheetCell(layout, state.SheetPosition);
    if (!cell) return 0;

    startJobFont(session, printer);
    // Opens the page when no job is open.
    if (const int failure = printer.PrintText("", false); failure != 0) return failure;
    printer.SetFont(labelFont(session.settings));
    if (const int failure = printer.PrintText("", false); failure != 0) return failure;
    printer.SetPosition(cell->x, cell->y);
    double y = cell->y;
    for (int line = 1; line <= 6; ++line) {
        const std::string& text = session.lookup.LabelLines[static_cast<std::size_t>(line)];
        printer.SetPosition(cell->x, y);
        if (const int failure = printer.PrintText(text, false); failure != 0) return failure;
        y += printer.TextHeight(text);
    }
    return 0;
}

int printLabel(Session& session, bool reportFailure)
{
    PrintingState& state = session.printing;
    if (state.NewSheetPending == 1) {
        state.NewSheetPending = 0;
        state.LabelsPrinted = 0;
    }
    if (!LabelHasRecord(session)) {
        session.services.prompts.Message(kLookUpFirst);
        return 0;
    }

    platform::PrinterPort* printer = session.printer;
    int failure = printer == nullptr ? platform::kPrinterNone : 0;
    if (failure == 0 && session.main.PrintAllInformation) {
        std::string text = session.display.Text();
        StripDegrees(text);
        startJobFont(session, *printer);
        failure = printer->PrintText(text, true);
        if (failure == 0) {
            ++state.LabelsPrinted;
            setReadyCaption(session, "Records out:");
        }
    } else if (failure == 0 && session.settings.CheckOldStyleLabels == 1) {
        failure = printContinuous(session, *printer);
        if (failure == 0) {
            ++state.SheetPosition;
            ++state.LabelsPrinted;
            setReadyCaption(session, "Labels ready to print:");
        }
    } else if (failure == 0) {
        failure = printSheetLabel(session, *printer);
        if (failure == 0) {
            ++state.SheetPosition;
            ++state.LabelsPrinted;
            setReadyCaption(session, "Labels ready to print:");
            if (static_cast<double>(state.SheetPosition) == SheetCellCount(ReadSheetLayout(session.settings))) {
                state.SheetPosition = 0;
                state.LabelsPrinted = 0;
                failure = printer->EndJob();
                state.NewSheetPending = 1;
                session.main.view->SetPrintedCaption("");
            }
        }
    }
    if (failure != 0 && reportFailure) ShowPrinterError(session.services.prompts, failure);
    return failure;
}

}  // namespace

void ShowPrinterError(platform::Prompts& prompts, int failure)
{
    prompts.Message("Printer error " + platform::GeneralNumberText(failure) + ".  Check your settings and try again.");
}

std::string StripDegrees(std::string& text)
{
    std::replace(text.begin(), text.end(), static_cast<char>(kDegreeSign), ' ');
    return text;
}

bool LabelHasRecord(const Session& session)
{
    const std::string& line = session.lookup.LabelLines[2];
    return !line.empty() && line.find_first_of("\r\n") == std::string::npos;
}

int PrintALabel(Session& session, bool reportFailure)
{
    const int failure = printLabel(session, reportFailure);
    session.main.view->FocusCallInput();
    return failure;
}

int PrintButton_Click(Session& session, bool reportFailure) { return PrintALabel(session, reportFailure); }

void EjectPage(Session& session)
{
    const int failure = session.printer != nullptr ? session.printer->EndJob() : 0;
    if (failure != 0) ShowPrinterError(session.services.prompts, failure);
    PrintingState& state = session.printing;
    state.NewSheetPending = 1;
    session.main.view->SetPrintedCaption("");
    state.SheetPosition = 0;
}

void MenuSkipLabels_Click(Session& session)
{
    // In all-information mode every blank label would print the record.
    if (session.main.PrintAllInformation) return;
    const std::optional<std::string> answer = session.services.prompts.Input(
        "Please enter the number of blank labels you wish to skip:", "Wexonda - Skip Blank Labels");
    const double n = platform::LeadingNumber(answer.value_or(""));
    if (!(n > 0 && n < 100)) return;

    std::array<std::string, 7>& lines = session.lookup.LabelLines;
    const std::array<std::string, 7> kept = lines;
    for (std::size_t line = 1; line <= 6; ++line) lines[line] = " ";
    for (int i = 1; i <= n; ++i) PrintButton_Click(session);
    for (std::size_t line = 1; line <= 6; ++line) lines[line] = kept[line];
}

void MenuPrintSearchResults_Click(Session& session)
{
    HitList& hits = *session.main.hits;
    platform::Prompts& prompts = session.services.prompts;
    const int n = hits.Rows() - 1;
    if (n < 1) {
        prompts.Message("There is no hit list in memory, you must perform a field search first.");
        return;
    }
    if (prompts.Ask("This will print up to " + platform::GeneralNumberText(n) +
                        " U.S. records from your Field search.  Are you sure you want to do this?",
                    platform::Buttons::YesNo) != platform::Answer::Yes) {
        prompts.Message("Print cancelled");
        return;
    }

    LookupState& state = session.lookup;
    // The labels whose print succeeded.
    int printed = 0;
    bool failedBefore = false;
    // The row shown when the run ends.
    int last = n;
    // One command, one document: on a port that writes files the run's
    // sheets go into one file.
    platform::PrinterPort* printer = session.printer;
    platform::PrintDocument document = printer != nullptr ? printer->BeginDocument() : platform::PrintDocument();
    for (int i = 1; i <= n; ++i) {
        hits.SetRow(i);
        session.view->SetHitCaption("Hit" + platform::GeneralNumberText(i) + " of " + platform::GeneralNumberText(n));

        std::string record = hits.Cell(i, hits.Cols() - 1);
        ParseRecord(record, state.fields);
        const std::string call = state.fields[FieldCallsign];
        state.CurrentCall = call;
        // No row may print the label of the row before it.
        PrepareHitRecord(session, call);
        PrintInfo(session);

        if (platform::TrimBlanks(state.CountryName) != "USA") continue;
        // Unlisted and cross-reference records have no label: passed over.
        if (!LabelHasRecord(session)) continue;
        // Only the run's first printer failure is shown: without a printer a
        // long result would raise a box for every row.
        if (PrintButton_Click(session, !failedBefore) != 0) {
            failedBefore = true;
            // The file took the run's earlier sheets with it, and a new one
            // would hold only the rest of the run.
            if (document.Failure() != 0) {
                last = i;
                break;
            }
            continue;
        }
        ++printed;
    }
    // With no sheet left open the run's file is finished here; when it
    // cannot be written whole, none of its labels was printed.
    if (const int failure = document.End(); failure != 0) {
        if (!failedBefore) ShowPrinterError(prompts, failure);
        printed = 0;
    }

    const std::string lastCall = state.fields[FieldCallsign];
    DisplayHit(session, lastCall);
    // Next Hit and Previous Hit go on from the row left shown.
    session.main.view->SetNextHitVisible(last < n);
    session.main.view->SetPreviousHitVisible(last >= 2);
    session.main.view->SetPrintedCaption(platform::GeneralNumberText(printed) + " labels sent to printer.");
    if (printed > 0 &&
        prompts.Ask("Do you want the last page to eject from the printer now?  Answer No if you want to print labels "
                    "on the end of the last sheet.",
                    platform::Buttons::YesNo) == platform::Answer::Yes) {
        EjectPage(session);
    }
}

void SendOpenPrintJob(Session& session)
{
    if (session.printer == nullptr || !session.printer->JobOpen()) return;
    // The last chance to tell that the sheet never reached the paper.
    if (const int failure = session.printer->EndJob(); failure != 0) {
        ShowPrinterError(session.services.prompts, failure);
    }
}

}  // namespace wexonda
