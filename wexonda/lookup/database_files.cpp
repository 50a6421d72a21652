// Opening the database pair, the index search and the record read.
#include "wexonda/lookup/database_files.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/number_text.h"
#include "wexonda/lookup/drive_search.h"
#include "wexonda/lookup/log.h"
#include "wexonda/lookup/scramble.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

namespace fs = std::filesystem;
using Status = platform::DriveMap::Status;

constexpr unsigned char kStart = 181;
constexpr unsigned char kScrambledMarker = 182;
constexpr std::size_t kKeyLength = 13;
constexpr std::size_t kLineText = kIndexLineLength - 2;  // without CR LF
constexpr std::size_t kWindow = static_cast<std::size_t>(kRecordWindow);
constexpr std::uint64_t kTailLines = 256;

bool IsRegularFile(const fs::path& file)
{
    std::error_code ignored;
    return fs::is_regular_file(file, ignored);
}

// Copies "\mrvntide\<name>" of the current drive into the working directory
// when the working directory has no such file. Never replaces a file: the
// copy goes to a temporary name and is linked into place, which fails when
// the name was taken meanwhile. Every error is ignored.
void CopyOldUserFile(Session& session, const std::string& name)
{
    const platform::DriveMap& drives = session.services.drives;
    platform::DriveMap::Resolution source = drives.Resolve("\\mrvntide\\" + name);
    if (source.status != Status::Ok || !IsRegularFile(source.path)) return;
    if (drives.Resolve(name).status != Status::NotFound) return;

    const fs::path target = drives.WorkDir() / name;
    const fs::path temporary = drives.WorkDir() / ("." + name + ".copy");
    std::error_code error;
    fs::copy_file(source.path, temporary, fs::copy_options::overwrite_existing, error);
    if (error) {
        fs::remove(temporary, error);
        return;
    }
    fs::file_time_type modified = fs::last_write_time(source.path, error);
    if (!error) fs::last_write_time(temporary, modified, error);

    if (::link(temporary.c_str(), target.c_str()) != 0 && errno != EEXIST) {
        // A file system without hard links: rename, still never over a file.
        if (!fs::exists(target, error) && !error) fs::rename(temporary, target, error);
    }
    fs::remove(temporary, error);
}

enum class OpenResult { Opened, NotFound, Failed };

// One attempt at the main pair on DatabaseDrive; both slots closed first.
OpenResult OpenPair(Session& session)
{
    LookupState& lookup = session.lookup;
    const platform::DriveMap& drives = session.services.drives;
    lookup.dataSlot.Close();
    lookup.indexSlot.Close();

    WriteLog(session, "Look for wexonda.dat");
    platform::DriveMap::Resolution data = drives.Resolve(lookup.DatabaseDrive + "\\ham0\\wexonda.dat");
    if (data.status != Status::Ok || !IsRegularFile(data.path)) {
        WriteLog(session, "Look for wexonda.ast");
        data = drives.Resolve(lookup.DatabaseDrive + "\\ham0\\wexonda.ast");
        if (data.status != Status::Ok || !IsRegularFile(data.path)) return OpenResult::NotFound;
    }
    if (!lookup.dataSlot.Open(data.path)) return OpenResult::Failed;

    char marker = 0;
    if (lookup.dataSlot.ReadAt(0, &marker, 1) != 1) {
        lookup.dataSlot.Close();
        return OpenResult::Failed;
    }
    lookup.ScrambledData = static_cast<unsigned char>(marker) == kScrambledMarker;

    WriteLog(session, "Open wexonda.idx");
    platform::DriveMap::Resolution index = drives.Resolve(lookup.DatabaseDrive + "\\ham0\\wexonda.idx");
    if (index.status != Status::Ok || !lookup.indexSlot.Open(index.path)) {
        lookup.dataSlot.Close();
        lookup.indexSlot.Close();
        return OpenResult::Failed;
    }
    return OpenResult::Opened;
}

// The drive letter a DatabaseDrive value names ("" is the current drive).
char DriveLetter(const Session& session, const std::string& drive)
{
    if (drive.empty()) return session.services.drives.CurrentDrive();
    char letter = drive.front();
    return (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
}

bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32;
    });
}

std::string_view TrimBlanks(std::string_view text)
{
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    std::size_t end = text.find_last_not_of(' ');
    return text.substr(begin, end - begin + 1);
}

// An index line's text without CR LF, split into key and position text.
struct IndexLine {
    std::string_view text;
    std::string_view key;
    std::string_view positionText;
};

IndexLine SplitIndexLine(const char* line)
{
    IndexLine split;
    split.text = std::string_view(line, kLineText);
    std::string_view rest = split.text;
    std::size_t first = rest.find_first_not_of(' ');
    rest = first == std::string_view::npos ? std::string_view() : rest.substr(first);
    split.key = TrimBlanks(rest.substr(0, std::min(kKeyLength, rest.size())));
    std::size_t blank = rest.find(' ');
    if (blank != std::string_view::npos) split.positionText = rest.substr(blank + 1);
    return split;
}

