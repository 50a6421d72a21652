// A blocking HTTP GET: the reply's status and body, or a transport failure.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct HttpReply {
    bool transportOk = false;  // false: no reply at all (connection, TLS, time-out, size cap)
    int status = 0;
    std::string body;
};

// One streaming GET. Every wait yields to the event loop (user input
// included) and ends when what it waits for is there, the transfer fails,
// stop() turns true, or nothing has arrived for the stall time.
class HttpStream {
public:
    enum class Head {
        In,           // the status line and headers are in
        StartFailed,  // refused, or no such host: nothing was sent
        Failed,       // a transport failure before the headers
        Stopped,      // stop() turned true first
        Stalled,      // the stall time passed without a byte
    };

    virtual ~HttpStream() = default;
    virtual Head WaitForHead(const std::function<bool()>& stop) = 0;
    // After StartFailed or Failed: the number and text of platform/line_socket.h's table.
    virtual int ErrorNumber() const = 0;
    virtual std::string ErrorDescription() const = 0;
    // After the head: the status, and the raw "Content-Length" value ("" when absent).
    virtual int Status() const = 0;
    virtual std::string ContentLength() const = 0;
    // Waits until want bytes of the body are there, the body has ended or
    // stop() turns true, and hands them over (fewer only at the end or on a
    // stop; none once the body is over). False on a failed read (transport
    // failure, the stall time); out then holds nothing.
    virtual bool Read(std::size_t want, std::string& out, const std::function<bool()>& stop) = 0;
    // Ends the request; later reads fail.
    virtual void Cancel() = 0;
};

class HttpGetter {
public:
    virtual ~HttpGetter() = default;
    // The URL may hold a secret: implementations never log or show it. A
    // body of more than maxBody bytes is no reply, whatever the transfer
    // encoding: the transfer is cut off at the cap, so memory stays bounded
    // by it while the bytes come in.
    virtual HttpReply Get(std::string_view url, std::size_t maxBody) = 0;

    // Starts a streaming GET of an http or https address (certificates
    // checked, no redirect followed, the body as sent: "identity"); any other
    // address gives a stream whose head fails to start. onState hears the
    // progress states 1 (looking up the host) to 8 (response received) in
    // order, those that cannot be told apart together. The body is never
    // held whole: the stream buffers a bounded amount ahead of the reads.
    // nullptr: this getter cannot stream (counted as a failed start).
    virtual std::unique_ptr<HttpStream> Stream(std::string_view /*url*/, std::function<void(int state)> /*onState*/)
    {
        return nullptr;
    }
};

}  // namespace platform
