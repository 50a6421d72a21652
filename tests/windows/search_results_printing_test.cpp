// Printing a field-search result: every U.S. row through the label printing,
// unlisted rows passed over, one printer error per run, the last row shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/windows/printing_test_support.h"
#include "wexonda/windows/label_printing.h"

namespace {

using namespace wexonda;

class SearchResultsPrinting : public printing_test::SearchResultsFixture {
protected:
    // 12 hits: 5 listed U.S. records, an unlisted one right after a U.S.
    // record, and 6 English ones.
    void AddTwelveHits()
    {
        AddHit("K1AAA|183=I|184=Ann|186=Able|188=1 Oak St|191=Reston|192=VA|193=20190");
        AddHit("G3BBB|183=I|184=Bob|186=Baker|188=2 High St|191=Leeds");
        AddHit("W2CCC|183=I|184=Cy|186=Cole|188=3 Elm St|191=Erie|192=PA|193=16501");
        AddHit("K4LLL|183=IL|184=Lee|186=Lowe|188=9 Hid St|191=Nowhere|192=NV|193=89001");
        AddHit("G4DDD|183=I|184=Dee|186=Dale");
        AddHit("G4EEE|183=I|184=Eve|186=East");
        AddHit("K5FFF|183=I|184=Fay|186=Fox|191=Austin|192=TX|193=73301");
        AddHit("G5GGG|183=I|184=Gus|186=Gray");
        AddHit("W6HHH|183=I|184=Hal|186=Hunt|191=Fresno|192=CA|193=93650");
        AddHit("G6III|183=I|184=Ike|186=Ives");
        AddHit("K7JJJ|183=I|184=Jo|186=Jones|191=Provo|192=UT|193=84601");
        AddHit("G7KKK|183=I|184=Kay|186=King");
    }

    // Line 2 of each sheet label: every label prints two empty texts that
    // open the page and set the font, then its six lines.
    std::vector<std::string> PrintedNames() const
    {
        std::vector<std::string> names;
        for (std::size_t i = 3; i < printer.texts.size(); i += 8) names.push_back(printer.texts[i].text);
        return names;
    }
};

TEST_F(SearchResultsPrinting, TwelveHitsWithFiveUnitedStatesRecords)
{
    AddTwelveHits();
    Prompts().answers = {platform::Answer::Yes, platform::Answer::Yes};
    MenuPrintSearchResults_Click(S());

    const std::vector<std::string> asked = Shown("ask");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0],
              "This will print up to  12 U.S. records from your Field search.  Are you sure you want to do this?");
    EXPECT_EQ(asked[1],
              "Do you want the last page to eject from the printer now?  Answer No if you want to print labels on "
              "the end of the last sheet.");
    EXPECT_TRUE(Shown("message").empty());

    // The name line keeps the blank of the empty middle name.
    EXPECT_EQ(PrintedNames(),
              (std::vector<std::string>{"Ann  Able", "Cy  Cole", "Fay  Fox", "Hal  Hunt", "Jo  Jones"}));
    EXPECT_EQ(S().printing.LabelsPrinted, 5);
    // The eject that followed ended the job and started a fresh sheet.
    EXPECT_EQ(printer.jobsEnded, 1);
    EXPECT_EQ(S().printing.SheetPosition, 0);
    EXPECT_EQ(mainView.printedCaptions.back(), "");
    EXPECT_EQ(mainView.printedCaptions[mainView.printedCaptions.size() - 2], " 5 labels sent to printer.");

    ASSERT_EQ(lookupView.hitCaptions.size(), 12u);
    EXPECT_EQ(lookupView.hitCaptions[2], "Hit 3 of  12");
    EXPECT_EQ(lookupView.hitCaptions.back(), "Hit 12 of  12");
    EXPECT_EQ(grid.Row(), 12);
    EXPECT_EQ(S().lookup.CurrentCall, "G7KKK");
    EXPECT_NE(S().display.Text().find("Kay  King"), std::string::npos);
}

TEST_F(SearchResultsPrinting, TheRunIsOneCommandEndedBeforeTheEjectQuestion)
{
    AddTwelveHits();
    Prompts().answers = {platform::Answer::Yes, platform::Answer::Yes};
    MenuPrintSearchResults_Click(S());
    ASSERT_GE(printer.log.size(), 3u);
    EXPECT_EQ(printer.log.front(), "document");
    // The eject that the question answered comes after the run's end.
    EXPECT_EQ(printer.log[printer.log.size() - 2], "document end");
    EXPECT_EQ(printer.log.back(), "end");
    EXPECT_EQ(printer.documentsBegun, 1);
    EXPECT_EQ(printer.documentsEnded, 1);
}

