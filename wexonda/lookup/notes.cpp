// The notes file: showing a callsign's note blocks and rewriting them through
// "notes.new", which replaces "notes.txt" only once it is complete on disk.
#include "wexonda/lookup/notes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "wexonda/lookup/log.h"
#include "wexonda/lookup/record.h"
#include "wexonda/session.h"

namespace wexonda {

namespace {

constexpr std::string_view kNotesFile = "notes.txt";
constexpr std::string_view kRewriteFile = "notes.new";
constexpr std::string_view kHeaderMark = "-=-=>>";
constexpr std::string_view kClosingLine = "-=-=>>----";
constexpr std::string_view kLineEnd = "\r\n";

// The whole file in one read. False when it cannot be opened or read, or is
// no regular file; mode is the file's permission bits.
bool readWhole(const std::filesystem::path& file, std::string& out, mode_t& mode)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    mode = info.st_mode & 07777;
    out.assign(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t size = 0;
    for (;;) {
        // The file grew while being read: take the rest too.
        if (size == out.size()) out.resize(out.size() * 2 + 4096);
        ssize_t got = ::read(fd, out.data() + size, out.size() - size);
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            out.clear();
            return false;
        }
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    out.resize(size);
    return true;
}

// Calls visit(line) for every line: LF ends a line and a CR before it (or
// before the end of the file) is dropped, so LF-only files read alike. A last line without a line
// end counts; the empty rest after a final line end does not.
template <typename Visit>
void forEachLine(std::string_view text, Visit visit)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        visit(line);
        start = next;
    }
}

bool isHeader(std::string_view line) { return line.starts_with(kHeaderMark); }

std::string_view headerCallsign(std::string_view line) { return line.substr(kHeaderMark.size()); }

bool isBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

void appendLine(std::string& out, std::string_view line)
{
    out.append(line);
    out.append(kLineEnd);
}

// "mm-dd-yyyy, hh:mm:ss" in local time.
std::string dateAndTime(std::time_t now)
{
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) local = std::tm{};
    char text[64];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d, %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

bool writeAll(int fd, std::string_view bytes)
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) return false;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Replaces target with bytes: the rewrite file beside it is written, flushed
// to the disk and renamed over the target, so a crash or a full disk never
// leaves half a notes file. On any error the target stays as it was and the
// rewrite file is removed.
bool replaceFile(const std::filesystem::path& target, std::string_view bytes, mode_t mode)
{
    std::filesystem::path temporary = target.parent_path() / kRewriteFile;
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

void PrintNotes(Session& session, std::string_view target, std::string& text)
{
    platform::DriveMap::Resolution found = session.services.drives.Resolve(kNotesFile);
    if (found.status != platform::DriveMap::Status::Ok) return;

    std::string content;
    mode_t mode = 0;
    if (!readWhole(found.path, content, mode)) {
        WriteLog(session, "Could not read notes.txt");
        return;
    }

    const bool toDisplay = target == "DisplayText";
    const bool toNotesBox = target == "TextNotes";
    const std::string& call = session.lookup.fields[FieldCallsign];
    bool in = false;
    forEachLine(content, [&](std::string_view line) {
        if (isHeader(line)) {
            in = headerCallsign(line) == call;
            if (in && toDisplay) text.append("\r\n---- NOTES ----\r\n\r\n");
        } else if (in && (toDisplay || toNotesBox)) {
            appendLine(text, line);
        }
    });
}

void SaveNotes(Session& session, std::string_view notesText, std::time_t now)
{
    const std::string& call = session.lookup.fields[FieldCallsign];
    const std::string header = std::string(kHeaderMark) + call;

    platform::DriveMap::Resolution found = session.services.drives.Resolve(kNotesFile);
    std::string out;
    mode_t mode = 0644;

    if (found.status == platform::DriveMap::Status::NotFound) {
        // A first save writes the block even for an empty text.
        appendLine(out, header);
        appendLine(out, notesText);
        appendLine(out, kClosingLine);
    } else if (found.status == platform::DriveMap::Status::Ok) {
        std::string content;
        if (!readWhole(found.path, content, mode)) {
            WriteLog(session, "Could not read notes.txt, notes not saved");
            return;
        }
        out.reserve(content.size() + notesText.size() + 128);
        const bool textGiven = !isBlank(notesText);
        bool replacing = false;
        bool matched = false;
        forEachLine(content, [&](std::string_view line) {
            if (isHeader(line) && headerCallsign(line) == call) {
                appendLine(out, line);
                appendLine(out, notesText);
                if (textGiven) appendLine(out, "Notes edited on " + dateAndTime(now));
                replacing = true;
                matched = true;
            } else if (isHeader(line)) {
                replacing = false;
                appendLine(out, line);
            } else if (!replacing) {
                appendLine(out, line);
            }
        });
        if (!matched && textGiven) {
            appendLine(out, header);
            appendLine(out, notesText);
            appendLine(out, "Edited on " + dateAndTime(now));
            appendLine(out, kClosingLine);
        }
    } else {
        WriteLog(session, "Could not save notes.txt");
        return;
    }

    if (!replaceFile(found.path, out, mode)) WriteLog(session, "Could not save notes.txt");
}

}  // namespace wexonda
