// The main window's record display `DisplayText`: a read-only text box that
// keeps the true CR LF bytes and reports clicks with the selection.
#pragma once

#include <QColor>
#include <QFont>
#include <QPlainTextEdit>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "wexonda/state/display_text.h"
#include "wexonda/state/settings.h"

namespace wexonda {

// A colour setting (0x00BBGGRR, or 0x80000000 | index for a system colour)
// as a QColor; a system colour this platform has no counterpart for gives
// fallback.
QColor SettingColour(std::uint32_t value, const QColor& fallback);

// A FontSetting as a QFont; a size of 0 keeps the default size.
QFont SettingFont(const FontSetting& setting);

// Mouse behaviour follows the system's text box:
//  - a left click reports the selection once the button is released;
//  - a double click first reports its first click like any click, then
//    selects the whole run of characters between blanks, TABs and line ends
//    under the mouse (a mail or web address whole) and reports that run once,
//    after the button is released; that release is no click of its own;
//  - a right press calls the menu hook at the global mouse position; no
//    built-in context menu is ever shown.
// Reported selections are bytes, a line break within them CR LF.
class DisplayTextWidget : public QPlainTextEdit, public DisplayTextListener {
public:
    using SelectionHandler = std::function<void(const std::string& selection)>;
    using MenuHandler = std::function<void(const QPoint& globalPosition)>;

    explicit DisplayTextWidget(QWidget* parent = nullptr);

    // Shows the text: CR LF (and a lone CR or LF) as a line break.
    void SetText(std::string_view bytes);
    // Exactly the bytes last set.
    const std::string& Text() const { return text_; }
    void DisplayTextChanged(const std::string& text) override { SetText(text); }

    std::string SelectedText() const;

    void SetColours(std::uint32_t back, std::uint32_t fore);
    void SetDisplayFont(const FontSetting& setting);

    void SetClickHandler(SelectionHandler handler) { onClick_ = std::move(handler); }
    void SetDoubleClickHandler(SelectionHandler handler) { onDoubleClick_ = std::move(handler); }
    void SetMenuHandler(MenuHandler handler) { onMenu_ = std::move(handler); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Pending { None, Click, DoubleClick };

    void selectRunAt(const QPoint& viewportPosition);
    void updateTabStops();

    std::string text_;
    Pending pending_ = Pending::None;
    SelectionHandler onClick_;
    SelectionHandler onDoubleClick_;
    MenuHandler onMenu_;
};

}  // namespace wexonda
