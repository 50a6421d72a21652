// Ending the program from core code goes through this hook so tests can see it.
#pragma once

namespace platform {

class ExitHook {
public:
    virtual ~ExitHook() = default;
    // Ends the program at once and never returns. The real hook runs the
    // registered cleanup (closing files) and exits the process; the test fake
    // records the call and throws ProgramEnded.
    virtual void EndProgram(int code) = 0;
};

// Thrown by the test fake only; the real hook never returns.
struct ProgramEnded {
    int code = 0;
};

}  // namespace platform

#include <cstdlib>
#include <functional>
#include <utility>

namespace platform {

// The real hook: runs the cleanup (close every open file) and exits.
class ProcessExitHook final : public ExitHook {
public:
    void SetCleanup(std::function<void()> cleanup) { cleanup_ = std::move(cleanup); }
    void EndProgram(int code) override
    {
        if (cleanup_) cleanup_();
        std::exit(code);
    }

private:
    std::function<void()> cleanup_;
};

}  // namespace platform
