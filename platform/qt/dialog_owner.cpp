// The window the program's boxes and print dialogs open over.
#include "platform/qt/dialog_owner.h"

#include <QApplication>

namespace platform {

DialogOwner::DialogOwner(QWidget* mainWindow) : mainWindow_(mainWindow) {}

QWidget* DialogOwner::Owner()
{
    if (QWidget* active = QApplication::activeWindow()) lastAsking_ = active;
    if (lastAsking_ && lastAsking_->isVisible()) return lastAsking_;
    return mainWindow_;
}

}  // namespace platform
