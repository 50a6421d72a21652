// The Qt printer port in PDF mode, read back with pdftotext: labels land in
// their cells within 0.02 inch, one file per sheet, a long listing spans
// pages, a document's jobs in one file until its scope ends; a chosen PDF
// file: a full sheet on one page inside the paper, its later jobs' names, a
// field-search run in one file, stopped when that file fails at a new sheet,
// a last sheet's failure told where the sheet ends; files that cannot be
// written whole, a photo print among them; the print dialogs' parents
// (shared with the boxes), document names and the PDF file offered without
// a printer.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/qt/dialog_owner.h"
#include "platform/qt/qt_printer_port.h"
#include "platform/qt/qt_prompts.h"
#include "tests/support/fakes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/qt_application.h"
#include "tests/support/spawn.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/printing_test_support.h"
#include "wexonda/mainwindow/shutdown.h"
#include "wexonda/state/settings.h"
#include "wexonda/windows/label_layout.h"
#include "wexonda/windows/label_printing.h"
#include "wexonda/windows/ui/form_label_layout.h"
#include "wexonda/windows/ui/form_view_full_photo.h"

namespace {

namespace fs = std::filesystem;
using namespace wexonda;
using printing_test::PrintingFixture;

struct Word {
    int page = 0;
    double x = 0;  // inches from the paper's left edge
    double y = 0;  // inches from the paper's top edge
    double right = 0;
    double bottom = 0;
    std::string text;
};

// The words of a PDF with their boxes, through "pdftotext -bbox".
std::vector<Word> Words(const fs::path& pdf)
{
    const testing_support::SpawnResult result =
        testing_support::Spawn({"/usr/bin/pdftotext", {"-bbox", pdf.string(), "-"}, {}, {}});
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<Word> words;
    const std::regex pageOrWord(
        R"re(<page |<word xMin="([0-9.-]+)" yMin="([0-9.-]+)" xMax="([0-9.-]+)" yMax="([0-9.-]+)">([^<]*)</word>)re");
    int page = 0;
    for (auto it = std::sregex_iterator(result.out.begin(), result.out.end(), pageOrWord); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        if (m[1].length() == 0) {
            ++page;
            continue;
        }
        words.push_back(Word{page, std::stod(m[1]) / 72, std::stod(m[2]) / 72, std::stod(m[3]) / 72,
                             std::stod(m[4]) / 72, m[5]});
    }
    return words;
}

// A field of what pdfinfo tells of a PDF file ("Title", "Pages").
std::string PdfInfo(const fs::path& pdf, const std::string& field)
{
    const testing_support::SpawnResult result = testing_support::Spawn({"/usr/bin/pdfinfo", {pdf.string()}, {}, {}});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::size_t at = result.out.find(field + ":");
    if (at == std::string::npos) return {};
    const std::size_t start = result.out.find_first_not_of(' ', at + field.size() + 1);
    return result.out.substr(start, result.out.find('\n', start) - start);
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

// A document's jobs are pages of one file, which its scope finishes when
// nobody ended it; one asked for while another is open is no document of
// its own. A job after it is a file of its own.
TEST_F(PdfPrinting, ADocumentEndsWithItsScope)
{
    {
        platform::PrintDocument document = port->BeginDocument();
        {
            platform::PrintDocument inner = port->BeginDocument();
            ASSERT_EQ(port->PrintText("First", true), 0);
            ASSERT_EQ(port->EndJob(), 0);
            EXPECT_EQ(inner.End(), 0);
        }
        ASSERT_EQ(port->PrintText("Second", true), 0);
        ASSERT_EQ(port->EndJob(), 0);
        EXPECT_TRUE(port->PdfFiles().empty());
    }
    ASSERT_EQ(port->PdfFiles().size(), 1u);
    ASSERT_EQ(port->PrintText("Third", true), 0);
    ASSERT_EQ(port->EndJob(), 0);
    ASSERT_EQ(port->PdfFiles().size(), 2u);
    EXPECT_EQ(PdfInfo(port->PdfFiles()[0], "Pages"), "2");
    const std::vector<Word> words = Words(port->PdfFiles()[0]);
    const auto first = Find(words, "First");
    const auto second = Find(words, "Second");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->page, 1);
    EXPECT_EQ(second->page, 2);
    EXPECT_FALSE(Find(words, "Third"));
    EXPECT_TRUE(Find(Words(port->PdfFiles()[1]), "Third"));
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
    // A file prints to the paper's edge.
    EXPECT_DOUBLE_EQ(S().printing.MinLeftMargin, 0);
    EXPECT_DOUBLE_EQ(S().printing.MinTopMargin, 0);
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
        EXPECT_EQ(PdfInfo(port.PdfFiles().back(), "Title"), cases[i].documentName);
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
    EXPECT_EQ(port.PrintImage(png, cases[0].jobName), platform::kPrintCancelled);
    EXPECT_EQ(proposed, cases[0].documentName);
}

// What the next print dialog showed.
struct DialogSeen {
    bool shown = false;
    bool offersFile = false;
    QWidget* parent = nullptr;
};

// Answers the next print dialog: "Print to File (PDF)" into file, or
// Cancel when file is empty.
void AnswerNextPrintDialog(const fs::path& file, DialogSeen& seen)
{
    QTimer::singleShot(0, [file, &seen]() {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen.shown = true;
        seen.offersFile = dialog->testOption(QAbstractPrintDialog::PrintToFile);
        seen.parent = dialog->parentWidget();
        if (file.empty()) {
            dialog->reject();
            return;
        }
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_TRUE(printers != nullptr && name != nullptr);
        // The PDF entry is the last of the list.
        printers->setCurrentIndex(printers->count() - 1);
        name->setText(QString::fromStdString(file.string()));
        dialog->accept();
    });
}

// The Printer button's dialog opens with or without an installed printer;
// its "Print to File (PDF)" makes the file the printer of later jobs.
TEST(QtPrinterPortTest, PrintSetupChoosesAPdfFile)
{
    testing_support::QtTestApplication();
    testing_support::TempDir dir;
    const fs::path file = dir.Path() / "chosen.pdf";
    platform::QtPrinterPort port;
    DialogSeen seen;
    AnswerNextPrintDialog(file, seen);
    port.PrintSetup();
    EXPECT_TRUE(seen.offersFile);
    ASSERT_TRUE(port.Printer());
    EXPECT_EQ(port.Printer()->name, "chosen.pdf");
    EXPECT_DOUBLE_EQ(port.Printer()->printableWidth, 8.5);
    EXPECT_DOUBLE_EQ(port.Printer()->printableHeight, 11);
    EXPECT_EQ(port.PrintText("Hello", true), 0);
    EXPECT_EQ(port.EndJob(), 0);
    EXPECT_EQ(port.PdfFiles(), std::vector<fs::path>{file});
    EXPECT_TRUE(Find(Words(file), "Hello"));
}

// A print dialog opens over the window that asked for it; with no window
// active, over the window that asked last while it is still shown, else over
// the main window. Boxes follow the same owner: a box asked after a dialog,
// with no window active, joins the dialog's window.
TEST(QtPrinterPortTest, PrintDialogsBelongToTheAskingWindow)
{
    testing_support::QtTestApplication();
    testing_support::TempDir dir;
    QWidget mainWindow;
    QWidget asking;
    asking.show();
    platform::DialogOwner dialogs(&mainWindow);
    platform::QtPrinterPort port;
    port.SetDialogOwner(dialogs);
    platform::QtPrompts prompts;
    prompts.SetDialogOwner(dialogs);
    const std::string png = PngOfOnePixel();
    struct Case {
        const char* name;
        QWidget* active;
        bool askingShown;
        QWidget* parent;
    };
    const std::vector<Case> cases{{"an active window", &asking, true, &asking},
                                  {"none active, the asking window shown", nullptr, true, &asking},
                                  {"none active", nullptr, false, &mainWindow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asking.setVisible(c.askingShown);
        QApplication::setActiveWindow(c.active);
        ASSERT_EQ(QApplication::activeWindow(), c.active);
        DialogSeen setup;
        AnswerNextPrintDialog({}, setup);
        port.PrintSetup();
        EXPECT_TRUE(setup.shown);
        EXPECT_EQ(setup.parent, c.parent);
        QApplication::setActiveWindow(c.active);
        DialogSeen picture;
        AnswerNextPrintDialog({}, picture);
        EXPECT_EQ(port.PrintImage(png, "Photo"), platform::kPrintCancelled);
        EXPECT_TRUE(picture.shown);
        EXPECT_EQ(picture.parent, c.parent);
        QApplication::setActiveWindow(nullptr);
        QWidget* boxParent = nullptr;
        QTimer::singleShot(0, [&boxParent]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            boxParent = box->parentWidget();
            box->accept();
        });
        prompts.Message("Printer error  482.  Check your settings and try again.", "Wexonda", platform::Icon::None);
        EXPECT_EQ(boxParent, c.parent);
    }
    QApplication::setActiveWindow(nullptr);
}

// The label layout window over a port without a printer.
class PdfPrintingChosenInTheWindow : public PrintingFixture {
protected:
    PdfPrintingChosenInTheWindow()
    {
        testing_support::QtTestApplication();
        S().printer = &port;
    }
    std::string Caption(const char* name)
    {
        return form->findChild<QLabel*>(QString::fromLatin1(name))->text().toStdString();
    }
    void PrintSheetAfterChoosingAFile(const fs::path& file);

