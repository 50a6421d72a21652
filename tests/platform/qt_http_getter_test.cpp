// Tests of the Qt HTTP getter against a scripted HTTP server on 127.0.0.1:
// request bytes, status and body, no redirects, the time-out and the size cap
// (whatever the framing of the body).
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/qt_http_getter.h"
#include "tests/support/fake_http_server.h"

namespace {

using testing_support::FakeHttpServer;

// Drives QtHttpGetter against local fake servers, which record each request and send back scripted
// replies, and checks the HttpReply that comes back: transportOk, status and body. Any HTTP
// status, including a redirect, counts as a transport success, and its body is kept byte for byte.
// A body over the size cap, a broken or non-HTTP answer, no listener, a TLS mismatch or an
// unusable address gives transportOk false, and a silent server gives the same after the time-out.
// kCap is 1 << 20 bytes (1 MiB), passed wherever a test is not about size. The constructor's
// number is the time-out, cut to 300 in the test that waits for it.
constexpr std::size_t kCap = std::size_t{1} << 20;

// How the body's end is told: its length, chunks, or the close.
enum class Framing { Length, Chunked, Close };

// Length sends Content-Length. Chunked sends Transfer-Encoding. Close sends neither, so only the
// closed connection ends the body. Connection: close goes out in every case, and the reason phrase
// is a fixed X because only the code is checked.
std::string response(int status, const std::string& body, Framing framing = Framing::Length)
{
    std::string head = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: text/plain\r\n";
    if (framing == Framing::Length) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    if (framing == Framing::Chunked) head += "Transfer-Encoding: chunked\r\n";
    head += "Connection: close\r\n\r\n";
    if (framing != Framing::Chunked) return head + body;
    // Chunks of 300 bytes, so the cap falls inside one.
    std::string chunked;
    // A 1025-byte body gives chunks of 300, 300, 300 and 125 bytes, each preceded by its size in
    // hex (12c, then 7d), and a zero-size chunk closes the body.
    for (std::size_t at = 0; at < body.size(); at += 300) {
        const std::size_t size = std::min<std::size_t>(300, body.size() - at);
        char sizeLine[32];
        // %zx prints the size_t chunk length in hex, the form chunk size lines take.
        std::snprintf(sizeLine, sizeof sizeLine, "%zx\r\n", size);
        chunked += sizeLine + body.substr(at, size) + "\r\n";
    }
    return head + chunked + "0\r\n\r\n";
}

std::string firstLine(const std::string& request)
{
    // When there is no CRLF, find gives npos and substr returns the whole text.
    return request.substr(0, request.find("\r\n"));
}

TEST(QtHttpGetter, SendsThePathAsEncodedAndReturnsTheBodyByteForByte)
{
    FakeHttpServer server;
    // The length 10 is passed explicitly so the embedded zero byte and the bytes after it stay in
    // the body.
    std::string body("\xB5W1AW\xB6" "E\x00\xFF\r\n", 10);
    server.replies.push_back(response(200, body));

    platform::QtHttpGetter getter(5000);
    platform::HttpReply reply =
        getter.Get(server.Base() + "/call?username=K1ABC&password=a%26b%20c%2B%25%3D%E9&callsign=W1AW", kCap);

    EXPECT_TRUE(reply.transportOk);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, body);
    ASSERT_EQ(server.requests.size(), 1u);
    // The query must go out exactly as written, with its percent escapes neither decoded nor
    // encoded a second time.
    EXPECT_EQ(firstLine(server.requests[0]), "GET /call?username=K1ABC&password=a%26b%20c%2B%25%3D%E9&callsign=W1AW HTTP/1.1");
    // The request must ask for an unencoded body, so the bytes counted against the cap are the
    // bytes the server sends.
    EXPECT_NE(server.requests[0].find("\r\nAccept-Encoding: identity\r\n"), std::string::npos);
}

TEST(QtHttpGetter, AnErrorStatusIsStillAReplyWithItsBody)
{
    struct Case {
        int status;
        std::string body;
    };
    const std::vector<Case> cases = {
        {404, "NOT FOUND: W1AW"},
        {500, "ERROR: bad password"},
        {503, ""},
        {401, "ERROR: who are you"},
        {204, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        FakeHttpServer server;
        server.replies.push_back(response(c.status, c.body));
        // A new server per case, so each request meets its own scripted reply.
        platform::HttpReply reply = platform::QtHttpGetter(5000).Get(server.Base() + "/call", kCap);
        EXPECT_TRUE(reply.transportOk);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body, c.body);
    }
}

TEST(QtHttpGetter, ARedirectIsReturnedNotFollowed)
{
    FakeHttpServer elsewhere;
    FakeHttpServer server;
    // The Location points at a second live server. That server receiving no request proves the
    // redirect was not followed, so the query with the password never reaches it.
    server.replies.push_back("HTTP/1.1 302 Found\r\nLocation: " + elsewhere.Base() +
                             "/steal\r\nContent-Length: 5\r\nConnection: close\r\n\r\nmoved");

    platform::HttpReply reply = platform::QtHttpGetter(5000).Get(server.Base() + "/call?password=secret", kCap);

    EXPECT_TRUE(reply.transportOk);
    EXPECT_EQ(reply.status, 302);
    EXPECT_EQ(reply.body, "moved");
    EXPECT_TRUE(elsewhere.requests.empty());
}

