// A blocking HTTP GET over Qt Network: waits on a local event loop that
// ignores user input, with a time-out and a cap on the body size.
#pragma once

#include <cstddef>

#include "platform/http_getter.h"

namespace platform {

class QtHttpGetter final : public HttpGetter {
public:
    explicit QtHttpGetter(int timeoutMs = 30000, std::size_t maxBody = 1 << 20)
        : timeoutMs_(timeoutMs), maxBody_(maxBody) {}
    HttpReply Get(std::string_view url) override;

private:
    int timeoutMs_;
    std::size_t maxBody_;
};

}  // namespace platform
