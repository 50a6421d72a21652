// Mailing-label printing over a recording printer: sheets, continuous stock,
// all-information mode, Eject Page, Skip Blank Labels and the printer's
// failures.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tests/windows/printing_test_support.h"
#include "wexonda/mainwindow/shutdown.h"
#include "wexonda/windows/label_printing.h"

namespace {

using namespace wexonda;
using printing_test::PrintingFixture;

class LabelPrinting : public PrintingFixture {};

// Positions are sums of doubles, so they are compared within this margin.
constexpr double kTolerance = 1e-9;

// With the defaults a sheet holds 30 labels. The 30th ends the job, clears the caption, resets the
// position and marks a new sheet pending. The 31st opens a second job in the top-left cell.
TEST_F(LabelPrinting, ThirtyFirstLabelStartsANewSheetWithTheDefaults)
{
    for (int k = 0; k < 31; ++k) {
        SetLabel("Name " + std::to_string(k));
        PrintALabel(S());
        if (k == 29) {
            EXPECT_EQ(printer.jobsEnded, 1);
            EXPECT_EQ(mainView.Caption(), "");
            EXPECT_EQ(S().printing.SheetPosition, 0);
            EXPECT_EQ(S().printing.NewSheetPending, 1);
        } else if (k < 29) {
            EXPECT_EQ(printer.jobsEnded, 0) << k;
        }
    }
    EXPECT_EQ(printer.jobsEnded, 1);
    EXPECT_TRUE(printer.JobOpen());
    EXPECT_EQ(mainView.Caption(), "Labels ready to print: 1");
    EXPECT_EQ(S().printing.LabelsPrinted, 1);
    EXPECT_EQ(S().printing.SheetPosition, 1);
    // Focus is returned after each of the 31 prints.
    EXPECT_EQ(mainView.focusCalls, 31);
    EXPECT_TRUE(Prompts().shown.empty());

    // Label k's name line: its cell's corner, one (empty) line lower.
    const double line = printer.LineHeight();
    int k = 0;
    for (const auto& text : printer.Printed()) {
        if (text.text.rfind("Name ", 0) != 0) continue;
        const int cell = k % 30;
        EXPECT_EQ(text.text, "Name " + std::to_string(k));
        EXPECT_NEAR(text.x, .25 + (cell % 3) * 2.75, kTolerance) << k;
        EXPECT_NEAR(text.y, .25 + (cell / 3) * 1.063 + line, kTolerance) << k;
        EXPECT_EQ(text.job, k < 30 ? 0 : 1);
        EXPECT_EQ(text.font.name, "Arial");
        ++k;
    }
    EXPECT_EQ(k, 31);
    // Lines are printed unchanged on sheets: the street keeps its blanks.
    EXPECT_EQ(printer.Printed()[1].text, "  12 Main St");
    // The job first sets its origin at the minimum margins, then the label font.
    EXPECT_EQ(printer.log[0], "origin .25 .25");
    EXPECT_EQ(printer.log[1], "font Arial 10 0 0");
}

// What eight labels printed with a given row setting should do.
struct RowsCase {
    const char* rows;
    int labelsToFillSheet;  // 0: the sheet never fills
    int cellsPlaced;        // of 8 labels
};

// Row counts are read as whole numbers of at least one; 2.5 gives two rows of three, so the sixth
// label fills the sheet. Huge counts place every label but never fill the sheet, and every
// position stays finite.
TEST_F(LabelPrinting, RowCountsBelowOneOrNotNumbersPlaceNothing)
{
    const RowsCase cases[] = {
        {"2.5", 6, 8},  // two rows
        {"1", 3, 8},
        {"0", 0, 0},
        {".9", 0, 0},
        {"abc", 0, 0},
        {"-3", 0, 0},
        {"1e300", 0, 8},
        {"1e999", 0, 8},
    };
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.rows);
        testing_support::RecordingPrinter fresh;
        // A fresh printer per case keeps out job and text counts from earlier cases; the fixture's
        // printer is restored at the end.
        S().printer = &fresh;
        S().printing = PrintingState{};
        S().printing.MinLeftMargin = .25;
        S().settings.TextRows = c.rows;
        SetLabel("Ann Smith");
        int placed = 0;
        int filledAt = 0;
        for (int label = 1; label <= 8; ++label) {
            const std::size_t before = fresh.Printed().size();
            PrintALabel(S());
            // A label counts as placed when it added printed text.
            if (fresh.Printed().size() > before) ++placed;
            if (fresh.jobsEnded == 1 && filledAt == 0) filledAt = label;
            for (const auto& text : fresh.texts) {
                EXPECT_TRUE(std::isfinite(text.x) && std::isfinite(text.y));
            }
        }
        EXPECT_EQ(placed, c.cellsPlaced);
        EXPECT_EQ(filledAt, c.labelsToFillSheet);
        if (c.labelsToFillSheet == 0) {
            // Even when nothing was placed, the position advances once per label.
            EXPECT_EQ(S().printing.SheetPosition, 8);
        }
    }
    S().printer = &printer;
}

