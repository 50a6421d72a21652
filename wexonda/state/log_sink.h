// Where the diagnostic log's bytes go: the real file (base/log.h) or a sink
// that drops them.
#pragma once

#include <string_view>

namespace wexonda {

class LogSink {
public:
    virtual ~LogSink() = default;
    // Appends bytes as one write (the caller adds CR LF where a line ends).
    virtual void Append(std::string_view bytes) = 0;
    // Empties the log and writes bytes as its new content.
    virtual void Reset(std::string_view bytes) = 0;
};

// For tools and benchmarks.
class DiscardLogSink final : public LogSink {
public:
    void Append(std::string_view) override {}
    void Reset(std::string_view) override {}
};

}  // namespace wexonda
