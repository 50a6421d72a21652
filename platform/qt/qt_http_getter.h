// A blocking HTTP GET over Qt Network: waits on a local event loop that
// ignores user input, with a time-out and the caller's cap on the body size.
#pragma once

#include <cstddef>

#include "platform/http_getter.h"

namespace platform {

class QtHttpGetter final : public HttpGetter {
public:
    explicit QtHttpGetter(int timeoutMs = 30000) : timeoutMs_(timeoutMs) {}
    HttpReply Get(std::string_view url, std::size_t maxBody) override;

private:
    int timeoutMs_;
};

}  // namespace platform
