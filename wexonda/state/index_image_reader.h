// An index image read on a worker thread while lookups go on: the thread,
// the image it hands over and the lookups it gives way to.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/file_identity.h"

namespace wexonda {

// One reading at a time. The worker reads only while no lookup uses the
// medium, since a read of its in front of a lookup's would make the lookup
// wait for it; it is stopped, and waited for no longer than the read in
// progress, when another reading starts or the reader goes.
class IndexImageReader {
public:
    // Reads the image of an index, asking proceed() before every read of
    // the medium; null when proceed() said no (the reading is stopped) or a
    // read failed. Runs on the worker thread.
    using Work = std::function<std::shared_ptr<const std::string>(const std::function<bool()>& proceed)>;

    IndexImageReader() = default;
    ~IndexImageReader() { Stop(); }
    IndexImageReader(const IndexImageReader&) = delete;
    IndexImageReader& operator=(const IndexImageReader&) = delete;

    // Stops the reading before, then runs work for the index of version.
    void Start(const platform::FileIdentity& version, Work work);
    void Stop();
    // Whether the last reading started was of version, whatever became of it.
    bool StartedFor(const platform::FileIdentity& version) const;
    // The image read whole, when it was of version; handed over once.
    std::shared_ptr<const std::string> TakeWhole(const platform::FileIdentity& version);
    // Waits until the reading ends; whether it ended whole (false when none
    // was started). For tools that report on it.
    bool WaitUntilEnded();

    // A lookup starts or stops using the medium.
    void LookupBegins();
    void LookupEnds();

private:
    using Clock = std::chrono::steady_clock;
    bool proceed();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    platform::FileIdentity version_;
    bool started_ = false;
    bool stop_ = false;
    bool ended_ = false;
    std::shared_ptr<const std::string> image_;
    bool lookupRunning_ = false;
    Clock::time_point lookupBegan_;
    Clock::time_point lookupEnded_;
    std::thread worker_;
};

}  // namespace wexonda
