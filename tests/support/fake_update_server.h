// A scripted update server on 127.0.0.1 for tests of the update dialogue:
// one-thread (it runs on the event loop the client spins), answering HELLO
// and LOGINSTRING, closing on BYE, and recording every connection's bytes.
#pragma once

#include <QTcpServer>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

class FakeUpdateServer {
public:
    enum class Fault {
        None,
        Silent,         // reads everything, answers nothing, never closes
        CloseAtOnce,    // closes every connection as soon as it is made
        HelloThere,     // greets with "hello there"
        DoubleLoginOk,  // sends the login reply twice, apart
    };

    FakeUpdateServer();
    FakeUpdateServer(const FakeUpdateServer&) = delete;
    FakeUpdateServer& operator=(const FakeUpdateServer&) = delete;

    std::uint16_t Port() const;

    Fault fault = Fault::None;
    // The answer to LOGINSTRING.
    std::string loginReply = "LOGINOK 1*http://127.0.0.1/";

    // Every connection's bytes, in the order the connections came.
    std::vector<std::string> connections;
    // The connections that carried a report, in order.
    std::vector<std::string> Reports() const;

private:
    void accept();

    QTcpServer server_;
};

}  // namespace testing_support
