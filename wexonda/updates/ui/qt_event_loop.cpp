// Queued calls and waits on Qt's event loop.
#include "wexonda/updates/ui/qt_event_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

namespace wexonda {

std::function<void(std::function<void()>)> QtPostedCall()
{
    return [](std::function<void()> work) {
        QCoreApplication* app = QCoreApplication::instance();
        // Without an application object, the work is dropped, not run.
        if (app == nullptr) return;
        // The queued connection runs the work on the application's thread once control returns to
        // its event loop.
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
    };
}

std::function<void(int)> QtEventWait()
{
    return [](int milliseconds) {
        if (milliseconds <= 0) {
            QCoreApplication::processEvents();
            return;
        }
        QEventLoop loop;
        // The nested loop handles events until the single-shot timer, tied to the loop, quits it.
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    };
}

}  // namespace wexonda
