// `MapForm.Map` as a widget: shows the Qt map surface and reports the mouse
// in map units.
#pragma once

#include <QWidget>

#include <functional>

namespace wexonda {

class QtMapSurface;

class MapCanvas : public QWidget {
public:
    // button: 1 left, 2 right, 4 middle; x, y in map units.
    using MouseDown = std::function<void(int button, double x, double y)>;
    using MouseMove = std::function<void(double x, double y)>;

    explicit MapCanvas(QtMapSurface& surface, QWidget* parent = nullptr);

    void SetMouseDown(MouseDown handler) { onDown_ = std::move(handler); }
    void SetMouseMove(MouseMove handler) { onMove_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QtMapSurface& surface_;
    MouseDown onDown_;
    MouseMove onMove_;
};

}  // namespace wexonda
