// The map canvas widget.
#include "wexonda/worldmap/ui/map_canvas.h"

#include <QMouseEvent>
#include <QPainter>

#include "wexonda/worldmap/ui/qt_map_surface.h"

namespace wexonda {

// The fixed size matches the surface's image, so map-unit conversion and painting line up pixel
// for pixel.
MapCanvas::MapCanvas(QtMapSurface& surface, QWidget* parent) : QWidget(parent), surface_(surface)
{
    setObjectName(QStringLiteral("Map"));
    setFixedSize(QtMapSurface::kWidth, QtMapSurface::kHeight);
    // With tracking on, moves are reported even with no button held, which feeds the cursor
    // read-out.
    setMouseTracking(true);
    surface_.SetRefreshListener([this]() { update(); });
}

void MapCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), surface_.Image());
}

void MapCanvas::mousePressEvent(QMouseEvent* event)
{
    // Buttons other than left, right and middle keep code 0: the press is accepted but never
    // reported.
    int button = 0;
    switch (event->button()) {
        case Qt::LeftButton: button = 1; break;
        case Qt::RightButton: button = 2; break;
        case Qt::MiddleButton: button = 4; break;
        default: break;
    }
    const QPointF at = surface_.ToMapUnits(event->position());
    event->accept();
    if (button != 0 && onDown_) onDown_(button, at.x(), at.y());
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = surface_.ToMapUnits(event->position());
    event->accept();
    if (onMove_) onMove_(at.x(), at.y());
}

}  // namespace wexonda