TEST(QtHttpGetter, ABodyOverTheCapIsNoReply)
{
    struct Case {
        const char* name;
        std::size_t size;
        Framing framing;
        bool expectOk;
    };
    // With a cap of 1024, exactly 1024 bytes passes and 1025 fails under every framing, and 2 <<
    // 20 bytes is a body far past the cap. A failed case must leave the body empty.
    const std::vector<Case> cases = {
        {"2 MB with its length", 2 << 20, Framing::Length, false},
        {"2 MB until the connection closes", 2 << 20, Framing::Close, false},
        {"2 MB in chunks", 2 << 20, Framing::Chunked, false},
        {"one byte over", 1025, Framing::Length, false},
        {"one byte over, no length", 1025, Framing::Close, false},
        {"one byte over, in chunks", 1025, Framing::Chunked, false},
        {"exactly the cap", 1024, Framing::Length, true},
        {"exactly the cap, no length", 1024, Framing::Close, true},
        {"exactly the cap, in chunks", 1024, Framing::Chunked, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpServer server;
        server.replies.push_back(response(200, std::string(c.size, 'x'), c.framing));
        platform::HttpReply reply = platform::QtHttpGetter(10000).Get(server.Base() + "/big", 1024);
        EXPECT_EQ(reply.transportOk, c.expectOk);
        if (c.expectOk) {
            EXPECT_EQ(reply.body.size(), c.size);
        } else {
            EXPECT_TRUE(reply.body.empty());
        }
    }
}

// A server pouring out chunks faster than they are looked at: the transfer
// stops at the cap instead of piling the rest up in memory.
TEST(QtHttpGetter, AnEndlessChunkedBodyIsCutOffAtTheCap)
{
    testing_support::CoreApplication();
    // 200 << 20 is 200 MiB, far past kCap. Sent must stay under 48 MiB, so the getter has to stop
    // reading instead of draining the stream.
    constexpr std::uint64_t kTotal = std::uint64_t{200} << 20;
    testing_support::ChunkedHttpServer server(kTotal);

    platform::HttpReply reply = platform::QtHttpGetter(60000).Get(server.Base() + "/call", kCap);

    EXPECT_FALSE(reply.transportOk);
    EXPECT_TRUE(reply.body.empty());
    // What the socket buffers hold on the way is all that was sent past the cap.
    EXPECT_LT(server.Sent(), std::uint64_t{48} << 20);
}

TEST(QtHttpGetter, AServerThatNeverAnswersTimesOut)
{
    FakeHttpServer server;
    // nullopt as the reply means the server answers nothing. The recorded request shows the
    // request did arrive before the time-out.
    server.replies.push_back(std::nullopt);
    platform::HttpReply reply = platform::QtHttpGetter(300).Get(server.Base() + "/call", kCap);
    EXPECT_FALSE(reply.transportOk);
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST(QtHttpGetter, TransportFailuresAreNoReply)
{
    struct Case {
        const char* name;
        std::optional<std::string> raw;  // what the server sends; nullopt: no server at all
    };
    const std::vector<Case> cases = {
        {"body cut short", std::string("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b")},
        {"not HTTP", std::string("this is not a status line\r\n\r\n")},
        {"closed without a word", std::string()},
        {"nobody listening", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string base;
        std::optional<FakeHttpServer> server;
        if (c.raw) {
            server.emplace();
            // Qt may try a dropped connection again: answer every try alike.
            for (int i = 0; i < 4; ++i) server->replies.push_back(*c.raw);
            base = server->Base();
        } else {
            // A port that was just free: listen, note it, stop listening.
            quint16 port = 0;
            {
                // The probe stops listening when the block ends, so the getter finds no listener
                // on that port.
                QTcpServer probe;
                testing_support::CoreApplication();
                ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
                port = probe.serverPort();
            }
            base = "http://127.0.0.1:" + std::to_string(port);
        }
        platform::HttpReply reply = platform::QtHttpGetter(5000).Get(base + "/call", kCap);
        EXPECT_FALSE(reply.transportOk);
        EXPECT_TRUE(reply.body.empty());
    }
}

TEST(QtHttpGetter, TlsIsRequiredWhenTheAddressSaysHttps)
{
    FakeHttpServer server;  // speaks plain HTTP only
    // The server answers whatever bytes come in, including a TLS handshake. The only way this case
    // can fail is the getter refusing a plain-HTTP answer to an https address.
    server.answerAnyBytes = true;
    server.replies.push_back(response(200, "record"));
    platform::HttpReply reply =
        platform::QtHttpGetter(5000).Get("https://127.0.0.1:" + std::to_string(server.Port()) + "/call", kCap);
    EXPECT_FALSE(reply.transportOk);
    EXPECT_TRUE(reply.body.empty());
}

TEST(QtHttpGetter, UnusableAddressesAreNoReply)
{
    testing_support::CoreApplication();
    // An empty string, unparsable text, non-HTTP schemes, a missing host and a port above 65535
    // must all give transportOk false.
    for (const char* url : {"", "not a url", "ftp://127.0.0.1/x", "file:///etc/passwd", "http:///nohost",
                            "http://127.0.0.1:99999/x"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(platform::QtHttpGetter(2000).Get(url, kCap).transportOk);
    }
}

}  // namespace
