// A push button whose caption wraps onto more lines when it is too wide, as
// the design's narrow buttons need; the "wordWrap" property says so.
#pragma once

#include <QPushButton>

namespace platform {

class WrappingButton final : public QPushButton {
public:
    WrappingButton(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace platform