TEST_F(LabelPrinting, ContinuousStockPrintsSixTrimmedLinesAndNeverEjects)
{
    // Continuous stock writes each of the six lines trimmed and ended by a new line, and never
    // ends the job. Two labels therefore give one font line and twelve text lines.
    S().settings.CheckOldStyleLabels = 1;
    SetLabel("Ann Smith");
    PrintALabel(S());
    PrintALabel(S());
    const std::vector<std::string> expected = {"text '' nl",           "text 'Ann Smith' nl",
                                               "text '12 Main St' nl", "text 'Springfield, VA 22150' nl",
                                               "text 'USA' nl",        "text '' nl"};
    ASSERT_EQ(printer.log.size(), 1 + 2 * expected.size());
    EXPECT_EQ(printer.log[0], "font Arial 10 0 0");  // the job starts in the label font
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(printer.log[1 + i], expected[i]);
    EXPECT_EQ(printer.jobsEnded, 0);
    EXPECT_EQ(S().printing.SheetPosition, 2);
    EXPECT_EQ(mainView.Caption(), "Labels ready to print: 2");
}

// All-information mode prints the whole display text as one line, with each byte \xF8 replaced by
// a blank. It counts records instead of labels and leaves the sheet position alone.
TEST_F(LabelPrinting, AllInformationPrintsTheDisplayTextWithoutDegreeSigns)
{
    S().main.PrintAllInformation = true;
    SetLabel("Ann Smith");
    S().display.Set("Lat: 38\xF8 N\r\nLong: 77\xF8 W\r\n");
    PrintALabel(S());
    ASSERT_EQ(printer.Printed().size(), 1u);
    EXPECT_EQ(printer.Printed()[0].text, "Lat: 38  N\r\nLong: 77  W\r\n");
    EXPECT_TRUE(printer.Printed()[0].lineEnd);
    EXPECT_EQ(mainView.Caption(), "Records out: 1");
    EXPECT_EQ(S().printing.SheetPosition, 0);
    EXPECT_EQ(printer.jobsEnded, 0);
}

TEST_F(LabelPrinting, StripDegreesChangesTheCallersText)
{
    // The argument matches the result after the call, so the text is changed in place.
    std::string text = "a\xF8 b\xF8";
    EXPECT_EQ(StripDegrees(text), "a  b ");
    EXPECT_EQ(text, "a  b ");
}

TEST_F(LabelPrinting, NoRecordAndNoMatchAskForALookup)
{
    // Both no-record forms in both modes show the lookup message; nothing is printed or counted,
    // yet focus is returned all four times.
    for (const char* line2 : {"", "NO MATCH K1ZZZ\r\n"}) {
        for (bool allInformation : {false, true}) {
            Prompts().shown.clear();
            S().main.PrintAllInformation = allInformation;
            S().lookup.LabelLines = {};
            S().lookup.LabelLines[2] = line2;
            PrintALabel(S());
            EXPECT_EQ(Shown("message"), std::vector<std::string>{kLookUpFirst});
        }
    }
    EXPECT_TRUE(printer.texts.empty());
    EXPECT_EQ(S().printing.LabelsPrinted, 0);
    EXPECT_EQ(mainView.focusCalls, 4);
}

TEST_F(LabelPrinting, PrinterFailureLeavesTheCountersAlone)
{
    SetLabel("Ann Smith");
    // Without a printer, sheet and continuous modes show the same error and move neither the
    // position nor the count.
    printer.printer = std::nullopt;  // none installed
    for (bool oldStyle : {false, true}) {
        Prompts().shown.clear();
        S().settings.CheckOldStyleLabels = oldStyle ? 1 : 0;
        PrintALabel(S());
        EXPECT_EQ(Shown("message"),
                  std::vector<std::string>{"Printer error  484.  Check your settings and try again."});
    }
    EXPECT_EQ(S().printing.SheetPosition, 0);
    EXPECT_EQ(S().printing.LabelsPrinted, 0);
    EXPECT_TRUE(mainView.printedCaptions.empty());

    printer.printer = platform::PrinterInfo{"P", 8, 10.5};
    // A failing text call is reported and also returned.
    printer.textFailure = platform::kPrinterFailed;
    Prompts().shown.clear();
    EXPECT_EQ(PrintALabel(S()), platform::kPrinterFailed);
    EXPECT_EQ(Shown("message"), std::vector<std::string>{"Printer error  482.  Check your settings and try again."});

    // No port at all is no printer.
    S().printer = nullptr;
    Prompts().shown.clear();
    PrintALabel(S());
    EXPECT_EQ(Shown("message"), std::vector<std::string>{"Printer error  484.  Check your settings and try again."});
}

