// The diagnostic log "wexonda.log": single-byte text, CR LF line ends, emptied
// at start-up (a date and a time line), then appended one write at a time.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "wexonda/state/log_sink.h"

namespace wexonda {

struct Session;

// The real log: every write opens the file for appending, writes and closes
// it, so the file is complete at any moment and survives a crash. A write
// that fails is dropped.
class FileLogSink final : public LogSink {
public:
    explicit FileLogSink(std::filesystem::path file) : file_(std::move(file)) {}
    void Append(std::string_view bytes) override;
    void Reset(std::string_view bytes) override;
    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
};

// Appends text and CR LF.
void WriteLog(Session& session, std::string_view text);
// Appends text and leaves the line open for a later WriteLog to complete.
void WriteLogStart(Session& session, std::string_view text);

// Empties the log and writes "DATE: mm-dd-yyyy" and "TIME: hh:mm:ss" (local
// time, 24-hour clock).
void StartLog(Session& session, std::time_t now);

}  // namespace wexonda
