// The label-layout window: captions, editing the settings at once, the
// marks and OK, the font and printer buttons, OK's note, the preview.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/qt_application.h"
#include "tests/windows/printing_test_support.h"
#include "wexonda/windows/ui/form_label_layout.h"

namespace {

using namespace wexonda;
using printing_test::PrintingFixture;

// Fixture over PrintingFixture, which supplies S(), printer and Shown(); each test gets a fresh
// window built over the shared session.
class FormLabelLayoutTest : public PrintingFixture {
protected:
    FormLabelLayoutTest()
    {
        // A Qt application has to exist before any widget is created.
        testing_support::QtTestApplication();
        // Reset before the window is built so printing state from an earlier test does not reach
        // what the constructor shows.
        S().printing = PrintingState{};
        form = std::make_unique<FormLabelLayout>(S());
    }

    // Finds a child widget by object name and throws with that name when it is absent, so a
    // renamed control fails the test instead of dereferencing null.
    template <typename T>
    T& Control(const char* name)
    {
        T* control = form->findChild<T*>(QString::fromLatin1(name));
        if (control == nullptr) throw std::runtime_error(name);
        return *control;
    }
    // A QLabel caption as std::string, for direct comparison with expected text.
    std::string Text(const char* label) { return Control<QLabel>(label).text().toStdString(); }

    std::unique_ptr<FormLabelLayout> form;
};

TEST_F(FormLabelLayoutTest, LoadsWithItsCaptionsAndTheSettings)
{
    EXPECT_EQ(form->windowTitle().toStdString(), "Wexonda Label Layout");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Text("LabelPrinter"), "Selected Printer: Recording Printer");
    // The two spaces before the size, and before ".25" in the margin captions, are part of the
    // expected text.
    EXPECT_EQ(Text("LabelFont"), "Selected Font: Arial,  10 pt.");
    EXPECT_EQ(Text("LabelLeftMargin"), "Left Margin (min.  .25)");
    EXPECT_EQ(Text("LabelTopMargin"), "Top Margin (min.  .25)");
    EXPECT_EQ(Text("LabelRows"), "Number of Rows Down");
    EXPECT_EQ(Control<QLineEdit>("TextRows").text().toStdString(), "10");
    EXPECT_EQ(Control<QLineEdit>("TextLabelWidth").text().toStdString(), "2.625");
    EXPECT_EQ(Control<QPushButton>("ButtonOK").text().toStdString(), "&OK");
    EXPECT_TRUE(Control<QPushButton>("ButtonOK").isEnabled());
    // With 10 rows this means 3 cells per row; the 4 rows set later give 4 × 3 = 12.
    EXPECT_EQ(form->Preview().cells.size(), 30u);
}

TEST_F(FormLabelLayoutTest, NoPrinterKeepsTheDesignCaption)
{
    // The fixture's window already read the printer when it was built, so a second window shows
    // the no-printer caption.
    printer.printer = std::nullopt;
    FormLabelLayout other(S());
    EXPECT_EQ(other.findChild<QLabel*>("LabelPrinter")->text().toStdString(), "Selected Printer:");
}

