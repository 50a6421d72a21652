// A push button whose caption wraps.
#include "platform/qt/wrapping_button.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace platform {

WrappingButton::WrappingButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    // QPushButton has no property of this name, so this sets a dynamic one that marks the button
    // as wrapping; the wrapping itself comes only from paintEvent below.
    setProperty("wordWrap", true);
}

void WrappingButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The style draws the frame, focus and pressed state with an empty text, so the caption is not
    // drawn twice; it is then drawn wrapped into the contents rectangle.
    option.text.clear();
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // TextShowMnemonic keeps the "&" shortcut letter underlined and the "&" hidden.
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, caption);
}

}  // namespace platform
