// The layout of a sheet of mailing labels: the sheet's cells as label
// printing places them, and the label-layout window's preview model
// (`DrawLabels`): the printer's margins, the checks, the cells drawn and OK.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "wexonda/state/settings.h"

namespace wexonda {

struct Session;

// The eight boxes' values: each the number its text begins with. Rows and
// columns are the whole counts R' and C' (0 below 1), kept finite whatever
// the text.
struct SheetLayout {
    double rows = 0;
    double columns = 0;
    double topMargin = 0;
    double leftMargin = 0;
    double vertical = 0;
    double horizontal = 0;
    double labelHeight = 0;
    double labelWidth = 0;
};

SheetLayout ReadSheetLayout(const Settings& settings);

// R' x C'.
double SheetCellCount(const SheetLayout& layout);

struct LabelCellCorner {
    double x = 0;
    double y = 0;
};

// The top-left corner of the cell numbered position (row by row from 0);
// nothing when the sheet has no such cell.
std::optional<LabelCellCorner> SheetCell(const SheetLayout& layout, double position);

// The page the layout assumes, in inches.
inline constexpr double kPageWidth = 8.5;
inline constexpr double kPageHeight = 11;

// The checked measurements, in this order.
enum LayoutBox { BoxLabelWidth, BoxLabelHeight, BoxHorizontal, BoxVertical, BoxLeftMargin, BoxTopMargin };

struct PreviewCell {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    bool offPaper = false;  // outlined and hatched in light red, no text
};

// What the window shows; DrawLabels updates it. Captions and OK keep their
// state where a step leaves them alone.
struct LabelLayoutPreview {
    std::string LabelLeftMargin = "Left Margin";
    std::string LabelTopMargin = "Top Margin";
    std::array<bool, 6> bad{};  // by LayoutBox: shown in dark red
    bool okEnabled = true;
    // The cells to draw, each visible position once (closer than a preview
    // pixel counts as the same position).
    std::vector<PreviewCell> cells;
    // The preview's font: the label font at size x 2.802 / 8.5.
    FontSetting previewFont;
};

// Line 1 and 6 empty, 2 to 5 twenty x.
const std::array<std::string, 6>& SampleLabelLines();

// The preview resolution in inches below which cells are not told apart.
inline constexpr double kPreviewStep = 1.0 / 32;

// Recomputes MinLeftMargin and MinTopMargin from the printer (left as they
// were without one), checks the values and fills the preview.
void DrawLabels(Session& session, LabelLayoutPreview& preview);

// "Selected Font: Arial,  10 pt."
std::string LabelFontCaption(const FontSetting& font);
// "Selected Printer: " and the printer's name, or nothing without one.
std::optional<std::string> LabelPrinterCaption(const Session& session);

inline constexpr const char* kOldStyleLabelsNote =
    "Any label settings you changed will have no effect because the 'Old Style Labels' option is checked in the "
    "Wexonda Configuration screen.";

}  // namespace wexonda