TEST_F(FormLabelLayoutTest, TypingEditsTheSettingsAtOnceAndMarksBadValues)
{
    QLineEdit& left = Control<QLineEdit>("TextLeftMargin");
    left.selectAll();
    // Each keystroke is written straight into the settings, with no OK needed.
    QTest::keyClicks(&left, "8");
    EXPECT_EQ(S().settings.TextLeftMargin, "8");
    // A rejected value turns the box's text dark red, disables OK and empties the preview.
    EXPECT_EQ(left.palette().color(QPalette::Text), QColor(128, 0, 0));
    EXPECT_FALSE(Control<QPushButton>("ButtonOK").isEnabled());
    EXPECT_TRUE(form->Preview().cells.empty());

    // setText alone also triggers the check, so the change signal drives it and not only key
    // events.
    left.setText(".3");
    EXPECT_EQ(left.palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_TRUE(Control<QPushButton>("ButtonOK").isEnabled());

    // A configuration read later reaches the boxes.
    S().settings.TextRows = "4";
    // ShowSettings copies the settings into the boxes and redraws the preview, so 4 rows give 12
    // cells.
    form->ShowSettings();
    EXPECT_EQ(Control<QLineEdit>("TextRows").text().toStdString(), "4");
    EXPECT_EQ(form->Preview().cells.size(), 12u);
}

TEST_F(FormLabelLayoutTest, FontButtonTakesTheChosenFontAndCancelKeepsIt)
{
    // The stub replaces the font dialog; returning a value stands for the user choosing that font.
    form->SetChooseFont([](const FontSetting&, QWidget*) -> std::optional<FontSetting> {
        return FontSetting{"Courier New", 12, true, false};
    });
    Control<QPushButton>("ButtonFont").click();
    EXPECT_EQ(S().settings.LabelFont.name, "Courier New");
    EXPECT_EQ(Text("LabelFont"), "Selected Font: Courier New,  12 pt.");
    // The preview font is the chosen size scaled by 2.802 / 8.5, so 12 pt gives about 3.956.
    EXPECT_NEAR(form->Preview().previewFont.size, 12 * 2.802 / 8.5, 1e-12);

    // Returning nullopt stands for Cancel, and the earlier choice stays in the settings.
    form->SetChooseFont([](const FontSetting&, QWidget*) -> std::optional<FontSetting> { return std::nullopt; });
    Control<QPushButton>("ButtonFont").click();
    EXPECT_EQ(S().settings.LabelFont.name, "Courier New");
}

TEST_F(FormLabelLayoutTest, PrinterOKAndCancel)
{
    // printer.setups counts the setup dialogs opened; the caption then shows the printer's name.
    printer.printer = platform::PrinterInfo{"Office Laser", 8.0, 10.5};
    Control<QPushButton>("ButtonPrinter").click();
    EXPECT_EQ(printer.setups, 1);
    EXPECT_EQ(Text("LabelPrinter"), "Selected Printer: Office Laser");

    form->show();
    // With old-style labels checked, OK shows the note once before hiding the window.
    S().settings.CheckOldStyleLabels = 1;
    Control<QPushButton>("ButtonOK").click();
    EXPECT_EQ(Shown("message"), std::vector<std::string>{kOldStyleLabelsNote});
    EXPECT_FALSE(form->isVisible());

    form->show();
    Control<QLineEdit>("TextColumns").setText("7");
    // Cancel only hides the window, because edits were already written into the settings as they
    // were typed.
    Control<QPushButton>("ButtonCancel").click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(S().settings.TextColumns, "7");  // nothing is undone
}

// Labels are placed from the printer chosen with the Printer button at
// once, so the window measures it then: its minimums, captions and checks.
TEST_F(FormLabelLayoutTest, PrinterButtonMeasuresTheChosenPrinter)
{
    // Each case gives the printer the setup dialog returns, the minimum margin expected from it,
    // both captions, and whether the current settings still pass.
    struct Case {
        const char* name;
        platform::PrinterInfo chosen;
        double minLeft;
        std::string left;
        std::string top;
        bool ok;
    };
    const std::vector<Case> cases{
        {"a PDF file", {"labels.pdf", 8.5, 11}, 0, "Left Margin", "Top Margin", true},
        {"wide margins", {"Old Matrix", 7.5, 10}, .5, "Left Margin (min.  .5)", "Top Margin (min.  .5)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the default printer and a fresh DrawLabels, so each case starts from the .25
        // captions.
        printer.printer = platform::PrinterInfo{"Recording Printer", 8.0, 10.5};
        form->DrawLabels();
        ASSERT_EQ(Text("LabelLeftMargin"), "Left Margin (min.  .25)");
        // chosenInSetup is what the setup dialog hands back when the Printer button opens it.
        printer.chosenInSetup = c.chosen;
        Control<QPushButton>("ButtonPrinter").click();
        EXPECT_EQ(Text("LabelPrinter"), "Selected Printer: " + c.chosen.name);
        EXPECT_DOUBLE_EQ(S().printing.MinLeftMargin, c.minLeft);
        EXPECT_EQ(Text("LabelLeftMargin"), c.left);
        EXPECT_EQ(Text("LabelTopMargin"), c.top);
        // In the .5 case the left box turns dark red, so the stored left margin no longer passes
        // against the new minimum.
        EXPECT_EQ(Control<QPushButton>("ButtonOK").isEnabled(), c.ok);
        const QColor text = Control<QLineEdit>("TextLeftMargin").palette().color(QPalette::Text);
        EXPECT_EQ(text, c.ok ? QColor(Qt::black) : QColor(128, 0, 0));
    }
}

TEST_F(FormLabelLayoutTest, PreviewHatchesCellsOffThePaper)
{
    // A wider label pushes the right-hand column past the paper, and those cells are drawn hatched
    // in red.
    Control<QLineEdit>("TextLabelWidth").setText("3");
    QWidget& picture = Control<QWidget>("PictureLabels");
    const QImage image = picture.grab().toImage();
    int red = 0;
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Strong red with little green or blue counts as hatching; all three channels low
            // counts as the black outlines.
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
            if (c.red() < 60 && c.green() < 60 && c.blue() < 60) ++black;
        }
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(black, 100);
    // The hatching is in the right-hand column only.
    for (int y = 0; y < image.height(); ++y) {
        // The left 60% of the picture must hold no hatching pixel; the failure message reports its
        // x,y.
        for (int x = 0; x < image.width() * 6 / 10; ++x) {
            const QColor c = image.pixelColor(x, y);
            ASSERT_FALSE(c.red() > 200 && c.green() < 60 && c.blue() < 60) << x << "," << y;
        }
    }
}

}  // namespace
