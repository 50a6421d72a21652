// The sheet's cells and the label-layout preview model: margins, captions,
// bad boxes, the cells drawn and OK.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/windows/printing_test_support.h"
#include "wexonda/windows/label_layout.h"

namespace {

using namespace wexonda;
using printing_test::PrintingFixture;

// Each test starts from default printing state and a printer whose two numbers the tests treat as
// the printable width and height of an 8.5 by 11 sheet. The minimum margin is half the difference,
// so 8.0 and 10.5 give .25 and .25, and 10.0 gives a top minimum of .5.
class LabelLayout : public PrintingFixture {
protected:
    LabelLayout()
    {
        S().printing = PrintingState{};
        printer.printer = platform::PrinterInfo{"Recording Printer", 8.0, 10.5};
    }
    // The model DrawLabels fills: cells, box flags, OK state, captions and font.
    LabelLayoutPreview preview;
};

// The defaults are three columns by ten rows. The last cell's left edge is .25 + 2 × 2.75 = 5.75,
// and its bottom is .25 + 9 × 1.063 + 1, for a label one inch high. Drawing also records the
// printer's minimum margins and shows them in the captions.
TEST_F(LabelLayout, DefaultsDrawThirtyCellsAndEnableOK)
{
    DrawLabels(S(), preview);
    EXPECT_DOUBLE_EQ(S().printing.MinLeftMargin, .25);
    EXPECT_DOUBLE_EQ(S().printing.MinTopMargin, .25);
    EXPECT_EQ(preview.LabelLeftMargin, "Left Margin (min.  .25)");
    EXPECT_EQ(preview.LabelTopMargin, "Top Margin (min.  .25)");
    ASSERT_EQ(preview.cells.size(), 30u);
    for (const PreviewCell& cell : preview.cells) EXPECT_FALSE(cell.offPaper);
    EXPECT_NEAR(preview.cells.back().x1, .25 + 2 * 2.75, 1e-9);
    EXPECT_NEAR(preview.cells.back().y2, .25 + 9 * 1.063 + 1, 1e-9);
    EXPECT_TRUE(preview.okEnabled);
    for (bool bad : preview.bad) EXPECT_FALSE(bad);
    EXPECT_EQ(preview.previewFont.name, "Arial");
    EXPECT_NEAR(preview.previewFont.size, 10 * 2.802 / 8.5, 1e-12);
}

TEST_F(LabelLayout, EdgesOfTheChecks)
{
    // Each case sets one box away from the defaults. A bad box flags only that box, draws no cells
    // and disables OK. A valid layout that runs off the paper draws its cells, marks the ones that
    // are off and also disables OK.
    struct Case {
        const char* name;
        std::string Settings::*box;
        const char* text;
        int bad;  // LayoutBox or -1
        bool ok;
        std::size_t cells;
        std::size_t offPaper;
    } cases[] = {
        {"left margin 8", &Settings::TextLeftMargin, "8", BoxLeftMargin, false, 0, 0},
        {"left margin below the printer's", &Settings::TextLeftMargin, ".2", BoxLeftMargin, false, 0, 0},
        {"left margin not a number", &Settings::TextLeftMargin, "abc", BoxLeftMargin, false, 0, 0},
        {"left margin at its ends", &Settings::TextLeftMargin, ".25", -1, true, 30, 0},
        {"top margin 10.5", &Settings::TextTopMargin, "10.5", BoxTopMargin, false, 0, 0},
        {"width 3, third column off", &Settings::TextLabelWidth, "3", -1, false, 30, 10},
        {"width 8.6", &Settings::TextLabelWidth, "8.6", BoxLabelWidth, false, 0, 0},
        {"width 0 allowed", &Settings::TextLabelWidth, "0", -1, true, 30, 0},
        {"height 3: rows from the fourth off", &Settings::TextLabelHeight, "3", -1, false, 12, 3},
        {"horizontal 8.01", &Settings::TextHorizontal, "8.01", BoxHorizontal, false, 0, 0},
        {"vertical -1", &Settings::TextVertical, "-1", BoxVertical, false, 0, 0},
        {"huge width", &Settings::TextLabelWidth, "1e300", BoxLabelWidth, false, 0, 0},
    };
    // For width 3 the third column starts at .25 + 2 × 2.75 = 5.75 and ends at 8.75, past the 8.5
    // inch sheet, so its ten cells are off paper.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings are reset on each pass, so only the case's box differs from the defaults.
        S().settings = Settings{};
        S().settings.*(c.box) = c.text;
        LabelLayoutPreview fresh;
        DrawLabels(S(), fresh);
        // There are six boxes; -1 in a case means none is bad.
        for (int box = 0; box < 6; ++box) EXPECT_EQ(fresh.bad[static_cast<std::size_t>(box)], box == c.bad) << box;
        EXPECT_EQ(fresh.okEnabled, c.ok);
        EXPECT_EQ(fresh.cells.size(), c.cells);
        std::size_t off = 0;
        for (const PreviewCell& cell : fresh.cells) off += cell.offPaper ? 1 : 0;
        EXPECT_EQ(off, c.offPaper);
    }
}

