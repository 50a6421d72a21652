// Requests from outside to end the program: SIGTERM, the end of the desktop
// session and the application's quit. Each reaches one handler on the event
// loop, never inside a signal handler.
#pragma once

#include <QObject>

#include <signal.h>

#include <functional>

class QSocketNotifier;

namespace wexonda {

class TerminationRequests final : public QObject {
    Q_OBJECT

public:
    // Installs the SIGTERM handler (one instance at a time) and listens to
    // the application's commitDataRequest and aboutToQuit.
    explicit TerminationRequests(std::function<void()> handler, QObject* parent = nullptr);
    ~TerminationRequests() override;
    TerminationRequests(const TerminationRequests&) = delete;
    TerminationRequests& operator=(const TerminationRequests&) = delete;

    // SIGTERM reaches the handler (the pipe and the signal handler were set
    // up).
    bool WatchesSignal() const { return notifier_ != nullptr; }

private:
    void signalArrived();
    void request();

    std::function<void()> handler_;
    int readEnd_ = -1;
    int writeEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previousAction_ {};
    bool handling_ = false;
};

}  // namespace wexonda
