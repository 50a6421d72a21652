// The label used as a button.
#include "wexonda/worldmap/ui/press_label.h"

#include <QKeySequence>
#include <QMouseEvent>
#include <QPalette>
#include <QShortcut>

namespace wexonda {

// The shown text drops "&", so "&Close" shows as "Close" and Alt+C becomes a shortcut for the
// whole parent window that runs Click. Without a parent no shortcut is made. Plain-text format
// keeps the caption from being read as rich text.
PressLabel::PressLabel(const QString& caption, QWidget* parent) : QLabel(parent)
{
    QString shown = caption;
    shown.remove(QLatin1Char('&'));
    setText(shown);
    setTextFormat(Qt::PlainText);
    // Auto-fill is needed for the palette's Window colour to paint as the background.
    setAutoFillBackground(true);
    setBack(false);
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    if (!mnemonic.isEmpty() && parent != nullptr) {
        auto* shortcut = new QShortcut(mnemonic, parent->window());
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, this, [this]() { Click(); });
    }
}

// With no command set, clicks and shortcuts do nothing.
void PressLabel::Click()
{
    if (command_) command_();
}

void PressLabel::setBack(bool pressed)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, pressed ? QColor(0xFF, 0, 0) : QColor(0xFF, 0xFF, 0xFF));
    setPalette(p);
}

void PressLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) setBack(true);
    QLabel::mousePressEvent(event);
}

void PressLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Other buttons pass straight to QLabel.
    if (event->button() != Qt::LeftButton) return QLabel::mouseReleaseEvent(event);
    setBack(false);
    // Releasing outside the label restores white without running the command, so dragging off
    // cancels the press.
    if (rect().contains(event->position().toPoint())) Click();
}

}  // namespace wexonda
