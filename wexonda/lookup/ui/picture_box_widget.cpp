// Stretched picture box for the flag, the small map and the photo.
#include "wexonda/lookup/ui/picture_box_widget.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QtGlobal>

#include <utility>

namespace wexonda {

namespace {

// The picture kinds the record display's files come in; anything else a
// decoder might recognise is refused.
bool isPictureFormat(const QByteArray& format)
{
    return format == "gif" || format == "jpeg" || format == "jpg" || format == "bmp";
}

}  // namespace

PictureBoxWidget::PictureBoxWidget(QWidget* parent) : QWidget(parent) {}

bool PictureBoxWidget::Load(const std::filesystem::path& file)
{
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(file.native())));
    reader.setDecideFormatFromContent(true);
    QImage picture;
    const bool read = isPictureFormat(reader.format()) && reader.read(&picture);
    picture_ = read ? std::move(picture) : QImage();
    update();
    return read;
}

void PictureBoxWidget::SetPlace(double left, double top, double width, double height)
{
    width_ = width;
    height_ = height;
    setGeometry(qRound(left), qRound(top), qRound(width), qRound(height));
}

void PictureBoxWidget::SetSize(double width, double height)
{
    width_ = width;
    height_ = height;
    resize(qRound(width), qRound(height));
}

PictureSize PictureBoxWidget::Size() const
{
    // Moved by other means (a layout, the window itself): report what it is.
    if (qRound(width_) != width() || qRound(height_) != height()) {
        return {static_cast<double>(width()), static_cast<double>(height())};
    }
    return {width_, height_};
}

PictureSize PictureBoxWidget::NaturalSize() const
{
    if (picture_.isNull()) return {};
    return {static_cast<double>(picture_.width()), static_cast<double>(picture_.height())};
}

void PictureBoxWidget::paintEvent(QPaintEvent*)
{
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), picture_);
}

void PictureBoxWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) pressed_ = true;
    event->accept();
}

void PictureBoxWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const bool click = std::exchange(pressed_, false) && rect().contains(event->position().toPoint());
    event->accept();
    if (click && onClick_) onClick_();
}

}  // namespace wexonda
