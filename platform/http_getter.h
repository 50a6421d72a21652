// A blocking HTTP GET: the reply's status and body, or a transport failure.
#pragma once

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
    // The URL may hold a secret: implementations never log or show it.
    virtual HttpReply Get(std::string_view url) = 0;
};

}  // namespace platform
