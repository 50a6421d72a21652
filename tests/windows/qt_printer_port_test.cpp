// The Qt printer port in PDF mode, read back with pdftotext: labels land in
// their cells within 0.02 inch, one file per sheet, a long listing spans
// pages; a chosen PDF file and its later jobs' names; the print dialogs'
// document names and the PDF file offered without a printer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/qt/qt_printer_port.h"
#include "tests/support/qt_application.h"
#include "tests/support/spawn.h"
#include "tests/support/temp_dir.h"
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

// A chosen PDF file stands in for the printer: the layout window names it,
// the first job writes it, later jobs take the first free "-N" name beside
// it and leave every other file alone.
class ChosenPdfPrinting : public PrintingFixture {
protected:
    ChosenPdfPrinting()
    {
        testing_support::QtTestApplication();
        fs::create_directories(folder);
        testing_support::WriteFile(folder / "labels.pdf", "an older file the dialog agreed to replace");
        testing_support::WriteFile(folder / "labels-2.pdf", "kept");
        port.emplace();
        port->ChoosePdfFile(folder / "labels.pdf");
        S().printer = &*port;
        LabelLayoutPreview preview;
        DrawLabels(S(), preview);
    }

    fs::path folder = ts.dir.Path() / "out";
    std::optional<platform::QtPrinterPort> port;
};

std::string PngOfOnePixel()
{
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixel.save(&buffer, "PNG");
    return png.toStdString();
}

TEST_F(ChosenPdfPrinting, ALabelRunWritesTheChosenFileThenTheFirstFreeNumbers)
{
    EXPECT_EQ(LabelPrinterCaption(S()), "Selected Printer: labels.pdf");
    EXPECT_DOUBLE_EQ(S().printing.MinLeftMargin, .25);
    for (int k = 0; k < 31; ++k) {
        auto& lines = S().lookup.LabelLines;
        lines = {};
        lines[2] = "Name" + std::to_string(k);
        PrintALabel(S());
    }
    EjectPage(S());
    // A map goes the same way, in a job of its own.
    const std::string png = PngOfOnePixel();
    EXPECT_TRUE(port->PrintImageAt(png, 0, 0, 1, 1, true, "World map"));
    EXPECT_TRUE(Prompts().shown.empty());

    ASSERT_EQ(port->PdfFiles(),
              (std::vector<fs::path>{folder / "labels.pdf", folder / "labels-3.pdf", folder / "labels-4.pdf"}));
    const std::vector<Word> sheet = Words(folder / "labels.pdf");
    const auto first = Find(sheet, "Name0");
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->x, .25, .02);
    EXPECT_TRUE(Find(sheet, "Name29"));
    EXPECT_TRUE(Find(Words(folder / "labels-3.pdf"), "Name30"));
    EXPECT_EQ(testing_support::ReadFile(folder / "labels-2.pdf"), "kept");

    // Choosing again starts over at the chosen name; a name without an
    // extension takes its number at the end.
    port->ChoosePdfFile(folder / "listing");
    for (int job = 0; job < 2; ++job) {
        S().lookup.LabelLines[2] = "Job" + std::to_string(job);
        PrintALabel(S());
        EjectPage(S());
    }
    EXPECT_EQ(port->Printer()->name, "listing");
    EXPECT_TRUE(Find(Words(folder / "listing"), "Job0"));
    EXPECT_TRUE(Find(Words(folder / "listing-2"), "Job1"));
}

// The title a PDF file carries, through pdfinfo.
std::string PdfTitle(const fs::path& pdf)
{
    const testing_support::SpawnResult result = testing_support::Spawn({"/usr/bin/pdfinfo", {pdf.string()}, {}, {}});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::size_t at = result.out.find("Title:");
    if (at == std::string::npos) return {};
    const std::size_t start = result.out.find_first_not_of(' ', at + 6);
    return result.out.substr(start, result.out.find('\n', start) - start);
}

struct DocumentNameCase {
    std::string jobName;
    std::string documentName;
};

TEST(QtPrinterPortTest, TheDocumentNameHoldsNoPathCharacter)
{
    testing_support::QtTestApplication();
    testing_support::TempDir dir;
    platform::QtPrinterPort port(platform::QtPrinterPort::PdfMode{dir.Path(), "job", .25, "PDF"});
    const std::string png = PngOfOnePixel();
    const std::vector<DocumentNameCase> cases{
        {"View large photo/QSL card - K1ABC", "View large photo-QSL card - K1ABC"},
        {"C:\\maps\\world", "C--maps-world"},
        {"World map", "World map"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].jobName);
        EXPECT_EQ(platform::PrintDocumentName(cases[i].jobName), cases[i].documentName);
        ASSERT_TRUE(port.PrintImageAt(png, 0, 0, 1, 1, false, cases[i].jobName));
        EXPECT_EQ(PdfTitle(port.PdfFiles().back()), cases[i].documentName);
    }

    // The photo viewer's dialog: the PDF file it proposes is made of this
    // name.
    std::string proposed;
    QTimer::singleShot(0, [&proposed]() {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        proposed = dialog->printer()->docName().toStdString();
        dialog->reject();
    });
    EXPECT_FALSE(port.PrintImage(png, cases[0].jobName));
    EXPECT_EQ(proposed, cases[0].documentName);
}

// The Printer button's dialog opens with or without an installed printer;
// its "Print to File (PDF)" makes the file the printer of later jobs.
TEST(QtPrinterPortTest, PrintSetupChoosesAPdfFile)
{
    testing_support::QtTestApplication();
    testing_support::TempDir dir;
    const fs::path file = dir.Path() / "chosen.pdf";
    platform::QtPrinterPort port;
    bool offered = false;
    QTimer::singleShot(0, [&]() {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        offered = dialog->testOption(QAbstractPrintDialog::PrintToFile);
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_TRUE(printers != nullptr && name != nullptr);
        // The PDF entry is the last of the list.
        printers->setCurrentIndex(printers->count() - 1);
        name->setText(QString::fromStdString(file.string()));
        dialog->accept();
    });
    port.PrintSetup();
    EXPECT_TRUE(offered);
    ASSERT_TRUE(port.Printer());
    EXPECT_EQ(port.Printer()->name, "chosen.pdf");
    EXPECT_EQ(port.PrintText("Hello", true), 0);
    EXPECT_EQ(port.EndJob(), 0);
    EXPECT_EQ(port.PdfFiles(), std::vector<fs::path>{file});
    EXPECT_TRUE(Find(Words(file), "Hello"));
}

}  // namespace
