// The Qt printer port in PDF mode, read back with pdftotext: labels land in
// their cells within 0.02 inch, one file per sheet, a long listing spans
// pages.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/qt/qt_printer_port.h"
#include "tests/support/qt_application.h"
#include "tests/support/spawn.h"
#include "tests/windows/printing_test_support.h"
#include "wexonda/windows/label_layout.h"
#include "wexonda/windows/label_printing.h"

namespace {

namespace fs = std::filesystem;
using namespace wexonda;
using printing_test::PrintingFixture;

struct Word {
    int page = 0;
    double x = 0;  // inches from the paper's left edge
    double y = 0;  // inches from the paper's top edge
    std::string text;
};

// The words of a PDF with their boxes, through "pdftotext -bbox".
std::vector<Word> Words(const fs::path& pdf)
{
    const testing_support::SpawnResult result =
        testing_support::Spawn({"/usr/bin/pdftotext", {"-bbox", pdf.string(), "-"}, {}, {}});
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<Word> words;
    const std::regex pageOrWord(R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    int page = 0;
    for (auto it = std::sregex_iterator(result.out.begin(), result.out.end(), pageOrWord); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        if (m[1].length() == 0) {
            ++page;
            continue;
        }
        words.push_back(Word{page, std::stod(m[1]) / 72, std::stod(m[2]) / 72, m[3]});
    }
    return words;
}

std::optional<Word> Find(const std::vector<Word>& words, const std::string& text)
{
    for (const Word& word : words) {
        if (word.text == text) return word;
    }
    return std::nullopt;
}

class PdfPrinting : public PrintingFixture {
protected:
    PdfPrinting()
    {
        testing_support::QtTestApplication();
        fs::create_directories(folder);
        port.emplace(platform::QtPrinterPort::PdfMode{folder, "labels", .25, "PDF"});
        S().printer = &*port;
        // The layout window computes the margins from the printer.
        LabelLayoutPreview preview;
        DrawLabels(S(), preview);
    }

    fs::path folder = ts.dir.Path() / "pdf";
    std::optional<platform::QtPrinterPort> port;
};

TEST_F(PdfPrinting, ThePortReportsItsPrinterAndMargins)
{
    const auto printer = port->Printer();
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->name, "PDF");
    EXPECT_DOUBLE_EQ(printer->printableWidth, 8.0);
    EXPECT_DOUBLE_EQ(printer->printableHeight, 10.5);
    EXPECT_DOUBLE_EQ(S().printing.MinLeftMargin, .25);
    EXPECT_DOUBLE_EQ(S().printing.MinTopMargin, .25);
    EXPECT_FALSE(port->JobOpen());
    EXPECT_EQ(port->EndJob(), 0);  // ending no job prints nothing
    EXPECT_TRUE(port->PdfFiles().empty());
}

TEST_F(PdfPrinting, LabelsLandInTheirCellsOneFilePerSheet)
{
    for (int k = 0; k < 31; ++k) {
        auto& lines = S().lookup.LabelLines;
        lines = {};
        lines[2] = "Name" + std::to_string(k);
        lines[3] = "Street" + std::to_string(k);
        PrintALabel(S());
    }
    ASSERT_EQ(port->PdfFiles().size(), 1u);
    EjectPage(S());
    ASSERT_EQ(port->PdfFiles().size(), 2u);
    EXPECT_TRUE(Prompts().shown.empty());

    const std::vector<Word> sheet = Words(port->PdfFiles()[0]);
    for (int k = 0; k < 30; ++k) {
        SCOPED_TRACE(k);
        const auto name = Find(sheet, "Name" + std::to_string(k));
        const auto street = Find(sheet, "Street" + std::to_string(k));
        ASSERT_TRUE(name && street);
        const double line = street->y - name->y;  // one line of the label font
        EXPECT_GT(line, .1);
        EXPECT_LT(line, .25);
        EXPECT_NEAR(name->x, .25 + (k % 3) * 2.75, .02);
        EXPECT_NEAR(name->y, .25 + (k / 3) * 1.063 + line, .02);
        EXPECT_EQ(name->page, 1);
    }
    const std::vector<Word> second = Words(port->PdfFiles()[1]);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].text, "Name30");
    EXPECT_NEAR(second[0].x, .25, .02);
}

TEST_F(PdfPrinting, ALongListingSpansPages)
{
    S().main.PrintAllInformation = true;
    S().lookup.LabelLines[2] = "Ann";
    std::string text;
    for (int line = 1; line <= 120; ++line) text += "Line" + std::to_string(line) + "\tX\r\n";
    S().display.Set(text);
    PrintALabel(S());
    EjectPage(S());
    ASSERT_EQ(port->PdfFiles().size(), 1u);
    const std::vector<Word> words = Words(port->PdfFiles()[0]);
    const auto first = Find(words, "Line1");
    const auto last = Find(words, "Line120");
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->page, 1);
    EXPECT_GE(last->page, 2);
    EXPECT_NEAR(first->x, .25, .02);
    EXPECT_NEAR(first->y, .25, .05);
    for (const Word& word : words) {
        EXPECT_LT(word.y, 11 - .25) << word.text;
        EXPECT_GE(word.y, .25 - .02) << word.text;
    }
    // The TAB moves to the first stop: eight average widths from the edge.
    const auto x = std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text == "X"; });
    ASSERT_NE(x, words.end());
    EXPECT_GT(x->x, .25 + .3);
    EXPECT_LT(x->x, .25 + 1.0);
}

TEST_F(PdfPrinting, AnOpenLabelJobSurvivesOtherWork)
{
    S().lookup.LabelLines[2] = "Kept";
    PrintALabel(S());
    EXPECT_TRUE(port->JobOpen());
    // The layout window measuring the printer leaves the job alone.
    LabelLayoutPreview preview;
    DrawLabels(S(), preview);
    EXPECT_TRUE(port->JobOpen());
    SendOpenPrintJob(S());
    ASSERT_EQ(port->PdfFiles().size(), 1u);
    EXPECT_TRUE(Find(Words(port->PdfFiles()[0]), "Kept"));
}

}  // namespace