    platform::QtPrinterPort port;
    std::unique_ptr<FormLabelLayout> form;
};

// The label layout window's Printer button chooses a PDF file while the
// window holds no minimums (no printer when it loaded) or an earlier
// printer's: the window then shows none, and a full default sheet with
// long lines is one page with every word on the paper, each label where
// the layout puts it.
TEST_F(PdfPrintingChosenInTheWindow, AFullDefaultSheetIsOnePageInsideThePaper)
{
    for (const double earlier : {0.0, .25}) {
        SCOPED_TRACE(earlier);
        S().printing.MinLeftMargin = earlier;
        S().printing.MinTopMargin = earlier;
        form = std::make_unique<FormLabelLayout>(S());
        PrintSheetAfterChoosingAFile(ts.dir.Path() / ("sheet-" + std::to_string(earlier) + ".pdf"));
    }
}

void PdfPrintingChosenInTheWindow::PrintSheetAfterChoosingAFile(const fs::path& file)
{
    DialogSeen seen;
    AnswerNextPrintDialog(file, seen);
    form->findChild<QPushButton*>(QStringLiteral("ButtonPrinter"))->click();
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(Caption("LabelPrinter"), "Selected Printer: " + file.filename().string());
    EXPECT_EQ(Caption("LabelLeftMargin"), "Left Margin");
    EXPECT_EQ(Caption("LabelTopMargin"), "Top Margin");
    EXPECT_DOUBLE_EQ(S().printing.MinLeftMargin, 0);
    EXPECT_DOUBLE_EQ(S().printing.MinTopMargin, 0);

    for (int k = 0; k < 30; ++k) {
        auto& lines = S().lookup.LabelLines;
        lines = {};
        // Lines as wide as the label.
        lines[2] = "MADISON EMERGENCY COMM ASSN";
        lines[3] = "12345 NORTHWESTERN BLVD 1200";
        lines[4] = "SPRINGFIELD, VA 22150-1234";
        lines[5] = "USA L" + std::to_string(k);
        PrintALabel(S());
    }
    EXPECT_TRUE(Prompts().shown.empty());
    ASSERT_FALSE(port.PdfFiles().empty());
    EXPECT_EQ(port.PdfFiles().back(), file);
    EXPECT_EQ(PdfInfo(file, "Pages"), "1");
    const std::vector<Word> words = Words(file);
    for (const Word& word : words) {
        SCOPED_TRACE(word.text);
        EXPECT_EQ(word.page, 1);
        EXPECT_GE(word.x, 0);
        EXPECT_GE(word.y, 0);
        EXPECT_LE(word.right, 8.5);
        EXPECT_LE(word.bottom, 11);
    }
    for (int k = 0; k < 30; ++k) {
        SCOPED_TRACE(k);
        const auto marker = Find(words, "L" + std::to_string(k));
        ASSERT_TRUE(marker);
        const auto usa = std::find_if(words.begin(), words.end(), [&marker](const Word& w) {
            return w.text == "USA" && std::abs(w.y - marker->y) < .02 && w.x < marker->x && w.x > marker->x - 1;
        });
        ASSERT_NE(usa, words.end());
        // The label's fifth line, measured from the paper's edge.
        EXPECT_NEAR(usa->x, .25 + (k % 3) * 2.75, .02);
        EXPECT_GT(usa->y, .25 + (k / 3) * 1.063 + .4);
        EXPECT_LT(usa->y, .25 + (k / 3) * 1.063 + 1);
    }
    for (const char* last : {"ASSN", "1200", "22150-1234"}) {
        EXPECT_EQ(std::count_if(words.begin(), words.end(), [last](const Word& w) { return w.text == last; }), 30);
    }
}

// A field-search result of U.S. rows "Row01", ... printed through a port
// that writes PDF files.
class SearchResultsToAChosenPdf : public printing_test::SearchResultsFixture {
protected:
    SearchResultsToAChosenPdf()
    {
        testing_support::QtTestApplication();
        S().printer = &port;
        S().printing.MinLeftMargin = 0;
        S().printing.MinTopMargin = 0;
    }
    platform::QtPrinterPort port;
};

// One Print Field Search Results run to a chosen PDF file: its sheets are
// the pages of one file in printing order; a last sheet left open takes
// more labels and joins the file when it is ejected.
TEST_F(SearchResultsToAChosenPdf, OneRunIsOneFile)
{
    struct Case {
        const char* name;
        platform::Answer eject;
        int pages;
        std::string lastOnPage3;
    };
    const std::vector<Case> cases{{"ejected at once", platform::Answer::Yes, 3, "Row70"},
                                  {"left open for one more", platform::Answer::No, 3, "Extra"}};
    AddUsRows(70);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = ts.dir.Path() / (std::string(c.name) + ".pdf");
        port.ChoosePdfFile(file);
        const std::size_t before = port.PdfFiles().size();
        Prompts().answers = {platform::Answer::Yes, c.eject};
        MenuPrintSearchResults_Click(S());
        EXPECT_EQ(mainView.printedCaptions[mainView.printedCaptions.size() - (c.eject == platform::Answer::Yes ? 2 : 1)],
                  " 70 labels sent to printer.");
        if (c.eject == platform::Answer::No) {
            EXPECT_EQ(port.PdfFiles().size(), before);
            SetLabel("Extra");
            PrintALabel(S());
            EjectPage(S());
        }
        EXPECT_TRUE(Shown("message").empty());
        ASSERT_EQ(port.PdfFiles().size(), before + 1);
        EXPECT_EQ(port.PdfFiles().back(), file);
        EXPECT_FALSE(fs::exists(ts.dir.Path() / (std::string(c.name) + "-2.pdf")));
        EXPECT_EQ(PdfInfo(file, "Pages"), std::to_string(c.pages));
        const std::vector<Word> words = Words(file);
        const auto first = Find(words, "Row01");
        const auto thirtieth = Find(words, "Row30");
        const auto next = Find(words, "Row31");
        const auto last = Find(words, c.lastOnPage3);
        ASSERT_TRUE(first && thirtieth && next && last);
        EXPECT_EQ(first->page, 1);
        EXPECT_EQ(thirtieth->page, 1);
        EXPECT_EQ(next->page, 2);
        EXPECT_EQ(last->page, 3);
        // Each page starts at the sheet's top-left cell.
        EXPECT_NEAR(next->y, thirtieth->y - 9 * 1.063, .02);
    }
}

