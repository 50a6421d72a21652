// Monthly update pairs and the user-edited records file laid over the
// current record, and the removal of a callsign's user-edited lines.
#include "wexonda/lookup/overlays.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "wexonda/lookup/database_files.h"
#include "wexonda/lookup/log.h"
#include "wexonda/lookup/record.h"
#include "wexonda/session.h"

namespace wexonda {

namespace {

constexpr std::string_view kUserEditedFile = "wexonda.usr";
constexpr std::string_view kRewriteFile = "wexonda.out";
constexpr std::string_view kDeleteQuestion =
    "There is a user-edited record for this callsign, but a newer record exists on the Wexonda CD-ROM.  "
    "Do you wish to delete the user-edited record and view the new one?";

// The whole content of a file, read in one go.
struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    mode_t mode = 0644;
    std::string_view View() const { return {data.get(), size}; }
};

// "wexonda.usr" in the working directory; nullopt when there is none.
std::optional<std::filesystem::path> userEditedPath(Session& session)
{
    platform::DriveMap::Resolution found = session.services.drives.Resolve(kUserEditedFile);
    if (found.status != platform::DriveMap::Status::Ok) return std::nullopt;
    return found.path;
}

// False when the file cannot be opened or read, or is no regular file.
bool readWhole(const std::filesystem::path& file, FileBytes& out)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    out.mode = info.st_mode & 07777;
    std::size_t capacity = static_cast<std::size_t>(info.st_size) + 1;
    out.data = std::make_unique_for_overwrite<char[]>(capacity);
    out.size = 0;
    for (;;) {
        if (out.size == capacity) {
            // The file grew while being read: take the rest too.
            std::size_t bigger = capacity * 2;
            auto grown = std::make_unique_for_overwrite<char[]>(bigger);
            std::memcpy(grown.get(), out.data.get(), out.size);
            out.data = std::move(grown);
            capacity = bigger;
        }
        ssize_t got = ::read(fd, out.data.get() + out.size, capacity - out.size);
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        out.size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return true;
}

// Calls visit(line) for every line of text split on LF, one trailing CR
// removed; a final line without LF counts, the empty rest after a final LF
// does not.
template <typename Visit>
void forEachLine(std::string_view text, Visit visit)
{
    std::size_t start = 0;
    while (start < text.size()) {
        const void* found = std::memchr(text.data() + start, '\n', text.size() - start);
        std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        visit(line);
        start = end + 1;
    }
}

// A line's callsign: from its second byte up to the first byte above 181 or
// the line's end. Taken from the line as stored, so a line without tags
// gives the same callsign to the search and to the removal.
std::string_view lineCallsign(std::string_view line)
{
    if (line.size() < 2) return {};
    std::string_view rest = line.substr(1);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (static_cast<unsigned char>(rest[i]) > kFirstTag) return rest.substr(0, i);
    }
    return rest;
}

std::string upperAscii(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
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

// Replaces target with bytes through the rewrite file beside it: written,
// flushed to the disk, then renamed over the target. On any error the
// target is left as it was and the rewrite file is removed.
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

void applyLine(Session& session, const std::string& line, std::string_view callsign)
{
    LookupState& state = session.lookup;

    // A line without a date compares by its first 8 bytes, which start with
    // 181 and so sort after every dated record.
    std::string date;
    std::size_t tag = line.find(static_cast<char>(FieldProcessDate));
    if (tag == std::string::npos) {
        date = line.substr(0, 8);
    } else {
        date = line.substr(tag + 1, 8);
    }

    if (date < state.fields[FieldProcessDate]) {
        platform::Answer answer = session.services.prompts.Ask(kDeleteQuestion, platform::Buttons::YesNo);
        if (answer == platform::Answer::Yes) {
            DeleteUserRecord(session, callsign);
            return;
        }
    }
    std::string record = line.empty() ? std::string() : line.substr(1);
    ParseRecord(record, state.fields);
    state.FromUserEdited = true;
    state.FromUpdates = false;
}

}  // namespace

void LookupSuppCall(Session& session, std::string_view call, std::string_view name)
{
    LookupState& state = session.lookup;
    Fields local;

    if (!OpenSuppFiles(session, name)) {
        WriteLog(session, "!Could not open update file " + std::string(name));
        return;
    }
    std::int64_t position = SearchIndex(session, call);
    std::string text;
    if (position > 0) text = ReadRecordAt(session, position, call);
    state.RecordText = CleanRecord(text);
    if (state.RecordText.empty()) return;

    ParseRecord(state.RecordText, local);
    // A dated record is never replaced by an older one; an equal date lets
    // the update win.
    if (local[FieldProcessDate] < state.fields[FieldProcessDate]) return;
    state.FromUserEdited = false;
    state.FromMainDatabase = false;
    state.FromUpdates = true;
    state.fields = local;
}

void SearchUserEdited(Session& session, std::string_view call)
{
    std::optional<std::filesystem::path> file = userEditedPath(session);
    if (!file) return;
    FileBytes content;
    if (!readWhole(*file, content)) {
        WriteLog(session, "!Could not read wexonda.usr");
        return;
    }
    if (content.size == 0) return;

    const std::string wanted = upperAscii(call);
    // No line's callsign is empty or holds a byte above 181.
    if (wanted.empty() || lineCallsign(" " + wanted) != wanted) return;
    std::string_view last;
    bool found = false;
    forEachLine(content.View(), [&](std::string_view line) {
        // The same test as comparing lineCallsign(line), without the walk
        // over every line's callsign: wanted follows the first byte and
        // ends at the line's end or at a byte above 181.
        if (line.size() <= wanted.size() || line.compare(1, wanted.size(), wanted) != 0) return;
        if (line.size() > wanted.size() + 1 &&
            static_cast<unsigned char>(line[wanted.size() + 1]) <= kFirstTag) {
            return;
        }
        last = line;
        found = true;
    });
    if (!found) return;

    std::string line(last);
    line.push_back(kRecordStart);
    applyLine(session, line, lineCallsign(last));
}

void ApplyUserRecord(Session& session, std::string line)
{
    // The search hands the line over with a 181 appended; the callsign is
    // the one of the line as stored.
    std::string_view stored = line;
    if (!stored.empty() && stored.back() == kRecordStart) stored.remove_suffix(1);
    std::string callsign(lineCallsign(stored));
    applyLine(session, line, callsign);
}

void DeleteUserRecord(Session& session, std::string_view call)
{
    std::optional<std::filesystem::path> file = userEditedPath(session);
    if (!file) return;
    FileBytes content;
    if (!readWhole(*file, content)) {
        WriteLog(session, "!Could not read wexonda.usr");
        return;
    }
    if (content.size == 0) return;

    std::string kept;
    kept.reserve(content.size + 2);
    bool dropped = false;
    forEachLine(content.View(), [&](std::string_view line) {
        // A line without a callsign (an empty one included) holds no record
        // of any callsign and is never removed.
        std::string_view callsign = lineCallsign(line);
        if (!callsign.empty() && callsign == call) {
            dropped = true;
            return;
        }
        kept.append(line);
        kept.append("\r\n");
    });
    // Nothing to remove: the file stays byte for byte as it is.
    if (!dropped) return;

    if (!replaceFile(*file, kept, content.mode)) {
        WriteLog(session, "!Could not rewrite wexonda.usr");
    }
}

}  // namespace wexonda
