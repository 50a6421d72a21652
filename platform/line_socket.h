// A TCP client connection that carries whole messages: each arrival of data
// is one message, each send one message. Events come from the event loop;
// errors carry the numbers and texts of the table below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {

inline constexpr int kSocketAborted = 10053;       // any failure not listed below
inline constexpr int kSocketReset = 10054;
inline constexpr int kSocketTimedOut = 10060;
inline constexpr int kSocketRefused = 10061;
inline constexpr int kSocketHostNotFound = 11001;

// A connection's messages are short: it holds at most this many unread bytes
// (so no arrival is longer), and once more than this many have arrived on it
// in all, it is closed after that arrival and reports kSocketAborted. A peer
// that floods it costs no more than that.
inline constexpr std::size_t kMaxLineSocketBytes = std::size_t{64} << 10;

// The description that goes with an error number.
inline std::string_view SocketErrorText(int number)
{
    switch (number) {
    case kSocketRefused: return "Connection is forcefully rejected";
    case kSocketHostNotFound: return "Authoritative answer: Host not found";
    case kSocketTimedOut: return "Connection timed out";
    case kSocketReset: return "Connection reset by remote side";
    default: return "Connection is aborted due to timeout or other failure";
    }
}

class LineSocketEvents {
public:
    virtual ~LineSocketEvents() = default;
    virtual void SocketConnected() = 0;
    // Everything that arrived in one piece.
    virtual void SocketDataArrival(std::string_view data) = 0;
    // What was sent has left the send buffer.
    virtual void SocketSendComplete() = 0;
    // The peer closed the connection (never for our own Close).
    virtual void SocketClosed() = 0;
    virtual void SocketError(int number, std::string_view description) = 0;
};

// Events are never delivered from inside a call on the socket; a handler may
// Close the socket but must not destroy it.
class LineSocket {
public:
    virtual ~LineSocket() = default;
    // An empty host fails like an unknown one.
    virtual void Connect(std::string_view host, std::uint16_t port) = 0;
    // Ignored unless connected.
    virtual void Send(std::string_view bytes) = 0;
    // Ends the connection at once; fires no event.
    virtual void Close() = 0;
    virtual bool IsClosed() const = 0;
};

class LineSocketFactory {
public:
    virtual ~LineSocketFactory() = default;
    virtual std::unique_ptr<LineSocket> Make(LineSocketEvents& events) = 0;
};

}  // namespace platform
