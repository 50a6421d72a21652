// A label used as a button: white, red while the mouse button is held on it,
// its command run when the button is released over it. The caption's marked
// letter ("&") with Alt runs the command too.
#pragma once

#include <QLabel>

#include <functional>

namespace wexonda {

class PressLabel : public QLabel {
public:
    // caption as designed, with "&" before the marked letter.
    PressLabel(const QString& caption, QWidget* parent);

    void SetCommand(std::function<void()> command) { command_ = std::move(command); }
    // Runs the command as a click does.
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setBack(bool pressed);

    std::function<void()> command_;
};

}  // namespace wexonda
