// The Qt map surface.
#include "wexonda/worldmap/ui/qt_map_surface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRectF>

#include <algorithm>
#include <cmath>

#include "platform/qt/qt_look.h"
#include "platform/qt/qt_text.h"
#include "wexonda/worldmap/ui/map_pictures.h"

namespace wexonda {

namespace {

// 96 dots per inch.
constexpr int kDotsPerMetre = 3780;
// Beyond this many pixels outside the image nothing drawn can show; points
// are clipped to it so that Qt only ever sees small finite numbers.
constexpr double kMargin = 64;

// A point is usable only when it is finite and strictly inside the image grown by kMargin on every
// side: x in (-64, 864), y in (-64, 464).
bool usable(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && p.x() > -kMargin && p.y() > -kMargin &&
           p.x() < QtMapSurface::kWidth + kMargin && p.y() < QtMapSurface::kHeight + kMargin;
}

// Liang-Barsky: clips the segment a-b to the image grown by the margin, in
// doubles; false when nothing of it is inside.
bool clipSegment(QPointF& a, QPointF& b)
{
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
        return false;
    const double xmin = -kMargin, ymin = -kMargin;
    const double xmax = QtMapSurface::kWidth + kMargin, ymax = QtMapSurface::kHeight + kMargin;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // The difference can overflow to infinity even when both ends are finite, for example x values
    // of 1e308 and -1e308.
    if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
    double t0 = 0, t1 = 1;
    int edge0 = -1, edge1 = -1;  // the boundary that cut each end
    // Index 0 is the left boundary, 1 the right, 2 the top and 3 the bottom. A negative q means a
    // lies outside that boundary.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - xmin, xmax - a.x(), a.y() - ymin, ymax - a.y()};
    const double bound[4] = {xmin, xmax, ymin, ymax};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to a boundary is either wholly outside it, and rejected, or never cut
        // by it.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        // r is where the line meets the boundary. Entering boundaries (p < 0) raise t0, leaving
        // ones lower t1, and once they cross nothing is inside. Example: a = (-100, 10), b = (100,
        // 10) gives p0 = -200, q0 = -36, r = 0.18, so t0 = 0.18 and the start is cut to (-64, 10).
        const double r = q[i] / p[i];
        if (p[i] < 0) {
            if (r > t1) return false;
            if (r > t0) t0 = r, edge0 = i;
        } else {
            if (r < t0) return false;
            if (r < t1) t1 = r, edge1 = i;
        }
    }
    // A cut end lies exactly on its boundary: with far-away ends the
    // parameter alone loses the position.
    auto cut = [&](double t, int edge) {
        QPointF point(a.x() + t * dx, a.y() + t * dy);
        if (edge == 0 || edge == 1) point.setX(bound[edge]);
        if (edge == 2 || edge == 3) point.setY(bound[edge]);
        // The clamps stop rounding in the other coordinate from pushing the point outside the
        // grown box.
        point.setX(std::clamp(point.x(), xmin, xmax));
        point.setY(std::clamp(point.y(), ymin, ymax));
        return point;
    };
    // An end that no boundary cut is kept as given.
    const QPointF start = edge0 < 0 ? a : cut(t0, edge0);
    const QPointF end = edge1 < 0 ? b : cut(t1, edge1);
    a = start;
    b = end;
    return true;
}

}  // namespace

// 3780 dots per metre is about 96 per inch, which a saved PNG carries. The image starts white.
QtMapSurface::QtMapSurface(MapPictures& pictures)
    : pictures_(pictures), image_(kWidth, kHeight, QImage::Format_RGB32)
{
    image_.setDotsPerMeterX(kDotsPerMetre);
    image_.setDotsPerMeterY(kDotsPerMetre);
    image_.fill(Qt::white);
}

const QImage& QtMapSurface::Image()
{
    flushLines();
    return image_;
}

QPointF QtMapSurface::ToPixels(double x, double y) const
{
    // Maps the scale rectangle linearly onto 800 x 400. With scale (-180, 90, 180, -90), the map
    // point (0, 0) becomes pixel (400, 200). A y2 smaller than y1 turns the y axis over.
    return QPointF((x - x1_) / (x2_ - x1_) * kWidth, (y - y1_) / (y2_ - y1_) * kHeight);
}

// The inverse of ToPixels under the same scale.
QPointF QtMapSurface::ToMapUnits(QPointF pixel) const
{
    return QPointF(x1_ + pixel.x() / kWidth * (x2_ - x1_), y1_ + pixel.y() / kHeight * (y2_ - y1_));
}

QFont QtMapSurface::qFont() const
{
    QFont font(QString::fromStdString(font_.name));
    font.setPointSizeF(font_.size);
    font.setBold(font_.bold);
    return font;
}