TEST_F(LabelLayout, RowsZeroDrawsNothingAndKeepsOK)
{
    // Run with OK first on and then off, to show that zero rows leaves OK as it was rather than
    // setting it.
    for (const bool before : {true, false}) {
        S().settings.TextRows = "0";
        preview.okEnabled = before;
        DrawLabels(S(), preview);
        EXPECT_TRUE(preview.cells.empty());
        EXPECT_EQ(preview.okEnabled, before);
    }
}

TEST_F(LabelLayout, NoPrinterKeepsTheMarginsAndCaptions)
{
    // With no printer the minimum margins stay 0, the captions carry no minimum and a left margin
    // of 0 is accepted.
    printer.printer = std::nullopt;
    DrawLabels(S(), preview);
    EXPECT_EQ(S().printing.MinLeftMargin, 0);
    EXPECT_EQ(preview.LabelLeftMargin, "Left Margin");
    EXPECT_EQ(preview.LabelTopMargin, "Top Margin");
    EXPECT_TRUE(preview.okEnabled);
    S().settings.TextLeftMargin = "0";
    DrawLabels(S(), preview);
    EXPECT_FALSE(preview.bad[BoxLeftMargin]);

    // Margins found once are kept when the printer goes.
    printer.printer = platform::PrinterInfo{"P", 8.0, 10.0};
    // A 10-inch printable height gives a top minimum of (11 - 10) / 2 = .5.
    DrawLabels(S(), preview);
    printer.printer = std::nullopt;
    DrawLabels(S(), preview);
    EXPECT_DOUBLE_EQ(S().printing.MinTopMargin, .5);
    EXPECT_EQ(preview.LabelTopMargin, "Top Margin (min.  .5)");
}

// A printer that prints to the paper's edge (a PDF file) has no minimum
// margins, and the captions no longer show an earlier printer's.
TEST_F(LabelLayout, APrinterWithoutMarginsShowsNoMinimum)
{
    struct Step {
        std::optional<platform::PrinterInfo> printer;
        double minLeft;
        double minTop;
        std::string left;
        std::string top;
    };
    // Steps run in order on the same state. The PDF printer's full-page area sets both minimums to
    // 0, so the missing printer after it keeps zeros. The inkjet's full height gives a top minimum
    // of 0 but a left one of .25.
    const std::vector<Step> steps{
        {platform::PrinterInfo{"Laser", 8.0, 10.5}, .25, .25, "Left Margin (min.  .25)", "Top Margin (min.  .25)"},
        {platform::PrinterInfo{"labels.pdf", 8.5, 11}, 0, 0, "Left Margin", "Top Margin"},
        {std::nullopt, 0, 0, "Left Margin", "Top Margin"},
        {platform::PrinterInfo{"Inkjet", 8.0, 11}, .25, 0, "Left Margin (min.  .25)", "Top Margin"},
    };
    S().settings.TextLeftMargin = "0";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        printer.printer = steps[i].printer;
        DrawLabels(S(), preview);
        EXPECT_DOUBLE_EQ(S().printing.MinLeftMargin, steps[i].minLeft);
        EXPECT_DOUBLE_EQ(S().printing.MinTopMargin, steps[i].minTop);
        EXPECT_EQ(preview.LabelLeftMargin, steps[i].left);
        EXPECT_EQ(preview.LabelTopMargin, steps[i].top);
        // The left box, set to 0, is bad exactly when the printer demands a left minimum.
        EXPECT_EQ(preview.bad[BoxLeftMargin], steps[i].minLeft > 0);
    }
}

