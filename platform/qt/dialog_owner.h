// The window that the program's message boxes, input boxes and print dialogs
// open over.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {

// A box or dialog belongs to the window that asks: the application's active
// window; when there is none, the window that asked the last box or dialog
// while it is still shown (one asked right after another finds no active
// window until the window manager has activated the asking window again,
// and it must not go behind the main window raised over it); else the main
// window. Every window may close at any time, so none is held by a raw
// pointer.
class DialogOwner final : public QObject {
public:
    // mainWindow may be null.
    explicit DialogOwner(QWidget* mainWindow = nullptr);

    // The window a box or dialog asked for now opens over (null when there
    // is none); it counts as the one that asked last.
    QWidget* Owner();

private:
    QPointer<QWidget> mainWindow_;
    QPointer<QWidget> lastAsking_;
};

}  // namespace platform
