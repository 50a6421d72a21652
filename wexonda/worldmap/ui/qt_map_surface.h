// The map surface drawn with Qt: an 800 x 400 pixel image at 96 dots per
// inch, round dots, runs of lines as polylines, segments clipped in doubles.
#pragma once

#include <QImage>
#include <QPointF>

#include <cstdint>
#include <functional>
#include <vector>

#include "wexonda/worldmap/map_surface.h"

class QFont;

namespace wexonda {

class MapPictures;

class QtMapSurface : public MapSurface {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 400;

    explicit QtMapSurface(MapPictures& pictures);

    // The drawing so far (pending lines included).
    const QImage& Image();
    // Told at every refresh.
    void SetRefreshListener(std::function<void()> listener) { onRefresh_ = std::move(listener); }

    // Map units of a pixel position on the image (the scale last set).
    QPointF ToMapUnits(QPointF pixel) const;
    QPointF ToPixels(double x, double y) const;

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
    void flushLines();
    QFont qFont() const;

    MapPictures& pictures_;
    QImage image_;
    double x1_ = 0, y1_ = 0, x2_ = kWidth, y2_ = kHeight;
    double penX_ = 0, penY_ = 0;  // map units
    MapFont font_;
    std::uint32_t textColour_ = kMapBlack;
    std::uint32_t fillColour_ = kMapBlack;
    int width_ = 1;

    // The run of lines not yet painted: one colour, one width, joined ends.
    std::vector<QPointF> run_;
    std::uint32_t runColour_ = 0;
    int runWidth_ = 1;

    std::function<void()> onRefresh_;
};

}  // namespace wexonda