// Huge row and column counts must not draw every cell: the count stays within the bound below, and
// OK is off because the last cell lies far off the paper.
TEST_F(LabelLayout, HugeCountsDrawOnlyVisibleCellsOncePerPosition)
{
    S().settings.TextRows = "100000";
    S().settings.TextColumns = "1000";
    DrawLabels(S(), preview);
    EXPECT_FALSE(preview.okEnabled);  // the last cell is far off the paper
    EXPECT_LE(preview.cells.size(), 4u * 11u);
    EXPECT_GT(preview.cells.size(), 0u);

    // Cells on one spot are one cell.
    S().settings.TextRows = "10";
    // Zero width and zero horizontal step put every column of a row on one spot, which is drawn
    // once, so the top row holds one cell.
    S().settings.TextLabelWidth = "0";
    S().settings.TextHorizontal = "0";
    DrawLabels(S(), preview);
    EXPECT_TRUE(preview.okEnabled);
    std::size_t topRow = 0;
    for (const PreviewCell& cell : preview.cells) topRow += cell.y1 == preview.cells.front().y1 ? 1 : 0;
    EXPECT_EQ(topRow, 1u);

    // Tiny steps: no more cells than preview positions.
    S().settings.TextLabelWidth = "0.00001";
    S().settings.TextLabelHeight = "0.00001";
    S().settings.TextVertical = "0";
    DrawLabels(S(), preview);
    // The bound is a count of grid positions spanning the 8.5 by 11 page; tiny steps must not draw
    // more cells than that.
    EXPECT_LE(preview.cells.size(), static_cast<std::size_t>((8.5 * 32 + 1) * (11 * 32 + 1)));
}

TEST_F(LabelLayout, SheetCellsComeFromThePositionDirectly)
{
    // 2.5 rows read as two, so with three columns there are six cells, indices 0 to 5.
    S().settings.TextRows = "2.5";
    const SheetLayout layout = ReadSheetLayout(S().settings);
    EXPECT_EQ(SheetCellCount(layout), 6);
    const auto cell = SheetCell(layout, 4);
    ASSERT_TRUE(cell);
    // Index 4 is row 1, column 1: one horizontal and one vertical step from the .25 margins.
    EXPECT_NEAR(cell->x, .25 + 2.75, 1e-12);
    EXPECT_NEAR(cell->y, .25 + 1.063, 1e-12);
    EXPECT_FALSE(SheetCell(layout, 6));
    // Columns that are not a number give no cell at all.
    S().settings.TextColumns = "x";
    EXPECT_FALSE(SheetCell(ReadSheetLayout(S().settings), 0));
}

TEST(LabelLayoutCaptions, FontCaption)
{
    // Sizes print without trailing zeros, after a comma and two blanks.
    EXPECT_EQ(LabelFontCaption(FontSetting{"Arial", 10, false, false}), "Selected Font: Arial,  10 pt.");
    EXPECT_EQ(LabelFontCaption(FontSetting{"Times New Roman", 8.5, true, false}),
              "Selected Font: Times New Roman,  8.5 pt.");
}

}  // namespace
