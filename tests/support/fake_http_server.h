// Scripted HTTP servers on 127.0.0.1 for tests of HTTP clients (one on the
// client's event loop, one streaming on a thread of its own), and the one
// QCoreApplication those tests share.
#pragma once

#include <QTcpServer>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QCoreApplication;
class QTcpSocket;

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

    // How a reply goes out: whole at once (the default), or trickled a piece
    // every interval; after stopAt bytes a cut reply closes the connection and
    // a stalled one goes silent while keeping it open.
    struct Pacing {
        std::size_t piece = 0;  // 0: the whole reply at once
        int intervalMs = 0;
        std::size_t stopAt = std::string::npos;
        bool cut = true;  // at stopAt: close (true) or stall (false)
    };
    // One per reply, in order; none left means whole replies.
    std::deque<Pacing> pacing;
    // Answer on the first bytes, whatever they are (a TLS hello, say).
    bool answerAnyBytes = false;

private:
    void accept();
    void sendPaced(QTcpSocket* socket, std::shared_ptr<std::string> reply, Pacing pace);

    QTcpServer server_;
};

// Answers one connection with "200 OK" and a chunked body of total bytes,
// streamed from a thread of its own as fast as the client takes it (so the
// client's event loop does not pace it). It stops early when the client goes
// away or stops reading for a few seconds; the destructor ends it.
class ChunkedHttpServer {
public:
    explicit ChunkedHttpServer(std::uint64_t total);
    ~ChunkedHttpServer();
    ChunkedHttpServer(const ChunkedHttpServer&) = delete;
    ChunkedHttpServer& operator=(const ChunkedHttpServer&) = delete;

    // "http://127.0.0.1:<port>"
    std::string Base() const;
    // Body bytes handed to the connection so far.
    std::uint64_t Sent() const { return sent_.load(); }

private:
    void serve();

    std::uint64_t total_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> sent_{0};
    std::thread thread_;
};

}  // namespace testing_support
