// Whether an index is read whole into memory or searched on its medium,
// judged by the pace of its reads.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace wexonda {

// Whether reading a file of size bytes whole would take longer than budget
// at the pace of its reads so far (bytesRead bytes in elapsed). The first
// read of a cold local disk waits for the disk before its read-ahead gets
// going, so the pace counts only once the reading has taken a tenth of the
// budget; a CD's first read alone takes longer than that.
bool TooSlowToReadWhole(std::chrono::nanoseconds elapsed, std::uint64_t bytesRead, std::uint64_t size,
                        std::chrono::nanoseconds budget);

// A monotonic clock.
using PaceClock = std::function<std::chrono::nanoseconds()>;
std::chrono::nanoseconds SteadyNow();

// How the pace of an index's medium is judged: the longest the reading of
// the index whole may take, and the clock its reads are timed by.
struct IndexPace {
    std::chrono::nanoseconds budget = std::chrono::milliseconds(250);
    PaceClock clock = SteadyNow;
};

// The reads of one file, timed by a clock and judged by TooSlowToReadWhole.
// Only the reads are timed: the medium's pace, not the processor's, which
// may be busy between them.
class ReadPace {
public:
    ReadPace(std::uint64_t size, const IndexPace& pace) : size_(size), budget_(pace.budget), clock_(pace.clock) {}

    // Runs read(), which reads bytes bytes and says whether it could; the
    // bytes count only then.
    template <class Read>
    bool Timed(std::uint64_t bytes, Read&& read)
    {
        const std::chrono::nanoseconds start = clock_();
        const bool ok = read();
        elapsed_ += clock_() - start;
        ++reads_;
        if (ok) bytesRead_ += bytes;
        return ok;
    }

    // For reads of the whole file in order.
    bool TooSlow() const { return TooSlowToReadWhole(elapsed_, bytesRead_, size_, budget_); }
    // For random reads (a search's probes), judged by one read's time:
    // their sum says nothing of the pace of reading in order, while one
    // read of a CD takes several times the tenth of the budget that one of
    // a local disk never reaches. The mean of a few, since a medium may
    // pass a couple in a burst.
    bool RandomReadsTooSlow() const
    {
        return reads_ > 0 && TooSlowToReadWhole(elapsed_ / reads_, bytesRead_ / reads_, size_, budget_);
    }
    int Reads() const { return reads_; }

private:
    std::uint64_t size_;
    std::chrono::nanoseconds budget_;
    const PaceClock& clock_;
    std::chrono::nanoseconds elapsed_{0};
    std::uint64_t bytesRead_ = 0;
    int reads_ = 0;
};

}  // namespace wexonda
