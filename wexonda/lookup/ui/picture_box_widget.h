// The main window's picture boxes `Flag`, `Map` and `Photo`: a picture
// stretched to the box, placed in doubles and rounded only here.
#pragma once

#include <QImage>
#include <QWidget>

#include <filesystem>
#include <functional>

#include "wexonda/state/picture_view.h"

namespace wexonda {

class PictureBoxWidget : public QWidget, public PictureBox {
public:
    explicit PictureBoxWidget(QWidget* parent = nullptr);

    void SetVisible(bool visible) override { setVisible(visible); }
    void SetEnabled(bool enabled) override { setEnabled(enabled); }
    // Reads a GIF, JPEG or Windows bitmap. When the file cannot be read the
    // box holds no picture afterwards.
    bool Load(const std::filesystem::path& file) override;
    void SetPlace(double left, double top, double width, double height) override;
    void SetSize(double width, double height) override;
    // The size last set, unrounded, while the widget still has that size.
    PictureSize Size() const override;
    // In pixels.
    PictureSize NaturalSize() const override;

    const QImage& Picture() const { return picture_; }

    // A left click on the box (only an enabled box receives clicks).
    void SetClickHandler(std::function<void()> handler) { onClick_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    double width_ = 0;
    double height_ = 0;
    bool pressed_ = false;
    std::function<void()> onClick_;
};

}  // namespace wexonda
