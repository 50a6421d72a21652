// The scripted HTTP servers: one reply per connection, then the close.
#include "tests/support/fake_http_server.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>

namespace testing_support {

QCoreApplication& CoreApplication()
{
    // An instance made elsewhere is reused, so a test that builds its own application never gets a
    // second one.
    if (QCoreApplication* existing = QCoreApplication::instance()) return *existing;
    // argc and argv are static because QCoreApplication keeps referring to them for its whole
    // life, and locals would dangle once this function returns.
    static int argc = 1;
    static char name[] = "wexonda_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return *instance;
}

FakeHttpServer::FakeHttpServer()
{
    // Makes sure the application exists before the server and its sockets depend on the event
    // loop.
    CoreApplication();
    // Port 0 lets the system pick a free port, which Base and Port read back through serverPort.
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    // server_ is the context object, so the connection goes away together with the server.
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
}

std::string FakeHttpServer::Base() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }

std::uint16_t FakeHttpServer::Port() const { return server_.serverPort(); }

void FakeHttpServer::accept()
{
    // One newConnection signal may stand for several queued sockets, so all of them are drained.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The buffer and flag live in shared_ptrs so each socket's readyRead lambda keeps its own
        // state across calls.
        auto received = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received, answered] {
            received->append(socket->readAll());
            qsizetype end = received->indexOf("\r\n\r\n");
            // Nothing is done until the blank line ending the head arrives, unless answerAnyBytes
            // allows the first bytes; once answered, later bytes are appended but ignored.
            if (*answered || (end < 0 && !answerAnyBytes)) return;
            *answered = true;
            // Records the head with its CRLFCRLF, or all bytes so far if there is none; body bytes
            // are left out. For "GET / HTTP/1.1\r\n\r\n", end is 14 and 18 bytes are kept.
            requests.emplace_back(received->constData(),
                                  static_cast<std::size_t>(end < 0 ? received->size() : end + 4));
            std::optional<std::string> reply;
            // A nullopt entry still uses up its turn in the queue; an empty queue also leaves
            // reply as nullopt.
            if (!replies.empty()) {
                reply = std::move(replies.front());
                replies.pop_front();
            }
            // Unanswered: answered stays true, so the connection stays open and silent for good.
            if (!reply) return;
            // Pacing entries are consumed only by replies that actually go out, so a nullopt reply
            // does not use one.
            if (pacing.empty()) {
                socket->write(reply->data(), static_cast<qint64>(reply->size()));
                // disconnectFromHost closes only after the pending written bytes have gone out.
                socket->disconnectFromHost();
                return;
            }
            const Pacing pace = pacing.front();
            pacing.pop_front();
            sendPaced(socket, std::make_shared<std::string>(std::move(*reply)), pace);
        });
    }
}

void FakeHttpServer::sendPaced(QTcpSocket* socket, std::shared_ptr<std::string> reply, Pacing pace)
{
    // Clamping to the reply size makes the default npos mean the whole reply; for a 100-byte reply
    // with stopAt 40, only 40 bytes are sent.
    const std::size_t end = std::min(pace.stopAt, reply->size());
    auto sent = std::make_shared<std::size_t>(0);
    // The timer is a child of the socket and is deleted with it.
    auto* timer = new QTimer(socket);
    auto step = [socket, reply, pace, end, sent, timer] {
        // Piece 0 sends everything up to end in one write; otherwise at most piece bytes, so end
        // 10 with piece 4 goes out as 4, 4 and 2.
        const std::size_t piece = pace.piece == 0 ? end - *sent : std::min(pace.piece, end - *sent);
        socket->write(reply->data() + *sent, static_cast<qint64>(piece));
        *sent += piece;
        if (*sent < end) return;
        timer->stop();
        // A stalled reply keeps the connection open and says nothing more.
        if (end == reply->size() || pace.cut) socket->disconnectFromHost();
    };
    // With socket as the context, the step is never called after the socket is gone.
    QObject::connect(timer, &QTimer::timeout, socket, step);
    // A negative interval is clamped to 0, which fires on every pass of the event loop.
    timer->start(std::max(pace.intervalMs, 0));
    // The first piece goes out at once instead of one interval later; with end 0 this single call
    // already stops the timer.
    step();
}

