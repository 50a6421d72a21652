// The diagnostic log "wexonda.log": single-byte text, CR LF line ends, emptied
// at start-up (a date and a time line), then appended one write at a time.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "wexonda/state/log_sink.h"

namespace wexonda {

struct Session;

// The real log. The file stays open for appending and every write is one
// write call, so the file is complete at any moment and survives a crash; a
// log removed or replaced meanwhile is opened (created) again. A write that
// fails is dropped.
class FileLogSink final : public LogSink {
public:
    explicit FileLogSink(std::filesystem::path file) : file_(std::move(file)) {}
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
    int fd_ = -1;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    std::int64_t lastPathCheck_ = 0;  // coarse monotonic milliseconds
};

// Appends text and CR LF.
void WriteLog(Session& session, std::string_view text);
// Appends text and leaves the line open for a later WriteLog to complete.
void WriteLogStart(Session& session, std::string_view text);

// Empties the log and writes "DATE: mm-dd-yyyy" and "TIME: hh:mm:ss" (local
// time, 24-hour clock).
void StartLog(Session& session, std::time_t now);

}  // namespace wexonda