// Labels whose print failed are not counted, and with none printed there is
// no last page to eject.
TEST_F(SearchResultsPrinting, FailedPrintsAreNotCountedNorEjected)
{
    struct Case {
        const char* name;
        bool noPrinter;
        int documentEndFailure;
        std::string message;
    };
    const std::vector<Case> cases{
        {"no printer", true, 0, "Printer error  484.  Check your settings and try again."},
        {"the run's file fails", false, platform::kPrinterFailed,
         "Printer error  482.  Check your settings and try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.Clear();
        AddTwelveHits();
        Prompts().shown.clear();
        Prompts().answers = {platform::Answer::Yes, platform::Answer::Yes};
        printer.printer = c.noPrinter ? std::nullopt : std::optional(platform::PrinterInfo{"P", 8.0, 10.5});
        printer.documentEndFailure = c.documentEndFailure;
        const int documentsEnded = printer.documentsEnded;
        MenuPrintSearchResults_Click(S());
        // One box for the run, not one per label.
        EXPECT_EQ(Shown("message"), std::vector<std::string>{c.message});
        EXPECT_EQ(mainView.printedCaptions.back(), " 0 labels sent to printer.");
        EXPECT_EQ(Shown("ask").size(), 1u);
        EXPECT_EQ(printer.documentsEnded, documentsEnded + 1);
        EXPECT_EQ(lookupView.hitCaptions.size() % 12, 0u);
    }
}

// A port whose file fails at a later sheet's page took the earlier sheets
// with it: the run stops there, sending nothing more. A printer's failures
// are each their own: the run goes on to its last row.
TEST_F(SearchResultsPrinting, AFailedFileEndsTheRunAFailingPrinterDoesNot)
{
    struct Case {
        const char* name;
        int newPageFailsAt;
        int textFailure;
        std::size_t rowsWalked;
        std::size_t labelsSent;
    };
    // 70 U.S. rows in 77: the 31st opens the second sheet on row 34.
    const std::vector<Case> cases{
        {"the file fails at its second sheet", 2, 0, 34, 30},
        {"the printer fails every label", 0, platform::kPrinterFailed, 77, 0},
    };
    AddUsRows(70);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::RecordingPrinter port;
        port.newPageFailsAt = c.newPageFailsAt;
        port.textFailure = c.textFailure;
        S().printer = &port;
        S().printing = PrintingState{};
        Prompts().shown.clear();
        lookupView.hitCaptions.clear();
        Prompts().answers = {platform::Answer::Yes, platform::Answer::Yes};
        MenuPrintSearchResults_Click(S());
        EXPECT_EQ(Shown("message"), std::vector<std::string>{"Printer error  482.  Check your settings and try again."});
        EXPECT_EQ(Shown("ask").size(), 1u);
        EXPECT_EQ(mainView.printedCaptions.back(), " 0 labels sent to printer.");
        EXPECT_EQ(lookupView.hitCaptions.size(), c.rowsWalked);
        EXPECT_EQ(grid.Row(), static_cast<int>(c.rowsWalked));
        // Eight texts a label: see PrintedNames.
        EXPECT_EQ(port.texts.size(), 8 * c.labelsSent);
        EXPECT_EQ(port.documentsEnded, 1);
        EXPECT_FALSE(port.JobOpen());
    }
    S().printer = &printer;
}

TEST_F(SearchResultsPrinting, NoUnitedStatesRecordsAsksNoEjectQuestion)
{
    AddHit("G3BBB|183=I|184=Bob|186=Baker");
    AddHit("G4DDD|183=I|184=Dee|186=Dale");
    Prompts().answers = {platform::Answer::Yes};
    MenuPrintSearchResults_Click(S());
    EXPECT_EQ(Shown("ask").size(), 1u);
    EXPECT_EQ(mainView.printedCaptions.back(), " 0 labels sent to printer.");
    EXPECT_TRUE(printer.texts.empty());
}

TEST_F(SearchResultsPrinting, EmptyGridAndCancel)
{
    MenuPrintSearchResults_Click(S());
    EXPECT_EQ(Shown("message"),
              std::vector<std::string>{"There is no hit list in memory, you must perform a field search first."});
    Prompts().shown.clear();

    AddTwelveHits();
    Prompts().answers = {platform::Answer::No};
    MenuPrintSearchResults_Click(S());
    EXPECT_EQ(Shown("message"), std::vector<std::string>{"Print cancelled"});
    EXPECT_TRUE(lookupView.hitCaptions.empty());
    EXPECT_TRUE(printer.texts.empty());
}

TEST_F(SearchResultsPrinting, GarbageRecordsPrintNothingAndDoNotCrash)
{
    grid.AddRow(HitRowCells{});
    HitRowCells garbage;
    garbage[kHitGridCols - 1] = std::string("\xB5\xB5\xFF\x00K", 5);
    grid.AddRow(garbage);
    Prompts().answers = {platform::Answer::Yes};
    MenuPrintSearchResults_Click(S());
    EXPECT_EQ(mainView.printedCaptions.back(), " 0 labels sent to printer.");
}

}  // namespace
