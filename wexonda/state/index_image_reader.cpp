// The worker that reads an index image while lookups go on.
#include "wexonda/state/index_image_reader.h"

#include <utility>

namespace wexonda {

namespace {

// Lookups come one after another: the worker waits this long after one
// before it reads again, so that the next finds the medium free.
constexpr std::chrono::milliseconds kAfterLookup{100};
// A lookup left with the files open (one given no callsign) must not hold
// the reading up for good.
constexpr std::chrono::seconds kLongestLookup{3};

}  // namespace

void IndexImageReader::Start(const platform::FileIdentity& version, Work work)
{
    Stop();
    {
        std::lock_guard lock(mutex_);
        version_ = version;
        started_ = true;
        stop_ = false;
        ended_ = false;
        image_.reset();
    }
    worker_ = std::thread([this, work = std::move(work)] {
        std::shared_ptr<const std::string> image = work([this] { return proceed(); });
        std::lock_guard lock(mutex_);
        if (!stop_) image_ = std::move(image);
        ended_ = true;
        changed_.notify_all();
    });
}

void IndexImageReader::Stop()
{
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        changed_.notify_all();
    }
    worker_.join();
}

bool IndexImageReader::StartedFor(const platform::FileIdentity& version) const
{
    std::lock_guard lock(mutex_);
    return started_ && version_ == version;
}

std::shared_ptr<const std::string> IndexImageReader::TakeWhole(const platform::FileIdentity& version)
{
    std::lock_guard lock(mutex_);
    if (!ended_ || !(version_ == version)) return nullptr;
    return std::exchange(image_, nullptr);
}

bool IndexImageReader::WaitUntilEnded()
{
    std::unique_lock lock(mutex_);
    if (!started_) return false;
    changed_.wait(lock, [this] { return ended_; });
    return image_ != nullptr;
}

void IndexImageReader::LookupBegins()
{
    std::lock_guard lock(mutex_);
    lookupRunning_ = true;
    lookupBegan_ = Clock::now();
}

void IndexImageReader::LookupEnds()
{
    std::lock_guard lock(mutex_);
    if (!lookupRunning_) return;
    lookupRunning_ = false;
    lookupEnded_ = Clock::now();
    changed_.notify_all();
}

bool IndexImageReader::proceed()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stop_) return false;
        const Clock::time_point until = lookupRunning_ ? lookupBegan_ + kLongestLookup : lookupEnded_ + kAfterLookup;
        if (Clock::now() >= until) return true;
        changed_.wait_until(lock, until);
    }
}

}  // namespace wexonda
