// The diagnostic log: a sink that opens, writes and closes the file for every
// write, and the line helpers on top of it.
#include "wexonda/lookup/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "wexonda/state/session.h"

namespace wexonda {

namespace {

// Writes bytes to file opened with extra flags; any failure drops the write.
void writeOnce(const std::filesystem::path& file, int flags, std::string_view bytes)
{
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
    if (fd < 0) return;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written <= 0) {
            if (written < 0 && errno == EINTR) continue;
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    ::close(fd);
}

}  // namespace

void FileLogSink::Append(std::string_view bytes)
{
    writeOnce(file_, O_APPEND, bytes);
}

void FileLogSink::Reset(std::string_view bytes)
{
    writeOnce(file_, O_TRUNC, bytes);
}

void WriteLog(Session& session, std::string_view text)
{
    std::string line;
    line.reserve(text.size() + 2);
    line.append(text);
    line.append("\r\n");
    session.services.log.Append(line);
}

void WriteLogStart(Session& session, std::string_view text)
{
    session.services.log.Append(text);
}

void StartLog(Session& session, std::time_t now)
{
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) local = std::tm{};
    char text[128];
    std::snprintf(text, sizeof text, "DATE: %02d-%02d-%04d\r\nTIME: %02d:%02d:%02d\r\n", local.tm_mon + 1,
                  local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    session.services.log.Reset(text);
}

}  // namespace wexonda
