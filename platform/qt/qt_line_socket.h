// The line socket over QTcpSocket.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/line_socket.h"

class QTcpSocket;

namespace platform {

class QtLineSocket final : public LineSocket {
public:
    explicit QtLineSocket(LineSocketEvents& events);
    ~QtLineSocket() override;
    QtLineSocket(const QtLineSocket&) = delete;
    QtLineSocket& operator=(const QtLineSocket&) = delete;

    void Connect(std::string_view host, std::uint16_t port) override;
    void Send(std::string_view bytes) override;
    void Close() override;
    bool IsClosed() const override;

private:
    LineSocketEvents& events_;
    QTcpSocket* socket_;
    // Bumped by every Connect and Close: a queued event of an earlier
    // connection is dropped.
    unsigned generation_ = 0;
    bool peerClosed_ = false;
    // Bytes taken in since the last Connect.
    std::size_t received_ = 0;
};

class QtLineSocketFactory final : public LineSocketFactory {
public:
    std::unique_ptr<LineSocket> Make(LineSocketEvents& events) override
    {
        return std::make_unique<QtLineSocket>(events);
    }
};

}  // namespace platform
