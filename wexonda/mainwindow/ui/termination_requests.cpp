// SIGTERM through a self-pipe: the signal handler only writes one byte, and
// a socket notifier on the pipe's read end runs the handler on the event
// loop, where ending the program is safe.
#include "wexonda/mainwindow/ui/termination_requests.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <utility>

namespace wexonda {

namespace {

// The pipe's write end for the signal handler, which can reach nothing
// else; -1 while no TerminationRequests is installed.
std::atomic<int> signalPipe{-1};

void onTerminate(int)
{
    const int savedErrno = errno;
    const int fd = signalPipe.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

TerminationRequests::TerminationRequests(std::function<void()> handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler))
{
    int ends[2];
    if (signalPipe.load() < 0 && ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        readEnd_ = ends[0];
        writeEnd_ = ends[1];
        signalPipe.store(writeEnd_);
        struct sigaction action {};
        action.sa_handler = onTerminate;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (::sigaction(SIGTERM, &action, &previousAction_) == 0) {
            notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
            connect(notifier_, &QSocketNotifier::activated, this, [this]() { signalArrived(); });
        } else {
            signalPipe.store(-1);
            ::close(readEnd_);
            ::close(writeEnd_);
            readEnd_ = writeEnd_ = -1;
        }
    }

    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { request(); });
        connect(application, &QCoreApplication::aboutToQuit, this, [this]() { request(); });
    }
}

TerminationRequests::~TerminationRequests()
{
    if (notifier_ == nullptr) return;
    ::sigaction(SIGTERM, &previousAction_, nullptr);
    signalPipe.store(-1);
    delete notifier_;
    notifier_ = nullptr;
    ::close(readEnd_);
    ::close(writeEnd_);
}

void TerminationRequests::signalArrived()
{
    char bytes[64];
    while (::read(readEnd_, bytes, sizeof bytes) > 0) {
    }
    request();
}

void TerminationRequests::request()
{
    // A second request while the first is being handled (a signal during
    // the shutdown's writing) changes nothing.
    if (handling_ || !handler_) return;
    handling_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{handling_};
    handler_();
}

}  // namespace wexonda
