// A scripted HTTP server on 127.0.0.1 for tests of HTTP clients, and the one
// QCoreApplication those tests share.
#pragma once

#include <QTcpServer>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

class QCoreApplication;

namespace testing_support {

// The test process's QCoreApplication, made on first use (unless there is
// one) and never destroyed: Qt's own globals may go first at exit.
QCoreApplication& CoreApplication();

// A one-thread HTTP server: it runs on the event loop the client spins while
// it waits. Each connection's request head is recorded and answered with the
// next scripted reply (raw bytes), after which the connection is closed; a
// nullopt reply, or none left, reads the request and never answers.
class FakeHttpServer {
public:
    FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    // "http://127.0.0.1:<port>"
    std::string Base() const;
    std::uint16_t Port() const;

    std::deque<std::optional<std::string>> replies;
    std::vector<std::string> requests;
    // Answer on the first bytes, whatever they are (a TLS hello, say).
    bool answerAnyBytes = false;

private:
    void accept();

    QTcpServer server_;
};

}  // namespace testing_support
