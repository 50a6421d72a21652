// The record display text box: byte-exact text, run selection, click reports.
#include "wexonda/lookup/ui/display_text_widget.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>

#include <array>
#include <optional>
#include <utility>

#include "platform/qt/qt_look.h"
#include "platform/qt/qt_text.h"

namespace wexonda {

namespace {

struct SystemColour {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The platform's system colours by their index, as the nearest palette role.
std::optional<SystemColour> systemColour(std::uint32_t index)
{
    constexpr auto A = QPalette::Active;
    constexpr std::array<std::optional<SystemColour>, 31> table = {{
        SystemColour{A, QPalette::Button},           // 0 scroll bar
        SystemColour{A, QPalette::Window},           // 1 desktop
        SystemColour{A, QPalette::Highlight},        // 2 active caption
        SystemColour{A, QPalette::Mid},              // 3 inactive caption
        SystemColour{A, QPalette::Window},           // 4 menu
        SystemColour{A, QPalette::Base},             // 5 window (text box background)
        SystemColour{A, QPalette::Shadow},           // 6 window frame
        SystemColour{A, QPalette::WindowText},       // 7 menu text
        SystemColour{A, QPalette::Text},             // 8 window text
        SystemColour{A, QPalette::HighlightedText},  // 9 caption text
        SystemColour{A, QPalette::Button},           // 10 active border
        SystemColour{A, QPalette::Button},           // 11 inactive border
        SystemColour{A, QPalette::Dark},             // 12 application workspace
        SystemColour{A, QPalette::Highlight},        // 13 highlight
        SystemColour{A, QPalette::HighlightedText},  // 14 highlighted text
        SystemColour{A, QPalette::Button},           // 15 button face
        SystemColour{A, QPalette::Dark},             // 16 button shadow
        SystemColour{QPalette::Disabled, QPalette::Text},  // 17 grey text
        SystemColour{A, QPalette::ButtonText},       // 18 button text
        SystemColour{A, QPalette::WindowText},       // 19 inactive caption text
        SystemColour{A, QPalette::Light},            // 20 button highlight
        SystemColour{A, QPalette::Shadow},           // 21 3D dark shadow
        SystemColour{A, QPalette::Midlight},         // 22 3D light
        SystemColour{A, QPalette::ToolTipText},      // 23 tooltip text
        SystemColour{A, QPalette::ToolTipBase},      // 24 tooltip background
        std::nullopt,                                // 25 unused
        SystemColour{A, QPalette::Link},             // 26 hot-tracked item
        SystemColour{A, QPalette::Highlight},        // 27 active caption gradient
        SystemColour{A, QPalette::Mid},              // 28 inactive caption gradient
        SystemColour{A, QPalette::Highlight},        // 29 menu highlight
        SystemColour{A, QPalette::Window},           // 30 menu bar
    }};
    if (index >= table.size()) return std::nullopt;
    return table[index];
}

bool isRunBreak(QChar c) { return c == u' ' || c == u'\t'; }

// The document's lines: every CR LF, and a stray CR or LF, ends a line.
QString displayLines(std::string_view bytes)
{
    const QString text = platform::ToQString(bytes);
    QString lines;
    lines.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            lines.append(u'\n');
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            lines.append(c);
        }
    }
    return lines;
}

}  // namespace

QColor SettingColour(std::uint32_t value, const QColor& fallback)
{
    if (value & 0x80000000u) {
        const auto colour = systemColour(value & 0x7FFFFFFFu);
        if (!colour) return fallback;
        return QGuiApplication::palette().color(colour->group, colour->role);
    }
    return platform::ColourFromBgr(value);
}

QFont SettingFont(const FontSetting& setting)
{
    QFont font(platform::ToQString(setting.name));
    if (setting.size > 0) font.setPointSizeF(setting.size);
    font.setBold(setting.bold);
    font.setItalic(setting.italic);
    return font;
}

DisplayTextWidget::DisplayTextWidget(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    updateTabStops();
}

void DisplayTextWidget::SetText(std::string_view bytes)
{
    text_.assign(bytes);
    setPlainText(displayLines(bytes));
}

std::string DisplayTextWidget::SelectedText() const
{
    QString selection = textCursor().selectedText();
    selection.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return platform::FromQString(selection);
}

void DisplayTextWidget::SetColours(std::uint32_t back, std::uint32_t fore)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, SettingColour(back, Qt::white));
    colours.setColor(QPalette::Text, SettingColour(fore, Qt::black));
    setPalette(colours);
}

void DisplayTextWidget::SetDisplayFont(const FontSetting& setting)
{
    setFont(SettingFont(setting));
    // A font equal to the current one raises no change event.
    updateTabStops();
}

void DisplayTextWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The right button only opens the menu; the caret and selection stay.
        pending_ = Pending::None;
        event->accept();
        if (onMenu_) onMenu_(event->globalPosition().toPoint());
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) pending_ = Pending::Click;
}

void DisplayTextWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QPlainTextEdit::mouseDoubleClickEvent(event);
        return;
    }
    // Qt's own word selection stops at "@", "." and ":"; the record display
    // wants a whole address, so the run ends only at blanks, TABs and line ends.
    selectRunAt(event->position().toPoint());
    pending_ = Pending::DoubleClick;
    event->accept();
}

void DisplayTextWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // The release ending a double click reports the double click only, with
    // the run it selected.
    const Pending pending = std::exchange(pending_, Pending::None);
    if (pending == Pending::Click && onClick_) onClick_(SelectedText());
    if (pending == Pending::DoubleClick && onDoubleClick_) onDoubleClick_(SelectedText());
}

void DisplayTextWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // The right press has shown the window's own menu already.
    event->accept();
}

void DisplayTextWidget::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) updateTabStops();
}

void DisplayTextWidget::selectRunAt(const QPoint& viewportPosition)
{
    QTextCursor cursor = cursorForPosition(viewportPosition);
    const QTextBlock block = cursor.block();
    const QString line = block.text();
    qsizetype start = cursor.positionInBlock();
    qsizetype end = start;
    while (start > 0 && !isRunBreak(line[start - 1])) --start;
    while (end < line.size() && !isRunBreak(line[end])) ++end;
    cursor.setPosition(block.position() + static_cast<int>(start));
    cursor.setPosition(block.position() + static_cast<int>(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void DisplayTextWidget::updateTabStops()
{
    setTabStopDistance(QFontMetricsF(font()).averageCharWidth() * 8);
}

}  // namespace wexonda