// A run of fewer than two points draws nothing and is dropped. Otherwise it is painted as one
// polyline with round caps and joins, so the joints between its segments look continuous.
void QtMapSurface::flushLines()
{
    if (run_.size() < 2) {
        run_.clear();
        return;
    }
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(platform::ColourFromBgr(runColour_), std::max(runWidth_, 1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(run_.data(), static_cast<int>(run_.size()));
    run_.clear();
}

// Also resets the scale to plain pixel units.
void QtMapSurface::Clear()
{
    flushLines();
    image_.fill(Qt::white);
    x1_ = 0, y1_ = 0, x2_ = kWidth, y2_ = kHeight;
}

// Stretches the source rectangle of the picture over the whole image, without smoothing. A null
// picture, or a width or height that is not positive (NaN included), draws nothing.
void QtMapSurface::DrawPicture(MapPicture picture, double sx, double sy, double sw, double sh)
{
    flushLines();
    const QImage& source = pictures_.Picture(picture);
    if (source.isNull() || !(sw > 0) || !(sh > 0)) return;
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(0, 0, kWidth, kHeight), source, QRectF(sx, sy, sw, sh));
}

// For example, SetScale(0, 0, 0, 10) is ignored.
void QtMapSurface::SetScale(double x1, double y1, double x2, double y2)
{
    flushLines();
    // A scale without extent would divide by zero; it keeps the old one.
    if (!(std::isfinite(x1) && std::isfinite(x2) && std::isfinite(y1) && std::isfinite(y2)) || x1 == x2 || y1 == y2)
        return;
    x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2;
}

// These setters do not flush: the pending run keeps its own colour and width.
void QtMapSurface::SetLineWidth(int width) { width_ = width; }
void QtMapSurface::SetTextColour(std::uint32_t colour) { textColour_ = colour; }
void QtMapSurface::SetFillColour(std::uint32_t colour) { fillColour_ = colour; }
void QtMapSurface::SetFont(const MapFont& font) { font_ = font; }
MapFont QtMapSurface::CurrentFont() const { return font_; }

// Leaves the pen at the dot, so a following LineTo starts there. A width of 1 or less sets the
// single pixel at the floored position; a wider one fills a circle of that diameter, e.g. radius 3
// for width 6.
void QtMapSurface::Dot(double x, double y, std::uint32_t colour)
{
    flushLines();
    penX_ = x, penY_ = y;
    const QPointF p = ToPixels(x, y);
    if (!usable(p)) return;
    if (width_ <= 1) {
        const int px = static_cast<int>(std::floor(p.x())), py = static_cast<int>(std::floor(p.y()));
        // Needed because usable() admits points in the margin outside the image.
        if (px >= 0 && py >= 0 && px < kWidth && py < kHeight) image_.setPixel(px, py, platform::ColourFromBgr(colour).rgb());
        return;
    }
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(platform::ColourFromBgr(colour));
    const double r = width_ / 2.0;
    painter.drawEllipse(p, r, r);
}

// Lines are queued, not painted. A segment that starts where the run ends, in the same colour and
// width, extends the run; otherwise the run is painted and a new one begins. The pen always moves
// to the unclipped end, even when the segment is rejected.
void QtMapSurface::LineTo(double x, double y, std::uint32_t colour)
{
    QPointF a = ToPixels(penX_, penY_);
    QPointF b = ToPixels(x, y);
    penX_ = x, penY_ = y;
    if (!clipSegment(a, b)) {
        flushLines();
        return;
    }
    // After clipping, a cut start no longer matches the run's last point, so the segment begins a
    // new run.
    const bool joins = !run_.empty() && run_.back() == a && runColour_ == colour && runWidth_ == width_;
    if (!joins) {
        flushLines();
        run_.push_back(a);
        runColour_ = colour;
        runWidth_ = width_;
    }
    run_.push_back(b);
}

void QtMapSurface::MoveTo(double x, double y)
{
    flushLines();
    penX_ = x, penY_ = y;
}

// The position is the text's top-left corner. Adding the ascent moves it to the baseline that
// drawText expects.
void QtMapSurface::Text(double x, double y, std::string_view text)
{
    flushLines();
    const QPointF p = ToPixels(x, y);
    if (!usable(p)) return;
    QPainter painter(&image_);
    const QFont font = qFont();
    painter.setFont(font);
    painter.setPen(platform::ColourFromBgr(textColour_));
    const QFontMetricsF metrics(font, &image_);
    painter.drawText(QPointF(p.x(), p.y() + metrics.ascent()), platform::ToQString(text));
}

// The corners are clamped rather than clipped, so the part of the rectangle on the image keeps its
// shape; normalized() accepts corners in any order. The fill argument is used, not fillColour_.
void QtMapSurface::Box(double x1, double y1, double x2, double y2, std::uint32_t fill, std::uint32_t edge)
{
    flushLines();
    QPointF a = ToPixels(x1, y1);
    QPointF b = ToPixels(x2, y2);
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y())) return;
    auto bound = [](double v, int limit) { return std::clamp(v, -kMargin, limit + kMargin); };
    const QRectF rect = QRectF(QPointF(bound(a.x(), kWidth), bound(a.y(), kHeight)),
                               QPointF(bound(b.x(), kWidth), bound(b.y(), kHeight)))
                            .normalized();
    QPainter painter(&image_);
    painter.setPen(QPen(platform::ColourFromBgr(edge), std::max(width_, 1), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(platform::ColourFromBgr(fill));
    painter.drawRect(rect);
}

// Flushes first, so the listener sees the complete image.
void QtMapSurface::Refresh()
{
    flushLines();
    if (onRefresh_) onRefresh_();
}

// Converts the pixel size into map units under the current scale. For example, 80 pixels over a
// 0..360 scale 800 pixels wide is 36 units. The height is negative when y2 is below y1.
MapTextExtent QtMapSurface::TextExtent(std::string_view text) const
{
    const QFontMetricsF metrics(qFont(), &image_);
    const double w = metrics.horizontalAdvance(platform::ToQString(text));
    const double h = metrics.height();
    return {w * (x2_ - x1_) / kWidth, h * (y2_ - y1_) / kHeight};
}

}  // namespace wexonda
