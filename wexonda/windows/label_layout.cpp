// The sheet's cells and the label-layout preview model.
#include "wexonda/windows/label_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/number_text.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

// Row and column counts above this are as good as endless on a page, and
// their product stays exact in a double.
constexpr double kMaxCount = 1e9;

// The count is the whole part of the number the text begins with, capped at kMaxCount. For
// example, "3.7" gives 3 and "0.5" gives 0, and any text whose number is below 1 gives 0.
double wholeCount(const std::string& text)
{
    const double value = platform::LeadingNumber(text);
    // Written as a negated comparison so that a NaN value also lands here and counts as 0.
    if (!(value >= 1)) return 0;
    return std::floor(std::min(value, kMaxCount));
}

bool inRange(double value, double low, double high) { return value >= low && value <= high; }

// Only the right and bottom page edges are tested, so a cell counts as off the paper once any of
// its coordinates passes 8.5 across or 11 down.
bool offPaper(double x1, double y1, double x2, double y2)
{
    return x1 > kPageWidth || x2 > kPageWidth || y1 > kPageHeight || y2 > kPageHeight;
}

// The indices from 0 below count whose start (origin + i x step) lies on the
// preview, one per preview step.
std::vector<double> visibleIndices(double count, double origin, double step, double limit)
{
    std::vector<double> indices;
    // An origin past the limit, or a NaN origin, fails the test and gives no indices.
    if (count < 1 || !(origin <= limit)) return indices;
    // With a pitch of zero or less, every start lies on the same spot, so the one index 0 stands
    // for all of them.
    if (!(step > 0)) {
        indices.push_back(0);
        return indices;
    }
    // The stride skips indices whose starts fall within one preview step of each other. With a
    // step of 1/64 inch the stride is ceil(2) = 2, so every second index is kept; with a step of
    // 2.75 it is 1.
    const double stride = std::max(1.0, std::ceil(kPreviewStep / step));
    // Starts grow with i because step is positive, so the loop ends at the first start past the
    // limit.
    for (double i = 0; i < count && origin + i * step <= limit; i += stride) indices.push_back(i);
    return indices;
}

std::string marginCaption(const char* start, double minimum)
{
    // At most the first four characters of the number's text are kept, so a text such as "0.1666"
    // shows as "0.16".
    return start + platform::GeneralNumberText(minimum).substr(0, 4) + ")";
}

}  // namespace

// Rows and columns go through wholeCount. The other six values are taken as their text's leading
// number without any check; DrawLabels checks them.
SheetLayout ReadSheetLayout(const Settings& settings)
{
    SheetLayout layout;
    layout.rows = wholeCount(settings.TextRows);
    layout.columns = wholeCount(settings.TextColumns);
    layout.topMargin = platform::LeadingNumber(settings.TextTopMargin);
    layout.leftMargin = platform::LeadingNumber(settings.TextLeftMargin);
    layout.vertical = platform::LeadingNumber(settings.TextVertical);
    layout.horizontal = platform::LeadingNumber(settings.TextHorizontal);
    layout.labelHeight = platform::LeadingNumber(settings.TextLabelHeight);
    layout.labelWidth = platform::LeadingNumber(settings.TextLabelWidth);
    return layout;
}

double SheetCellCount(const SheetLayout& layout) { return layout.rows * layout.columns; }

// Cells are numbered row by row. With 3 columns, position 7 gives row 2 and column 1.
std::optional<LabelCellCorner> SheetCell(const SheetLayout& layout, double position)
{
    // Requiring at least one column also keeps the division below from dividing by zero.
    if (layout.columns < 1 || position < 0) return std::nullopt;
    const double row = std::floor(position / layout.columns);
    const double column = position - row * layout.columns;
    if (row >= layout.rows) return std::nullopt;
    // The pitch from one cell to the next is the label's size plus the gap.
    return LabelCellCorner{layout.leftMargin + column * (layout.labelWidth + layout.horizontal),
                           layout.topMargin + row * (layout.labelHeight + layout.vertical)};
}

const std::array<std::string, 6>& SampleLabelLines()
{
    static const std::array<std::string, 6> lines = {"",
                                                     "xxxxxxxxxxxxxxxxxxxx",
                                                     "xxxxxxxxxxxxxxxxxxxx",
                                                     "xxxxxxxxxxxxxxxxxxxx",
                                                     "xxxxxxxxxxxxxxxxxxxx",
                                                     ""};
    return lines;
}

