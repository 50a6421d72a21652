// A map surface that writes every drawing call as one text line, and can
// pass each call on to another surface (which then answers text extents).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "wexonda/worldmap/map_surface.h"

namespace wexonda {

// The line texts, shared with the tools that print other map events.
std::string MapNumberText(double value);     // shortest round-trip form
std::string MapColourText(std::uint32_t c);  // six hexadecimal digits
std::string MapQuotedText(std::string_view text);  // "..." with " and \ escaped

class RecordingSurface : public MapSurface {
public:
    // Without an inner surface, text extents come from a fixed character cell.
    explicit RecordingSurface(MapSurface* inner = nullptr) : inner_(inner) {}

    // Every line written so far, each ending in "\n".
    const std::string& Lines() const { return lines_; }
    std::string TakeLines();
    // Appends a line of the caller's own (a command header, a layer note).
    void Note(std::string_view line);

    void Clear() override;
    void DrawPicture(MapPicture picture, double sx, double sy, double sw, double sh) override;
    void SetScale(double x1, double y1, double x2, double y2) override;
    void SetLineWidth(int width) override;
    void SetTextColour(std::uint32_t colour) override;
    void SetFillColour(std::uint32_t colour) override;
    void SetFont(const MapFont& font) override;
    void Dot(double x, double y, std::uint32_t colour) override;
    void LineTo(double x, double y, std::uint32_t colour) override;
    void MoveTo(double x, double y) override;
    void Text(double x, double y, std::string_view text) override;
    void Box(double x1, double y1, double x2, double y2, std::uint32_t fill, std::uint32_t edge) override;
    void Refresh() override;
    MapFont CurrentFont() const override;
    MapTextExtent TextExtent(std::string_view text) const override;

private:
    void add(const std::string& line);

    MapSurface* inner_;
    std::string lines_;
    MapFont font_;
    // The scale, for the extents when there is no inner surface.
    double x1_ = 0, y1_ = 0, x2_ = 800, y2_ = 400;
};

}  // namespace wexonda
