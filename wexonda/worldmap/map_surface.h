// The world map's drawing surface as the map core sees it: one call per
// drawing operation, positions in map units (x = longitude + 180,
// y = latitude + 90, y growing upward once a scale is set).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wexonda {

// Colours are 0x00BBGGRR.
inline constexpr std::uint32_t kMapBlack = 0x000000;
inline constexpr std::uint32_t kMapWhite = 0xFFFFFF;
inline constexpr std::uint32_t kMapRed = 0x0000FF;
inline constexpr std::uint32_t kMapCyan = 0xFFFF00;
inline constexpr std::uint32_t kMapLightGrey = 0xCCCCCC;

// The two whole-world pictures a redraw can paint.
enum class MapPicture {
    Base,  // 798 x 397, the whole-world view
    Full,  // 4096 x 2048, every zoomed view
};

inline constexpr int kBasePictureWidth = 798;
inline constexpr int kBasePictureHeight = 397;
inline constexpr int kFullPictureWidth = 4096;
inline constexpr int kFullPictureHeight = 2048;

struct MapFont {
    std::string name = "Arial";
    int size = 8;
    bool bold = false;

    bool operator==(const MapFont&) const = default;
};

// A text's size in map units, signed: a text's top-left corner plus its
// extent is its bottom-right corner (the height is negative on a scale whose
// y grows upward).
struct MapTextExtent {
    double width = 0;
    double height = 0;
};

// Pen position, font, text colour, fill colour and line width persist across
// Clear and across calls; each starts at the design value (pen (0, 0), Arial 8
// regular, black text, black fill, width 1).
class MapSurface {
public:
    virtual ~MapSurface() = default;

    // `clear`: erases everything and returns to the pixel scale.
    virtual void Clear() = 0;
    // `picture base|full SX SY SW SH`: paints the source rectangle (picture
    // pixels, fractional) stretched over the whole surface.
    virtual void DrawPicture(MapPicture picture, double sx, double sy, double sw, double sh) = 0;
    // `scale X1 Y1 X2 Y2`: the map units of the top-left and bottom-right corners.
    virtual void SetScale(double x1, double y1, double x2, double y2) = 0;
    // `width N`: line width and dot diameter in pixels.
    virtual void SetLineWidth(int width) = 0;
    // `textcolour C`
    virtual void SetTextColour(std::uint32_t colour) = 0;
    // `fill C`
    virtual void SetFillColour(std::uint32_t colour) = 0;
    // `font NAME SIZE regular|bold`
    virtual void SetFont(const MapFont& font) = 0;
    // `dot X Y C`: a round dot of the line width; moves the pen there.
    virtual void Dot(double x, double y, std::uint32_t colour) = 0;
    // `line X Y C`: a line from the pen; moves the pen there.
    virtual void LineTo(double x, double y, std::uint32_t colour) = 0;
    // `move X Y`: moves the pen without drawing.
    virtual void MoveTo(double x, double y) = 0;
    // `text X Y "T"`: the text (cp1252) with its top-left corner at the
    // point, in the current font and text colour.
    virtual void Text(double x, double y, std::string_view text) = 0;
    // `box X1 Y1 X2 Y2 FILL EDGE`: a filled rectangle outlined with the line width.
    virtual void Box(double x1, double y1, double x2, double y2, std::uint32_t fill, std::uint32_t edge) = 0;
    // `refresh`: makes what was drawn visible.
    virtual void Refresh() = 0;

    // The current font (set fields persist, so a caller changing only the
    // size keeps the name and weight).
    virtual MapFont CurrentFont() const = 0;
    // The size of a text in the current font and scale.
    virtual MapTextExtent TextExtent(std::string_view text) const = 0;
};

}  // namespace wexonda
