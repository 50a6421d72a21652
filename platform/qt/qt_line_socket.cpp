// The line socket over QTcpSocket: Qt's signals become the socket events,
// Qt's errors the fixed numbers of line_socket.h.
#include "platform/qt/qt_line_socket.h"

#include <QByteArray>
#include <QMetaObject>
#include <QString>
#include <QTcpSocket>

#include <string>

namespace platform {

namespace {

int errorNumber(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return kSocketRefused;
    case QAbstractSocket::HostNotFoundError: return kSocketHostNotFound;
    case QAbstractSocket::SocketTimeoutError: return kSocketTimedOut;
    default: return kSocketAborted;
    }
}

}  // namespace

QtLineSocket::QtLineSocket(LineSocketEvents& events) : events_(events), socket_(new QTcpSocket)
{
    QObject::connect(socket_, &QTcpSocket::connected, socket_, [this] { events_.SocketConnected(); });
    // Qt stops reading from the network once this much waits unread.
    socket_->setReadBufferSize(static_cast<qint64>(kMaxLineSocketBytes));
    QObject::connect(socket_, &QTcpSocket::readyRead, socket_, [this] {
        const QByteArray data = socket_->readAll();
        if (data.isEmpty()) return;
        received_ += static_cast<std::size_t>(data.size());
        const unsigned generation = generation_;
        // The read buffer's limit bounds each arrival; it is still a message.
        events_.SocketDataArrival(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
        // The handler ended this connection itself, or made a new one.
        if (generation != generation_) return;
        if (received_ > kMaxLineSocketBytes) {
            // No exchange of this protocol is that long: the peer floods.
            Close();
            events_.SocketError(kSocketAborted, SocketErrorText(kSocketAborted));
        }
    });
    QObject::connect(socket_, &QTcpSocket::bytesWritten, socket_, [this](qint64) {
        if (socket_->bytesToWrite() == 0) events_.SocketSendComplete();
    });
    QObject::connect(socket_, &QTcpSocket::errorOccurred, socket_, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) {
            if (peerClosed_) return;
            peerClosed_ = true;
            events_.SocketClosed();
            return;
        }
        const int number = errorNumber(error);
        events_.SocketError(number, SocketErrorText(number));
    });
    // A peer's orderly close without an error report.
    QObject::connect(socket_, &QTcpSocket::disconnected, socket_, [this] {
        if (peerClosed_) return;
        peerClosed_ = true;
        events_.SocketClosed();
    });
}

QtLineSocket::~QtLineSocket()
{
    QObject::disconnect(socket_, nullptr, nullptr, nullptr);
    socket_->abort();
    delete socket_;
}

void QtLineSocket::Connect(std::string_view host, std::uint16_t port)
{
    Close();
    peerClosed_ = false;
    received_ = 0;
    ++generation_;
    if (host.empty()) {
        // Reported from the event loop, as a failed name look-up would be.
        const unsigned generation = generation_;
        QMetaObject::invokeMethod(
            socket_,
            [this, generation] {
                if (generation != generation_) return;
                events_.SocketError(kSocketHostNotFound, SocketErrorText(kSocketHostNotFound));
            },
            Qt::QueuedConnection);
        return;
    }
    socket_->connectToHost(QString::fromLatin1(host.data(), static_cast<qsizetype>(host.size())), port);
}

void QtLineSocket::Send(std::string_view bytes)
{
    if (socket_->state() != QAbstractSocket::ConnectedState) return;
    socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void QtLineSocket::Close()
{
    ++generation_;
    // Our own close: the disconnected signal it causes is not the peer's.
    peerClosed_ = true;
    socket_->abort();
}

bool QtLineSocket::IsClosed() const { return socket_->state() == QAbstractSocket::UnconnectedState; }

}  // namespace platform
