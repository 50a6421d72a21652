// Prompts as Qt message and input boxes. Texts are always shown as plain text,
// so record data that looks like markup is never interpreted.
#include "platform/qt/qt_prompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include "platform/qt/qt_text.h"

namespace platform {

namespace {

// Message texts carry the system's CR LF (or a lone CR) as line breaks.
QString messageText(std::string_view bytes)
{
    QString text = ToQString(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Runs the box modally; afterwards the window that asked is in front again,
// whatever the window manager activated when the box went away. The asking
// window may be closed while the box is open.
int execInFront(QDialog& box, QWidget* parent)
{
    const QPointer<QWidget> asking(parent);
    const int result = box.exec();
    if (asking && asking->isVisible()) {
        asking->raise();
        asking->activateWindow();
    }
    return result;
}

Answer showBox(QWidget* parent, std::string_view text, Buttons buttons, std::string_view title, Icon icon)
{
    QMessageBox::StandardButtons shown = QMessageBox::Ok;
    QMessageBox::StandardButton first = QMessageBox::Ok;
    switch (buttons) {
    case Buttons::Ok: break;
    case Buttons::YesNo:
        shown = QMessageBox::Yes | QMessageBox::No;
        first = QMessageBox::Yes;
        break;
    case Buttons::RetryCancel:
        shown = QMessageBox::Retry | QMessageBox::Cancel;
        first = QMessageBox::Retry;
        break;
    case Buttons::OkCancel: shown = QMessageBox::Ok | QMessageBox::Cancel; break;
    }
    QMessageBox box(boxIcon(icon), messageText(title), messageText(text), shown, parent);
    box.setTextFormat(Qt::PlainText);
    // The first button is the default, as in the system's message boxes.
    box.setDefaultButton(first);
    const int result = execInFront(box, parent);
    switch (result) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: break;
    }
    // Closed some other way: the box's escape answer.
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    case Buttons::RetryCancel:
    case Buttons::OkCancel: return Answer::Cancel;
    }
    return Answer::Cancel;
}

}  // namespace

void QtPrompts::Message(std::string_view text, std::string_view title, Icon icon)
{
    showBox(boxParent(), text, Buttons::Ok, title, icon);
}

Answer QtPrompts::Ask(std::string_view text, Buttons buttons, std::string_view title, Icon icon)
{
    return showBox(boxParent(), text, buttons, title, icon);
}

std::optional<std::string> QtPrompts::Input(std::string_view prompt, std::string_view title,
                                            std::string_view defaultText, bool masked)
{
    QWidget* parent = boxParent();
    QInputDialog dialog(parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(messageText(title));
    dialog.setLabelText(messageText(prompt));
    // The dialog's label would guess rich text from the prompt, and would
    // show a long prompt as one line wider than the screen; it wraps as a
    // message box's text does.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    if (const QScreen* screen = parent != nullptr ? parent->screen() : QApplication::primaryScreen()) {
        dialog.setMaximumWidth(screen->availableGeometry().width());
    }
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setTextValue(ToQString(defaultText));
    if (execInFront(dialog, parent) != QDialog::Accepted) return std::nullopt;
    return FromQString(dialog.textValue());
}

void QtPrompts::Beep()
{
    QApplication::beep();
}

}  // namespace platform