namespace {

// Waits up to ms for events on fd; false on a time-out or an error.
bool waitFor(int fd, short events, int ms)
{
    pollfd entry{fd, events, 0};
    int n = 0;
    do {
        // A call interrupted by a signal starts over with the full ms, so the total wait can
        // exceed ms.
        n = ::poll(&entry, 1, ms);
    } while (n < 0 && errno == EINTR);
    // poll gives 0 on a time-out and -1 on an error; both count as false.
    return n > 0;
}

// Sends all of bytes unless the client goes away, stops reading for the
// stall time, or stop is set.
bool sendAll(int fd, const char* data, std::size_t size, const std::atomic<bool>& stop)
{
    using Clock = std::chrono::steady_clock;
    auto lastProgress = Clock::now();
    while (size > 0) {
        // lastProgress moves only when bytes go out, so poll waits with no progress count toward
        // the five seconds.
        if (stop.load() || Clock::now() - lastProgress > std::chrono::seconds(5)) return false;
        // Waits of at most 100 ms keep stop and the stall limit checked at least that often.
        if (!waitFor(fd, POLLOUT, 100)) continue;
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; MSG_DONTWAIT
        // keeps a full buffer from blocking past the checks.
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        // Zero bytes or any other error means the client is gone.
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        lastProgress = Clock::now();
    }
    return true;
}

}  // namespace

ChunkedHttpServer::ChunkedHttpServer(std::uint64_t total) : total_(total)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_GE(listener_, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Bound to loopback with port 0, so the system assigns a free port that getsockname reads
    // back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener_, 4), 0);
    EXPECT_EQ(::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length), 0);
    port_ = ntohs(address.sin_port);
    // The thread starts last, once listener_ and port_ are set, because serve uses them.
    thread_ = std::thread([this] { serve(); });
}

ChunkedHttpServer::~ChunkedHttpServer()
{
    // serve and sendAll look at stop_ at least every 100 ms, so the join waits about that long at
    // most.
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    // The listener closes only after the thread that accepts on it has ended.
    if (listener_ >= 0) ::close(listener_);
}

std::string ChunkedHttpServer::Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

void ChunkedHttpServer::serve()
{
    // The client connects within the test's own time-out, or never.
    int connection = -1;
    // 300 waits of up to 100 ms give the client about 30 seconds; only one connection is ever
    // accepted.
    for (int tries = 0; tries < 300 && !stop_.load() && connection < 0; ++tries) {
        if (waitFor(listener_, POLLIN, 100)) connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    }
    if (connection < 0) return;

    // The request head, bounded; its content does not matter.
    std::string head;
    char buffer[4096];
    // Reading stops at the blank line, at 64 KiB, after 100 waits, on stop, or when the peer
    // closes or fails.
    for (int tries = 0; tries < 100 && !stop_.load() && head.find("\r\n\r\n") == std::string::npos &&
                        head.size() < 65536;
         ++tries) {
        if (!waitFor(connection, POLLIN, 100)) continue;
        ssize_t n = ::recv(connection, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
    }

    // Chunked encoding marks the end of the body with a zero-size chunk; Connection: close tells
    // the client the socket goes away afterwards.
    const std::string start = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n"
                              "Connection: close\r\n\r\n";
    bool going = sendAll(connection, start.data(), start.size(), stop_);
    constexpr std::size_t kChunk = 64 * 1024;
    std::string chunk;
    // sent_ grows only after a whole chunk went out. A total of 150000 goes out as 65536, 65536
    // and 18928 bytes, with size lines "10000", "10000" and "49f0".
    while (going && sent_.load() < total_) {
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, total_ - sent_.load()));
        char sizeLine[32];
        std::snprintf(sizeLine, sizeof sizeLine, "%zx\r\n", size);
        chunk.assign(sizeLine);
        chunk.append(size, 'x');
        chunk.append("\r\n");
        going = sendAll(connection, chunk.data(), chunk.size(), stop_);
        if (going) sent_.fetch_add(size);
    }
    // The closing zero chunk is sent only if every chunk went through.
    if (going) sendAll(connection, "0\r\n\r\n", 5, stop_);
    ::close(connection);
}

}  // namespace testing_support