// Pixels of noise as PNG bytes: a picture that does not compress away.
std::string PngOfNoise()
{
    QImage noise(64, 64, QImage::Format_RGB32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1103515245 + 12345;
            noise.setPixel(x, y, seed >> 8);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG");
    return png.toStdString();
}

// The files a full disk leaves, empty or cut short, are no print: the job
// fails as a printer's does and the broken file is gone.
TEST_F(ChosenPdfPrinting, AFileThatCannotBeWrittenWholeIsNoPrint)
{
    const std::string noise = PngOfNoise();
    for (const rlim_t limit : {rlim_t{0}, rlim_t{1024}}) {
        SCOPED_TRACE(limit);
        const fs::path file = folder / ("full-" + std::to_string(limit) + ".pdf");
        port->ChoosePdfFile(file);
        Prompts().shown.clear();
        bool picturePrinted = true;
        {
            testing_support::FileSizeLimit cap(limit);
            SetLabel("Lost");
            PrintALabel(S());
            EjectPage(S());
            picturePrinted = port->PrintImageAt(noise, 0, 0, 1, 1, false, "World map");
        }
        EXPECT_EQ(Shown("message"), std::vector<std::string>{"Printer error  482.  Check your settings and try again."});
        EXPECT_FALSE(picturePrinted);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(fs::exists(folder / ("full-" + std::to_string(limit) + "-2.pdf")));
        EXPECT_TRUE(port->PdfFiles().empty());
    }
    // Without a limit the same work is printed.
    port->ChoosePdfFile(folder / "whole.pdf");
    SetLabel("Kept");
    PrintALabel(S());
    EjectPage(S());
    EXPECT_TRUE(port->PrintImageAt(noise, 0, 0, 1, 1, false, "World map"));
    EXPECT_EQ(port->PdfFiles(), (std::vector<fs::path>{folder / "whole.pdf", folder / "whole-2.pdf"}));
    EXPECT_TRUE(Find(Words(folder / "whole.pdf"), "Kept"));
}

// The photo viewer's File > Print into a PDF file chosen in the dialog: a
// file that cannot be written whole is no print, and the viewer says so as
// the labels do.
TEST(QtPrinterPortTest, APhotoPrintIntoAFileThatCannotBeWrittenIsTold)
{
    testing_support::QtTestApplication();
    testing_support::TempDir dir;
    testing_support::FakePrompts prompts;
    Settings settings;
    platform::QtPrinterPort port;
    FormViewFullPhoto viewer(settings, prompts, port, {});
    QImage noise;
    const std::string png = PngOfNoise();
    ASSERT_TRUE(noise.loadFromData(QByteArray::fromStdString(png), "PNG"));
    viewer.SetPicture(noise.scaled(400, 300));
    struct Case {
        const char* name;
        std::optional<rlim_t> limit;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases{
        {"limited", rlim_t{1024}, {"Printer error  482.  Check your settings and try again."}},
        {"whole", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.shown.clear();
        const fs::path file = dir.Path() / (std::string(c.name) + ".pdf");
        DialogSeen seen;
        AnswerNextPrintDialog(file, seen);
        {
            std::optional<testing_support::FileSizeLimit> cap;
            if (c.limit) cap.emplace(*c.limit);
            viewer.MenuPrint().trigger();
        }
        EXPECT_TRUE(seen.shown);
        std::vector<std::string> messages;
        for (const auto& shown : prompts.shown) messages.push_back(shown.text);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(fs::exists(file), !c.limit);
    }
}

// The PDF files in a folder.
std::vector<fs::path> PdfsIn(const fs::path& folder)
{
    std::vector<fs::path> pdfs;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path());
    }
    return pdfs;
}

// A run whose file cannot be written counts no label, shows one box, asks
// no eject question and leaves no file. Two full sheets end the run with no
// sheet open and fail when the file is finished; a long run's writes fail
// once its earlier sheets leave the buffer, which the page of a later sheet
// finds: the run stops there, sending nothing more.
TEST_F(SearchResultsToAChosenPdf, ARunWhoseFileIsNotWholePrintedNothing)
{
    struct Case {
        const char* name;
        int rows;
        bool stopsAtASheet;
    };
    const std::vector<Case> cases{{"failing at the end", 60, false}, {"failing at a new sheet", 600, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.Clear();
        AddUsRows(c.rows);
        lookupView.hitCaptions.clear();
        Prompts().shown.clear();
        const fs::path folder = ts.dir.Path() / c.name;
        fs::create_directories(folder);
        const fs::path file = folder / "run.pdf";
        port.ChoosePdfFile(file);
        Prompts().answers = {platform::Answer::Yes, platform::Answer::Yes};
        {
            testing_support::FileSizeLimit cap(1024);
            MenuPrintSearchResults_Click(S());
        }
        EXPECT_EQ(Shown("message"),
                  std::vector<std::string>{"Printer error  482.  Check your settings and try again."});
        EXPECT_EQ(Shown("ask").size(), 1u);
        EXPECT_EQ(mainView.printedCaptions.back(), " 0 labels sent to printer.");
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(port.PdfFiles().empty());
        EXPECT_EQ(PdfsIn(folder), std::vector<fs::path>{});
        EXPECT_FALSE(port.JobOpen());
        EXPECT_EQ(lookupView.hitCaptions.size(), static_cast<std::size_t>(grid.Row()));
        if (!c.stopsAtASheet) {
            EXPECT_EQ(grid.Row(), grid.Rows() - 1);
            continue;
        }
        // Ended on the first label of a later sheet, short of the last row.
        const std::string& call = S().lookup.CurrentCall;
        ASSERT_EQ(call.substr(call.size() - 2), "AB");
        const int label = std::stoi(call.substr(1));
        EXPECT_GT(label, 30);
        EXPECT_EQ(label % 30, 1);
        EXPECT_LT(grid.Row(), grid.Rows() - 1);
    }
}

// A run that leaves its last sheet open counts its labels; when that sheet's
// file cannot be written, the failure is shown wherever the job ends, the
// program's exit included.
TEST_F(SearchResultsToAChosenPdf, ALastSheetLeftOpenTellsItsFailureWhereverItEnds)
{
    struct Case {
        const char* name;
        platform::Answer eject;
        std::function<void()> then;
    };
    const std::vector<Case> cases{
        {"Yes at the question", platform::Answer::Yes, []() {}},
        {"Eject Page", platform::Answer::No, [this]() { EjectPage(S()); }},
        {"the next print fills the sheet",
         platform::Answer::No,
         [this]() {
             SetLabel("Extra");
             for (int k = 0; k < 25; ++k) PrintALabel(S());
         }},
        {"the program's exit", platform::Answer::No,
         [this]() { EXPECT_THROW(Shutdown(S()), platform::ProgramEnded); }},
    };
    S().main.shutdown.SendPrintJob = [this]() { SendOpenPrintJob(S()); };
    AddUsRows(35);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = ts.dir.Path() / c.name;
        fs::create_directories(folder);
        port.ChoosePdfFile(folder / "run.pdf");
        Prompts().shown.clear();
        Prompts().answers = {platform::Answer::Yes, c.eject};
        {
            testing_support::FileSizeLimit cap(1024);
            MenuPrintSearchResults_Click(S());
            EXPECT_EQ(Shown("ask").size(), 2u);
            EXPECT_EQ(
                mainView.printedCaptions[mainView.printedCaptions.size() - (c.eject == platform::Answer::Yes ? 2 : 1)],
                " 35 labels sent to printer.");
            if (c.eject == platform::Answer::No) {
                EXPECT_TRUE(Shown("message").empty());
                EXPECT_TRUE(port.JobOpen());
            }
            c.then();
        }
        EXPECT_EQ(Shown("message"),
                  std::vector<std::string>{"Printer error  482.  Check your settings and try again."});
        EXPECT_FALSE(port.JobOpen());
        EXPECT_TRUE(port.PdfFiles().empty());
        EXPECT_EQ(PdfsIn(folder), std::vector<fs::path>{});
    }
}

}  // namespace
