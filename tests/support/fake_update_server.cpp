// The scripted update server: one reply per client message.
#include "tests/support/fake_update_server.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include "tests/support/fake_http_server.h"

namespace testing_support {

FakeUpdateServer::FakeUpdateServer()
{
    // The shared application must exist before the server depends on the event loop.
    CoreApplication();
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
}

std::uint16_t FakeUpdateServer::Port() const { return server_.serverPort(); }

std::vector<std::string> FakeUpdateServer::Reports() const
{
    std::vector<std::string> reports;
    // The prefix test (rfind at 0) looks only at the start of each connection's bytes, so a report
    // sent after other bytes on the same connection is not counted.
    for (const std::string& bytes : connections) {
        if (bytes.rfind("MONTHFILEDOWNLOADED ", 0) == 0) reports.push_back(bytes);
    }
    return reports;
}

void FakeUpdateServer::accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The slot index is taken before the push, and the lambda captures the index rather than a
        // reference, which stays valid when the vector reallocates.
        const std::size_t index = connections.size();
        connections.emplace_back();
        // Each socket deletes itself once it has disconnected.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // CloseAtOnce still leaves an empty entry for the connection.
        if (fault == Fault::CloseAtOnce) {
            socket->disconnectFromHost();
            continue;
        }
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, index] {
            const QByteArray data = socket->readAll();
            const std::string message(data.constData(), static_cast<std::size_t>(data.size()));
            // Bytes are recorded before the fault check, so Silent connections still record
            // everything.
            connections[index] += message;
            if (fault == Fault::Silent) return;
            auto send = [socket](const std::string& text) {
                socket->write(text.data(), static_cast<qint64>(text.size()));
                // flush hands the bytes to the socket at once instead of on the next event-loop
                // pass.
                socket->flush();
            };
            // Commands are matched against the bytes of this one read, HELLO and LOGINSTRING by
            // prefix.
            if (message.rfind("HELLO", 0) == 0) {
                send(fault == Fault::HelloThere ? "hello there" : "HELLO");
            } else if (message.rfind("LOGINSTRING ", 0) == 0) {
                send(loginReply);
                if (fault == Fault::DoubleLoginOk) {
                    const std::string again = loginReply;
                    // The repeat goes out 100 ms later, on a timer tied to the socket.
                    QTimer::singleShot(100, socket, [socket, again] {
                        socket->write(again.data(), static_cast<qint64>(again.size()));
                    });
                }
            }
            // BYE counts anywhere in the read; the close is deferred by a timer, so it comes after
            // this handler returns.
            if (message.find("BYE") != std::string::npos) {
                // The second login reply still goes out before the close.
                QTimer::singleShot(fault == Fault::DoubleLoginOk ? 300 : 0, socket,
                                   [socket] { socket->disconnectFromHost(); });
            }
        });
    }
}

}  // namespace testing_support
