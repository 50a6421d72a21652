// The diagnostic log "wexonda.log": single-byte text, CR LF line ends, emptied
// at start-up (a date and a time line), then appended one write at a time.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/coarse_clock.h"
#include "wexonda/state/log_sink.h"

namespace wexonda {

struct Session;

// The real log. The file stays open for appending and every write is one
// write call, so the file is complete at any moment and survives a crash; a
// log removed or replaced meanwhile is opened (created) again. A write that
// fails is dropped.
class FileLogSink final : public LogSink {
public:
    // Monotonic milliseconds, read at every write: the coarse clock, or one
    // a test sets.
    using Clock = std::function<std::int64_t()>;

    explicit FileLogSink(std::filesystem::path file, Clock now = platform::CoarseMilliseconds)
        : file_(std::move(file)), now_(std::move(now))
    {
    }
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;

    void Append(std::string_view bytes) override;
    void Reset(std::string_view bytes) override;
    const std::filesystem::path& File() const { return file_; }

    // How long the open file may go without a check that it is still the
    // one the path names; a log removed or replaced within this time of the
    // last check gets the lines written until the next check.
    static constexpr std::int64_t kPathCheckMilliseconds = 20;

private:
    bool open(int extraFlags);
    void close();
    bool stillTheLog();

    std::filesystem::path file_;
    Clock now_;
    int fd_ = -1;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    std::int64_t lastPathCheck_ = 0;  // as now_ gave it
};

// Appends text and CR LF.
void WriteLog(Session& session, std::string_view text);
// Appends text and leaves the line open for a later WriteLog to complete.
void WriteLogStart(Session& session, std::string_view text);

// Empties the log and writes "DATE: mm-dd-yyyy" and "TIME: hh:mm:ss" (local
// time, 24-hour clock).
void StartLog(Session& session, std::time_t now);

}  // namespace wexonda