// The log shows index bytes as they are, except line ends, which would break
// the log into false lines.
void AppendLogSafe(std::string& out, std::string_view text)
{
    for (char c : text) out.push_back(c == '\r' || c == '\n' ? ' ' : c);
}

}  // namespace

void OpenFiles(Session& session)
{
    LookupState& lookup = session.lookup;
    WriteLog(session, "Start OpenFiles");
    lookup.dataSlot.Close();
    lookup.indexSlot.Close();

    WriteLog(session, "Move over WEXONDA.USR if needed");
    CopyOldUserFile(session, "wexonda.usr");
    WriteLog(session, "Move over NOTES.TXT if needed");
    CopyOldUserFile(session, "notes.txt");

    for (;;) {
        const std::string tried = lookup.DatabaseDrive;
        OpenResult result = OpenPair(session);
        if (result == OpenResult::Opened) {
            WriteLog(session, "End OpenFiles");
            return;
        }
        if (result == OpenResult::NotFound) WriteLog(session, "!Could not find database on " + lookup.DatabaseDrive);
        if (lookup.DatabaseDrive.empty()) lookup.DatabaseDrive = "current drive.";
        session.services.prompts.Message("Could not find database on " + lookup.DatabaseDrive);

        std::string next = FindCD(session);
        if (next.empty()) return;  // the user gave up: the program is ending
        // The search offers the drive that just failed when it holds the
        // newest data file; OK boxes alone would then loop with no way out.
        if (DriveLetter(session, next) == DriveLetter(session, tried)) {
            if (!AskForDatabaseDisk(session)) return;
            next = FindCD(session);
            if (next.empty()) return;
        }
        lookup.DatabaseDrive = next;
    }
}

bool OpenSuppFiles(Session& session, std::string_view name)
{
    LookupState& lookup = session.lookup;
    lookup.dataSlot.Close();
    lookup.indexSlot.Close();
    lookup.ScrambledData = true;

    if (!IsPlainFileName(name)) {
        WriteLog(session, "!Not an update file name");
        return false;
    }
    const platform::DriveMap& drives = session.services.drives;
    const std::string base(name);
    platform::DriveMap::Resolution data = drives.Resolve(base + ".DAT");
    platform::DriveMap::Resolution index = drives.Resolve(base + ".IDX");
    if (data.status != Status::Ok || index.status != Status::Ok || !lookup.dataSlot.Open(data.path) ||
        !lookup.indexSlot.Open(index.path)) {
        lookup.dataSlot.Close();
        lookup.indexSlot.Close();
        WriteLog(session, "!Could not open update files " + base);
        return false;
    }
    return true;
}

std::int64_t SearchIndex(Session& session, std::string_view call)
{
    const FileSlot& index = session.lookup.indexSlot;
    const std::uint64_t length = index.Size();
    std::string text = "upperlimit: ";
    text += platform::GeneralNumberText(static_cast<double>(length) / static_cast<double>(kIndexLineLength));
    WriteLog(session, text);

    const std::uint64_t lines = length / kIndexLineLength;
    if (lines == 0) {
        WriteLog(session, "!The index holds no complete line");
        return 0;
    }

    std::array<char, kIndexLineLength> line{};
    std::array<char, kIndexLineLength> below{};  // the last line whose key is below call
    bool haveBelow = false;
    std::uint64_t result = 0;
    bool exact = false;
    std::uint64_t low = 1;
    std::uint64_t high = lines - 1;
    // Once the lines still in question fit one block they are read at once:
    // each read is a system call, and the last probes lie close together.
    std::array<char, kTailLines * kIndexLineLength> tail;
    std::uint64_t tailFirst = 0;
    std::uint64_t tailCount = 0;
    while (low <= high) {
        const std::uint64_t mid = low + (high - low) / 2;
        if (tailCount == 0 && high - low < kTailLines) {
            const std::size_t bytes = static_cast<std::size_t>((high - low + 1) * kIndexLineLength);
            if (index.ReadAt(low * kIndexLineLength, tail.data(), bytes) == bytes) {
                tailFirst = low;
                tailCount = high - low + 1;
            }
        }
        if (mid >= tailFirst && mid - tailFirst < tailCount) {
            std::memcpy(line.data(), tail.data() + (mid - tailFirst) * kIndexLineLength, kIndexLineLength);
        } else if (index.ReadAt(mid * kIndexLineLength, line.data(), kIndexLineLength) != kIndexLineLength) {
            WriteLog(session, "!Could not read index line" + platform::GeneralNumberText(static_cast<double>(mid)));
            return 0;
        }
        IndexLine split = SplitIndexLine(line.data());
        text.assign("r:");
        AppendLogSafe(text, split.text);
        WriteLog(session, text);
        text.clear();
        AppendLogSafe(text, call);
        AppendLogSafe(text, split.key);
        WriteLog(session, text);

        int order = call.compare(split.key);
        if (order < 0) {
            high = mid - 1;
        } else if (order == 0) {
            result = mid;
            exact = true;
            break;
        } else {
            low = mid + 1;
            below = line;
            haveBelow = true;
        }
    }
    if (!exact) {
        // The greatest key below call; line 0 when every key is above it.
        result = low - 1;
        if (haveBelow) {
            line = below;
        } else if (index.ReadAt(0, line.data(), kIndexLineLength) != kIndexLineLength) {
            WriteLog(session, "!Could not read index line 0");
            return 0;
        }
    }

    const double position = std::nearbyint(platform::LeadingNumber(SplitIndexLine(line.data()).positionText) - 5);
    if (!(position >= 1 && position <= static_cast<double>(std::numeric_limits<std::int32_t>::max()))) {
        WriteLog(session, "!No record position in index line" + platform::GeneralNumberText(static_cast<double>(result)));
        return 0;
    }
    return static_cast<std::int64_t>(position);
}

