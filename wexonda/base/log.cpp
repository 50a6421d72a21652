// The diagnostic log: a sink that keeps the file open for appending and
// reopens it when it goes away, and the line helpers on top of it.
#include "wexonda/base/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file_io.h"
#include "wexonda/state/session.h"

namespace wexonda {

FileLogSink::~FileLogSink() { close(); }

bool FileLogSink::open(int extraFlags)
{
    close();
    int fd;
    do {
        fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | extraFlags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    device_ = static_cast<std::uint64_t>(status.st_dev);
    inode_ = static_cast<std::uint64_t>(status.st_ino);
    lastPathCheck_ = now_();
    return true;
}

void FileLogSink::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Whether the open file is still the log: not removed (no name left, which
// is also what renaming another file over it does) and the file the path
// names. Checked at most every kPathCheckMilliseconds: a lookup writes
// hundreds of lines within a few milliseconds, and two more system calls
// for each would cost more than the writes. The first write after a pause
// always checks.
bool FileLogSink::stillTheLog()
{
    const std::int64_t now = now_();
    if (now - lastPathCheck_ < kPathCheckMilliseconds && now >= lastPathCheck_) return true;
    lastPathCheck_ = now;
    struct stat status;
    if (::fstat(fd_, &status) != 0 || status.st_nlink == 0) return false;
    if (::stat(file_.c_str(), &status) != 0) return false;
    return static_cast<std::uint64_t>(status.st_dev) == device_ && static_cast<std::uint64_t>(status.st_ino) == inode_;
}

void FileLogSink::Append(std::string_view bytes)
{
    if (fd_ >= 0 && !stillTheLog()) close();
    if (fd_ < 0 && !open(0)) return;
    if (!platform::WriteAll(fd_, bytes)) close();  // the next write tries afresh
}

void FileLogSink::Reset(std::string_view bytes)
{
    if (!open(O_TRUNC)) return;
    if (!platform::WriteAll(fd_, bytes)) close();
}

void WriteLog(Session& session, std::string_view text)
{
    // Nearly every line fits here: no allocation for the hundreds of lines
    // of a lookup.
    char small[256];
    if (text.size() + 2 <= sizeof small) {
        std::memcpy(small, text.data(), text.size());
        small[text.size()] = '\r';
        small[text.size() + 1] = '\n';
        session.services.log.Append(std::string_view(small, text.size() + 2));
        return;
    }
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
