// The scripted HTTP server: one reply per connection, then the close.
#include "tests/support/fake_http_server.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>

#include <memory>

namespace testing_support {

QCoreApplication& CoreApplication()
{
    if (QCoreApplication* existing = QCoreApplication::instance()) return *existing;
    static int argc = 1;
    static char name[] = "wexonda_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return *instance;
}

FakeHttpServer::FakeHttpServer()
{
    CoreApplication();
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
}

std::string FakeHttpServer::Base() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }

std::uint16_t FakeHttpServer::Port() const { return server_.serverPort(); }

void FakeHttpServer::accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto received = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received, answered] {
            received->append(socket->readAll());
            qsizetype end = received->indexOf("\r\n\r\n");
            if (*answered || (end < 0 && !answerAnyBytes)) return;
            *answered = true;
            requests.emplace_back(received->constData(),
                                  static_cast<std::size_t>(end < 0 ? received->size() : end + 4));
            std::optional<std::string> reply;
            if (!replies.empty()) {
                reply = std::move(replies.front());
                replies.pop_front();
            }
            if (!reply) return;
            socket->write(reply->data(), static_cast<qint64>(reply->size()));
            socket->disconnectFromHost();
        });
    }
}

}  // namespace testing_support
