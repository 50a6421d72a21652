// The pace rule of an index's medium.
#include "wexonda/lookup/index_pace.h"

#include <limits>

namespace wexonda {

// Scales the time per byte so far up to size. Example: 30 ms for 4096 bytes of a 409600-byte file
// projects 3000 ms, over a 250 ms budget, and 30 ms reaches the 25 ms tenth, so true. Nothing read
// yet projects infinity.
bool TooSlowToReadWhole(std::chrono::nanoseconds elapsed, std::uint64_t bytesRead, std::uint64_t size,
                        std::chrono::nanoseconds budget)
{
    const double whole = bytesRead == 0 ? std::numeric_limits<double>::infinity()
                                        : static_cast<double>(elapsed.count()) / static_cast<double>(bytesRead) *
                                              static_cast<double>(size);
    return elapsed >= budget / 10 && whole >= static_cast<double>(budget.count());
}

std::chrono::nanoseconds SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace wexonda
