// The recording surface: one text line per drawing call.
#include "wexonda/worldmap/recording_surface.h"

#include <charconv>
#include <cstdio>
#include <utility>

namespace wexonda {

namespace {

// Without a real surface a text is measured in a fixed cell: 6 by 13 pixels
// for size 8, scaled with the size, on the 800 x 400 pixel canvas.
constexpr double kCanvasWidth = 800;
constexpr double kCanvasHeight = 400;

}  // namespace

// std::to_chars with no format argument writes the shortest text that reads back to the same
// double, so 800.0 gives "800" and 0.1 gives "0.1". The 64-byte buffer holds any double in that
// form, and result.ptr marks where the digits end, because to_chars writes no terminator.
std::string MapNumberText(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string MapColourText(std::uint32_t c) {
    char buffer[16];
    // %06X pads to at least six upper-case hexadecimal digits, so 0xFF prints as "0000FF".
    std::snprintf(buffer, sizeof buffer, "%06X", static_cast<unsigned>(c & 0xFFFFFFFFu));
    return buffer;
}

// Only the double quote and the backslash get a leading backslash; for example a"b becomes "a\"b"
// with its surrounding quotes.
std::string MapQuotedText(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    out += '"';
    return out;
}

// std::exchange hands back everything recorded and leaves lines_ empty, so the next call to
// Lines() returns "" until more calls are recorded.
std::string RecordingSurface::TakeLines() {
    return std::exchange(lines_, {});
}

// Unlike the drawing calls, a note goes only into the record and is never passed to the inner
// surface.
void RecordingSurface::Note(std::string_view line) {
    lines_.append(line);
    lines_ += '\n';
}

void RecordingSurface::add(const std::string& line) {
    lines_ += line;
    lines_ += '\n';
}

// The line is recorded before the stored scale goes back to 0..800 by 0..400, so a fallback
// TextExtent after Clear measures as if SetScale(0, 0, 800, 400) had been called.
void RecordingSurface::Clear() {
    add("clear");
    x1_ = 0, y1_ = 0, x2_ = kCanvasWidth, y2_ = kCanvasHeight;
    if (inner_) inner_->Clear();
}

void RecordingSurface::DrawPicture(MapPicture picture, double sx, double sy, double sw, double sh) {
    // Any picture other than MapPicture::Base is written as "full".
    add(std::string("picture ") + (picture == MapPicture::Base ? "base" : "full") + ' ' + MapNumberText(sx) + ' ' +
        MapNumberText(sy) + ' ' + MapNumberText(sw) + ' ' + MapNumberText(sh));
    if (inner_) inner_->DrawPicture(picture, sx, sy, sw, sh);
}

void RecordingSurface::SetScale(double x1, double y1, double x2, double y2) {
    add("scale " + MapNumberText(x1) + ' ' + MapNumberText(y1) + ' ' + MapNumberText(x2) + ' ' + MapNumberText(y2));
    // The scale is kept only for the fallback measurement in TextExtent.
    x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2;
    if (inner_) inner_->SetScale(x1, y1, x2, y2);
}

void RecordingSurface::SetLineWidth(int width) {
    add("width " + std::to_string(width));
    if (inner_) inner_->SetLineWidth(width);
}

void RecordingSurface::SetTextColour(std::uint32_t colour) {
    add("textcolour " + MapColourText(colour));
    if (inner_) inner_->SetTextColour(colour);
}

void RecordingSurface::SetFillColour(std::uint32_t colour) {
    add("fill " + MapColourText(colour));
    if (inner_) inner_->SetFillColour(colour);
}

void RecordingSurface::SetFont(const MapFont& font) {
    // For example, font name "Arial", size 8, bold gives the line "font Arial 8 bold".
    add("font " + font.name + ' ' + std::to_string(font.size) + (font.bold ? " bold" : " regular"));
    font_ = font;
    if (inner_) inner_->SetFont(font);
}

void RecordingSurface::Dot(double x, double y, std::uint32_t colour) {
    add("dot " + MapNumberText(x) + ' ' + MapNumberText(y) + ' ' + MapColourText(colour));
    if (inner_) inner_->Dot(x, y, colour);
}

void RecordingSurface::LineTo(double x, double y, std::uint32_t colour) {
    add("line " + MapNumberText(x) + ' ' + MapNumberText(y) + ' ' + MapColourText(colour));
    if (inner_) inner_->LineTo(x, y, colour);
}

void RecordingSurface::MoveTo(double x, double y) {
    add("move " + MapNumberText(x) + ' ' + MapNumberText(y));
    if (inner_) inner_->MoveTo(x, y);
}

void RecordingSurface::Text(double x, double y, std::string_view text) {
    add("text " + MapNumberText(x) + ' ' + MapNumberText(y) + ' ' + MapQuotedText(text));
    if (inner_) inner_->Text(x, y, text);
}

void RecordingSurface::Box(double x1, double y1, double x2, double y2, std::uint32_t fill, std::uint32_t edge) {
    add("box " + MapNumberText(x1) + ' ' + MapNumberText(y1) + ' ' + MapNumberText(x2) + ' ' + MapNumberText(y2) +
        ' ' + MapColourText(fill) + ' ' + MapColourText(edge));
    if (inner_) inner_->Box(x1, y1, x2, y2, fill, edge);
}

void RecordingSurface::Refresh() {
    add("refresh");
    if (inner_) inner_->Refresh();
}

MapFont RecordingSurface::CurrentFont() const {
    // With an inner surface its font answers, so font_ matters only when there is none.
    return inner_ ? inner_->CurrentFont() : font_;
}

// Without an inner surface the width counts bytes of text, not characters. For example, size 8,
// "abc" and scale 0..400 across give 3 * 6 * 400 / 800 = 9 map units wide, and on the default
// 0..400 vertical scale 13 high.
MapTextExtent RecordingSurface::TextExtent(std::string_view text) const {
    if (inner_) return inner_->TextExtent(text);
    // The cell grows in step with the font size: size 8 gives 6 x 13 pixels, size 12 gives 9 x
    // 19.5.
    const double cellWidth = 6.0 * font_.size / 8.0;
    const double cellHeight = 13.0 * font_.size / 8.0;
    // Pixel sizes become map units through the ratio of the scale's span to the canvas's pixel
    // span on each axis.
    return {static_cast<double>(text.size()) * cellWidth * (x2_ - x1_) / kCanvasWidth,
            cellHeight * (y2_ - y1_) / kCanvasHeight};
}

}  // namespace wexonda
