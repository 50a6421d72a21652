// Prompts shown as Qt message and input boxes, always as plain text.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/prompts.h"

namespace platform {

// A box belongs to the window that asks: the application's active window;
// when there is none, the window that asked the last box while it is still
// shown; else the parent given here (the main window).
class QtPrompts final : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    void Message(std::string_view text, std::string_view title, Icon icon) override;
    Answer Ask(std::string_view text, Buttons buttons, std::string_view title, Icon icon) override;
    std::optional<std::string> Input(std::string_view prompt, std::string_view title,
                                     std::string_view defaultText, bool masked) override;
    void Beep() override;

private:
    QWidget* boxParent();

    QWidget* parent_;
    QPointer<QWidget> lastAsking_;
};

}  // namespace platform
