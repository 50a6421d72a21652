// The program's font and disabled text colour, set once for the application.
#include "platform/qt/qt_look.h"

#include <QApplication>
#include <QPalette>
#include <QString>
#include <QtGlobal>

namespace platform {

namespace {

constexpr double kDesignDotsPerInch = 96;
constexpr double kPointsPerInch = 72;
constexpr double kDefaultPoints = 8.25;

}  // namespace

QFont DesignFont(double points, bool bold)
{
    QFont font(QString::fromLatin1(kProgramFontFamily));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(qMax(1, qRound(points * kDesignDotsPerInch / kPointsPerInch)));
    font.setBold(bold);
    // Hinted advances would widen a caption by up to half a pixel a letter,
    // more on some desktops than on others; vertical hinting alone keeps
    // the widths the captions were measured with.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

void ApplyProgramLook(QApplication& application)
{
    application.setFont(DesignFont(kDefaultPoints, false));

    QPalette palette = application.palette();
    const QColor disabled = QColor::fromRgb(kDisabledTextColour);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabled);
    }
    application.setPalette(palette);
}

QColor ColourFromBgr(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

std::uint32_t BgrFromColour(const QColor& colour)
{
    return static_cast<std::uint32_t>(colour.red()) | (static_cast<std::uint32_t>(colour.green()) << 8) |
           (static_cast<std::uint32_t>(colour.blue()) << 16);
}

}  // namespace platform