std::string ReadRecordAt(Session& session, std::int64_t position, std::string_view call)
{
    const LookupState& lookup = session.lookup;
    const FileSlot& data = lookup.dataSlot;
    if (call.empty() || std::any_of(call.begin(), call.end(), [](char c) { return static_cast<unsigned char>(c) >= kStart; }))
        return {};
    if (!data.IsOpen()) {
        WriteLog(session, "!No data file open");
        return {};
    }
    const std::uint64_t size = data.Size();
    if (position < 1 || static_cast<std::uint64_t>(position) > size) {
        WriteLog(session, "!Record position outside the data file:" + platform::GeneralNumberText(static_cast<double>(position)));
        return {};
    }

    // buffer[1..n] is the window; buffer[0] and buffer[n+1] are first read
    // with the plain bytes on either side of it (when the file has them) and
    // then become the 181s put around the window.
    const std::uint64_t first = static_cast<std::uint64_t>(position);
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size - first + 1));
    const bool haveBefore = first > 1;
    const bool haveAfter = first - 1 + n < size;
    std::array<char, kWindow + 2> buffer;
    const std::size_t want = n + (haveBefore ? 1 : 0) + (haveAfter ? 1 : 0);
    if (data.ReadAt(haveBefore ? first - 2 : first - 1, buffer.data() + (haveBefore ? 0 : 1), want) != want) {
        WriteLog(session, "!Could not read the data file");
        return {};
    }

    const bool scrambled = lookup.ScrambledData;
    // buffer[k] holds the byte at file position first - 1 + k.
    auto plainByte = [&](std::size_t k) {
        auto byte = static_cast<std::uint8_t>(buffer[k]);
        return scrambled ? ScrambleByte(byte, first - 1 + k) : byte;
    };
    const bool frontCounts = !haveBefore || plainByte(0) == kStart;
    const bool backCounts = !haveAfter || plainByte(n + 1) >= kStart;
    const bool cutAtEnd = haveAfter && plainByte(n + 1) < kStart;
    buffer[0] = static_cast<char>(kStart);
    buffer[n + 1] = static_cast<char>(kStart);
    const auto* text = reinterpret_cast<const unsigned char*>(buffer.data());

    // Unscrambling runs only as far as the search has got, in chunks: the
    // record is usually near the window's start.
    std::size_t plainEnd = scrambled ? 1 : n + 1;
    auto makePlain = [&](std::size_t end) {
        if (end <= plainEnd) return;
        constexpr std::size_t kChunk = 512;
        std::size_t to = std::min(n + 1, std::max(end, plainEnd + kChunk));
        ScrambleBytes(buffer.data() + plainEnd, to - plainEnd, first - 1 + plainEnd);
        plainEnd = to;
    };
    // The next 181 at or after from; the one after the window when no other.
    auto nextStart = [&](std::size_t from) {
        for (;;) {
            if (from > n) return n + 1;
            makePlain(from + 1);
            const void* hit = std::memchr(text + from, kStart, plainEnd - from);
            if (hit != nullptr) return static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - text);
            from = plainEnd;
        }
    };

    // The 181 in front stands for a record start only where the window
    // begins one; otherwise the window began inside a callsign that may
    // merely end like the one sought.
    const std::size_t length = call.size();
    std::size_t match = 0;
    bool found = false;
    bool sawStart = false;
    for (std::size_t from = 0;;) {
        std::size_t at = nextStart(from);
        if (at > n) break;
        if (at > 0) sawStart = true;
        if (at + length <= n + 1) {
            makePlain(at + length + 1);
            if (std::memcmp(text + at + 1, call.data(), length) == 0 && (at > 0 || frontCounts)) {
                match = at;
                found = true;
                break;
            }
        }
        from = at + 1;
    }
    if (!found) {
        if (!sawStart) WriteLog(session, "!No record start in the window at" + platform::GeneralNumberText(static_cast<double>(position)));
        return {};
    }

    const std::size_t start = match + 1;
    const std::size_t end = nextStart(start + 1);
    std::size_t run = start + 1;
    while (run < end && text[run] >= 45 && text[run] <= 92) ++run;
    if (run != start + length) return {};
    // A callsign cut by the window's end may go on past it.
    if (run == n + 1 && !backCounts) return {};
    if (end == n + 1 && cutAtEnd) {
        std::string note = "!Record cut at the end of its window: ";
        note.append(call);
        WriteLog(session, note);
    }
    return std::string(buffer.data() + start, end - start + 1);
}

}  // namespace wexonda