// The printer's minimum margins are set first because the margin checks further down compare
// against them.
void DrawLabels(Session& session, LabelLayoutPreview& preview)
{
    PrintingState& printing = session.printing;
    bool measured = false;
    if (session.printer != nullptr) {
        if (const std::optional<platform::PrinterInfo> printer = session.printer->Printer()) {
            // Half of the unprintable width is taken as the minimum. A printable width of 8.0
            // inches gives (8.5 - 8.0) / 2 = 0.25.
            printing.MinLeftMargin = (kPageWidth - printer->printableWidth) / 2;
            printing.MinTopMargin = (kPageHeight - printer->printableHeight) / 2;
            measured = true;
        }
    }
    // A printer that prints to the paper's edge (a PDF file) has no minimum:
    // the caption of an earlier printer's minimum would be wrong for it.
    if (printing.MinLeftMargin != 0) {
        preview.LabelLeftMargin = marginCaption("Left Margin (min. ", printing.MinLeftMargin);
    } else if (measured) {
        preview.LabelLeftMargin = "Left Margin";
    }
    if (printing.MinTopMargin != 0) {
        preview.LabelTopMargin = marginCaption("Top Margin (min. ", printing.MinTopMargin);
    } else if (measured) {
        preview.LabelTopMargin = "Top Margin";
    }

    const FontSetting& font = session.settings.LabelFont;
    preview.previewFont = FontSetting{font.name, font.size * 2.802 / 8.5, font.bold, font.italic};

    const SheetLayout layout = ReadSheetLayout(session.settings);
    const double w = layout.labelWidth;
    const double h = layout.labelHeight;
    const double hs = layout.horizontal;
    const double vs = layout.vertical;
    const double lm = layout.leftMargin;
    const double tm = layout.topMargin;
    // NaN fails inRange, so a value that is not a number is marked bad.
    preview.bad[BoxLabelWidth] = !inRange(w, 0, 8.5);
    preview.bad[BoxLabelHeight] = !inRange(h, 0, 11);
    preview.bad[BoxHorizontal] = !inRange(hs, 0, 8);
    preview.bad[BoxVertical] = !inRange(vs, 0, 11);
    // A margin below the printer's minimum is marked bad.
    preview.bad[BoxLeftMargin] = !inRange(lm, printing.MinLeftMargin, 7.5);
    preview.bad[BoxTopMargin] = !inRange(tm, printing.MinTopMargin, 10);

    // The cells are cleared before any early return so that a bad or empty layout shows no stale
    // cells.
    preview.cells.clear();
    if (std::any_of(preview.bad.begin(), preview.bad.end(), [](bool bad) { return bad; })) {
        preview.okEnabled = false;
        return;
    }
    // With no rows or no columns nothing is drawn, and okEnabled keeps the value it had before.
    if (layout.rows < 1 || layout.columns < 1) return;

    const std::vector<double> columns = visibleIndices(layout.columns, lm, w + hs, kPageWidth);
    const std::vector<double> rows = visibleIndices(layout.rows, tm, h + vs, kPageHeight);
    preview.cells.reserve(rows.size() * columns.size());
    for (const double r : rows) {
        for (const double c : columns) {
            const double x1 = lm + c * (w + hs);
            const double y1 = tm + r * (h + vs);
            // Each cell carries its own off-paper flag.
            preview.cells.push_back(PreviewCell{x1, y1, x1 + w, y1 + h, offPaper(x1, y1, x1 + w, y1 + h)});
        }
    }
    // The last cell decides: OK exactly when every cell lies on the paper.
    const double x1 = lm + (layout.columns - 1) * (w + hs);
    // The checked ranges make every pitch non-negative, so the last cell reaches furthest right
    // and down. With 3 columns, lm 0.25, w 2.5 and hs 0.25, x1 = 5.75 and x2 = 8.25, which is on
    // the paper.
    const double y1 = tm + (layout.rows - 1) * (h + vs);
    preview.okEnabled = !offPaper(x1, y1, x1 + w, y1 + h);
}

std::string LabelFontCaption(const FontSetting& font)
{
    return "Selected Font: " + font.name + ", " + platform::GeneralNumberText(font.size) + " pt.";
}

std::optional<std::string> LabelPrinterCaption(const Session& session)
{
    // There is no caption without a printer port or without printer information from it.
    if (session.printer == nullptr) return std::nullopt;
    const std::optional<platform::PrinterInfo> printer = session.printer->Printer();
    if (!printer) return std::nullopt;
    return "Selected Printer: " + printer->name;
}

}  // namespace wexonda