TEST_F(LabelPrinting, EjectPageStartsAFreshSheetEvenWhenTheEndFails)
{
    SetLabel("Ann Smith");
    PrintALabel(S());
    PrintALabel(S());
    printer.endFailure = platform::kPrinterFailed;
    EjectPage(S());
    EXPECT_EQ(Shown("message"), std::vector<std::string>{"Printer error  482.  Check your settings and try again."});
    EXPECT_EQ(S().printing.SheetPosition, 0);
    EXPECT_EQ(S().printing.NewSheetPending, 1);
    EXPECT_EQ(S().printing.LabelsPrinted, 2);  // until the next print
    EXPECT_EQ(mainView.Caption(), "");

    printer.endFailure = 0;
    PrintALabel(S());
    EXPECT_EQ(mainView.Caption(), "Labels ready to print: 1");
    const auto printed = printer.Printed();
    // The next label starts again at the top margin; its last printed line lies four line heights
    // below it.
    EXPECT_NEAR(printed.back().y, .25 + printer.LineHeight() * 4, kTolerance);  // the top-left cell again
    // Without an open job, Eject Page prints nothing.
    EjectPage(S());
    // The first of these ends the job opened by the print above; the failed end earlier was not
    // counted, so the count is 1.
    EjectPage(S());
    EXPECT_EQ(printer.jobsEnded, 1);
}

struct SkipCase {
    std::optional<std::string> answer;
    int blankLabels;
};

TEST_F(LabelPrinting, SkipBlankLabels)
{
    // Answers are read as whole numbers: 2.7 gives 2, a leading blank is accepted and 99 is kept.
    // 100, non-numbers, empty and cancel skip nothing. Rows are set to 1000 so 99 blanks fit on
    // one sheet.
    const SkipCase cases[] = {
        {"2.7", 2}, {"0", 0}, {"100", 0}, {"99", 99}, {"abc", 0}, {"", 0}, {std::nullopt, 0}, {" 1", 1},
    };
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.answer.value_or("(cancel)"));
        S().printing = PrintingState{};
        S().settings.TextRows = "1000";
        testing_support::RecordingPrinter fresh;
        S().printer = &fresh;
        Prompts().shown.clear();
        Prompts().inputs = {c.answer};
        SetLabel("Ann Smith");
        MenuSkipLabels_Click(S());
        ASSERT_EQ(Prompts().shown.size(), 1u);
        EXPECT_EQ(Prompts().shown[0].text, "Please enter the number of blank labels you wish to skip:");
        EXPECT_EQ(Prompts().shown[0].title, "Wexonda - Skip Blank Labels");
        EXPECT_EQ(S().printing.SheetPosition, c.blankLabels);
        // Each skipped cell is printed as a single blank.
        for (const auto& text : fresh.Printed()) EXPECT_EQ(text.text, " ");
        // The label lines are as they were before the skip.
        EXPECT_EQ(S().lookup.LabelLines[2], "Ann Smith");
        EXPECT_EQ(S().lookup.LabelLines[3], "  12 Main St");
    }
    S().printer = &printer;
}

TEST_F(LabelPrinting, SkipBlankLabelsDoesNothingInAllInformationMode)
{
    // In all-information mode the command neither asks nor prints.
    S().main.PrintAllInformation = true;
    Prompts().inputs = {std::string("3")};
    SetLabel("Ann Smith");
    MenuSkipLabels_Click(S());
    EXPECT_TRUE(Prompts().shown.empty());
    EXPECT_TRUE(printer.texts.empty());
}

TEST_F(LabelPrinting, AJobOpenAtTheEndIsSent)
{
    // With no open job nothing reaches the printer.
    SendOpenPrintJob(S());
    EXPECT_TRUE(printer.log.empty());
    SetLabel("Ann Smith");
    PrintALabel(S());
    SendOpenPrintJob(S());
    EXPECT_EQ(printer.jobsEnded, 1);
    EXPECT_FALSE(printer.JobOpen());
}

}  // namespace

namespace {

using namespace wexonda;

TEST_F(LabelPrinting, TheShutdownSendsAnOpenJob)
{
    // The shutdown hook is pointed at SendOpenPrintJob; Shutdown ends by throwing ProgramEnded,
    // and the open job has been sent by then.
    S().main.shutdown.SendPrintJob = [this]() { SendOpenPrintJob(S()); };
    SetLabel("Ann Smith");
    PrintALabel(S());
    EXPECT_THROW(Shutdown(S()), platform::ProgramEnded);
    EXPECT_EQ(printer.jobsEnded, 1);
}

}  // namespace
