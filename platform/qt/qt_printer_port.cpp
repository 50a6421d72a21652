// The printer through QPrinter and QPrintDialog.
#include "platform/qt/qt_printer_port.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRectF>

#include "platform/qt/qt_text.h"

namespace platform {

bool QtPrinterPort::PrintImage(std::string_view pngBytes, std::string_view jobName)
{
    QImage picture;
    if (!picture.loadFromData(QByteArray(pngBytes.data(), static_cast<qsizetype>(pngBytes.size())), "PNG")) {
        return false;
    }
    if (picture.isNull()) return false;

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(ToQString(jobName));
    QPrintDialog dialog(&printer, dialogParent_);
    if (dialog.exec() != QDialog::Accepted) return false;

    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // The largest size that fits the printable page with the picture's
    // proportions, at the page's top-left corner.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    QSizeF size = QSizeF(picture.size()).scaled(page.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), picture);
    return painter.end();
}

}  // namespace platform
