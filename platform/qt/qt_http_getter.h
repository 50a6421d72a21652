// A blocking HTTP GET over Qt Network: waits on a local event loop that
// ignores user input, with a time-out and the caller's cap on the body size.
#pragma once

#include <chrono>
#include <cstddef>

#include "platform/http_getter.h"

namespace platform {

class QtHttpGetter final : public HttpGetter {
public:
    // stall: how long a streaming GET waits for a byte before it fails.
    explicit QtHttpGetter(int timeoutMs = 30000, std::chrono::milliseconds stall = std::chrono::seconds(60))
        : timeoutMs_(timeoutMs), stall_(stall)
    {
    }
    HttpReply Get(std::string_view url, std::size_t maxBody) override;
    std::unique_ptr<HttpStream> Stream(std::string_view url, std::function<void(int state)> onState) override;

private:
    int timeoutMs_;
    std::chrono::milliseconds stall_;
};

}  // namespace platform
