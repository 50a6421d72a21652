// A blocking HTTP GET: the reply's status and body, or a transport failure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

struct HttpReply {
    bool transportOk = false;  // false: no reply at all (connection, TLS, time-out, size cap)
    int status = 0;
    std::string body;
};

class HttpGetter {
public:
    virtual ~HttpGetter() = default;
    // The URL may hold a secret: implementations never log or show it. A
    // body of more than maxBody bytes is no reply, whatever the transfer
    // encoding: the transfer is cut off at the cap, so memory stays bounded
    // by it while the bytes come in.
    virtual HttpReply Get(std::string_view url, std::size_t maxBody) = 0;
};

}  // namespace platform
