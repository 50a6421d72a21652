// The database writer: record lines, the data file and index layout, update
// pairs, user-edited lines, file dates and the read-back check.
#include "tools/mkdb/database_writer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

#include "platform/drive_map.h"
#include "platform/exit_hook.h"
#include "platform/file_io.h"
#include "platform/opener.h"
#include "platform/prompts.h"
#include "tools/mkdb/read_back_session.h"
#include "wexonda/lookup/database_files.h"
#include "wexonda/base/log.h"
#include "wexonda/base/scramble.h"
#include "wexonda/state/session.h"

namespace mkdb {

namespace {

namespace fs = std::filesystem;

// Every record opens with this byte. Tags run 182 to 255 and value bytes stay below 181, so any
// byte of 181 or more ends a callsign, and a second 181 starts the next record.
constexpr unsigned char kStart = 181;
// Index keys are padded to this width. BuildDatabaseImage refuses longer callsigns, so IndexLine's
// resize only ever pads and never cuts.
constexpr std::size_t kKeyLength = 13;
// This is a minimum width for snprintf. Data is capped at the int32 maximum, so a position never
// needs more than 10 digits.
constexpr std::size_t kPositionDigits = 10;
// A record found through entry P must end by byte P + kReach: the window
// read from P - 5 holds 8000 bytes.
constexpr std::uint64_t kReach = wexonda::kRecordWindow - 6;
// The line-0 entry: its window starts at byte 1.
constexpr std::uint64_t kFirstEntry = 6;

// A null error pointer drops the message, so callers can pass nullptr when they only need the
// bool.
void SetError(std::string* error, std::string message)
{
    if (error != nullptr) *error = std::move(message);
}

// A callsign may hold only bytes 45 to 92; RecordFromLine and BuildDatabaseImage both refuse any
// other byte.
bool IsCallChar(char c) { return c >= 45 && c <= 92; }

// Both the length and the digits must match; RecordFromLine passes the text's own size to check
// digits only.
bool IsDigits(std::string_view text, std::size_t count)
{
    return text.size() == count && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Writes bytes to a temporary file beside target, dated yyyymmdd when one
// is given, and renames it over target; on failure the old file stays.
bool WriteAtomically(const fs::path& target, std::string_view bytes, std::string_view yyyymmdd, std::string* error)
{
    // WriteFileAtomically fills this only on failure; the switch below turns its step into a
    // message.
    platform::FileWriteFailure failure;
    platform::BeforeReplace date;
    // With no date, the BeforeReplace step stays empty and the file keeps the time of writing.
    // Otherwise the temporary is dated before the rename, so the target never appears undated.
    if (!yyyymmdd.empty()) {
        // SetModificationDate writes its own message into *error, which is why the Prepare case
        // below adds none.
        date = [&](const fs::path& temporary) { return SetModificationDate(temporary, yyyymmdd, error); };
    }
    // The temporary is named after the target, e.g. wexonda.idx.tmp for wexonda.idx.
    if (platform::WriteFileAtomically(target, bytes, target.filename().string() + ".tmp", &failure, date)) return true;
    using Step = platform::FileWriteFailure::Step;
    switch (failure.step) {
    case Step::Create:
        SetError(error, "cannot create " + failure.temporary.string() + ": " +
                            std::error_code(failure.error, std::generic_category()).message());
        break;
    case Step::Prepare: break;  // the date step has said why
    case Step::Rename:
        SetError(error, "cannot replace " + target.string() + ": " +
                            std::error_code(failure.error, std::generic_category()).message());
        break;
    // These steps all fail on the temporary file, so the message names it rather than the target.
    case Step::Permissions:
    case Step::Write:
    case Step::Flush:
    case Step::Close:
        SetError(error, "cannot write " + failure.temporary.string() + ": " +
                            std::error_code(failure.error, std::generic_category()).message());
        break;
    }
    return false;
}

// create_directories reports no error when the folder already exists, so writers call this
// unconditionally before writing.
bool MakeFolder(const fs::path& folder, std::string* error)
{
    std::error_code made;
    fs::create_directories(folder, made);
    if (made) SetError(error, "cannot create " + folder.string() + ": " + made.message());
    return !made;
}

// Key "W1AW" at position 6 gives "W1AW", 9 blanks, a blank, 9 blanks and "6", then CR LF: 26
// bytes, the same for every line.
std::string IndexLine(std::string_view key, std::uint64_t position)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%*llu", static_cast<int>(kPositionDigits),
                  static_cast<unsigned long long>(position));
    std::string line(key);
    line.resize(kKeyLength, ' ');
    line += ' ';
    line += digits;
    line += "\r\n";
    return line;
}

}  // namespace

// The callsign is the text before the first bar, or the whole line when there is none. Each
// further bar opens one tag=value field, copied as the tag byte followed by the value bytes. The
// first error stops parsing.
std::optional<std::string> RecordFromLine(std::string_view line, std::string* error)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    std::size_t bar = line.find('|');
    std::string_view call = line.substr(0, bar);
    if (call.empty()) {
        SetError(error, "no callsign");
        return std::nullopt;
    }
    if (!std::all_of(call.begin(), call.end(), IsCallChar)) {
        SetError(error, "callsign holds a character outside 45..92: " + std::string(call));
        return std::nullopt;
    }
    std::string record(1, static_cast<char>(kStart));
    record += call;
    // The loop runs once per bar, so a trailing bar gives an empty field, which is refused as
    // having no tag=value.
    while (bar != std::string_view::npos) {
        line.remove_prefix(bar + 1);
        bar = line.find('|');
        std::string_view field = line.substr(0, bar);
        std::size_t equals = field.find('=');
        std::string_view tagText = field.substr(0, equals);
        // Capping the tag at 3 digits keeps the parse below from overflowing before the range
        // check. An empty value such as "182=" is allowed and yields the tag byte alone.
        if (equals == std::string_view::npos || tagText.empty() || tagText.size() > 3 ||
            !IsDigits(tagText, tagText.size())) {
            SetError(error, "field without tag=value: " + std::string(field));
            return std::nullopt;
        }
        int tag = 0;
        for (char c : tagText) tag = tag * 10 + (c - '0');
        if (tag < 182 || tag > 255) {
            SetError(error, "tag outside 182..255: " + std::string(tagText));
            return std::nullopt;
        }
        std::string_view value = field.substr(equals + 1);
        // A value byte of 181 or more would read as a tag or a record start, so CallOf and the
        // reader would split the record wrongly.
        if (std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) >= kStart; })) {
            SetError(error, "value holds a byte of 181 or more in tag " + std::string(tagText));
            return std::nullopt;
        }
        record += static_cast<char>(tag);
        record += value;
    }
    return record;
}

// A leading 181 is skipped when present; the callsign runs until the first byte of 181 or more.
// For 181 "W1AW" 182 "E" the result is "W1AW", and an empty record gives "".
std::string CallOf(std::string_view record)
{
    if (!record.empty() && static_cast<unsigned char>(record.front()) == kStart) record.remove_prefix(1);
    std::size_t end = 0;
    while (end < record.size() && static_cast<unsigned char>(record[end]) < kStart) ++end;
    return std::string(record.substr(0, end));
}

std::optional<DatabaseImage> BuildDatabaseImage(std::vector<std::string> records, bool scrambled, int sparse,
                                                std::string* error)
{
    if (sparse < 1) {
        SetError(error, "sparse must be 1 or more");
        return std::nullopt;
    }
    if (records.empty()) {
        SetError(error, "no records");
        return std::nullopt;
    }
    // Each record must start with 181 and hold no other 181, so it is exactly one record. CallOf
    // alone would accept text that fails this.
    for (const std::string& record : records) {
        if (record.empty() || static_cast<unsigned char>(record.front()) != kStart ||
            record.find(static_cast<char>(kStart), 1) != std::string::npos) {
            SetError(error, "not one tagged record: " + CallOf(record));
            return std::nullopt;
        }
        std::string call = CallOf(record);
        if (call.empty() || !std::all_of(call.begin(), call.end(), IsCallChar)) {
            SetError(error, "bad callsign: " + call);
            return std::nullopt;
        }
        if (call.size() > kKeyLength) {
            SetError(error, "callsign longer than 13 characters cannot be indexed: " + call);
            return std::nullopt;
        }
    }

    // Sorted by callsign in byte order; equal callsigns keep the first record.
    std::vector<std::pair<std::string, std::size_t>> order;
    order.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) order.emplace_back(CallOf(records[i]), i);
    // std::string compares bytes as unsigned, giving byte order. stable_sort keeps input order
    // among equal callsigns, so unique, which keeps the first of each run, keeps the earliest
    // record.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    order.erase(std::unique(order.begin(), order.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                order.end());

    DatabaseImage image;
    image.index = IndexLine(order.front().first, kFirstEntry);
    std::uint64_t entry = kFirstEntry;  // the nearest entry at or before the record in hand
    // Data positions count from 1: the first record occupies bytes 1 to its size.
    std::uint64_t start = 1;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::string& call = order[k].first;
        const std::string& record = records[order[k].second];
        const std::uint64_t last = start + record.size() - 1;
        const bool listed = start >= kFirstEntry && (k % static_cast<std::size_t>(sparse) == 0 || last > entry + kReach);
        if (listed) {
            entry = start;
            image.index += IndexLine(call, start);
        }
        // This still fails when a record is too long even for a window of its own, or when it
        // starts before byte 6 and so cannot get one.
        if (last > entry + kReach) {
            SetError(error, "record too long for the read window: " + call);
            return std::nullopt;
        }
        image.data += record;
        start = last + 1;
    }
    // Positions less 5 must fit the reader's 32-bit result.
    if (image.data.size() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        SetError(error, "data file too large");
        return std::nullopt;
    }
    // Only the data is scrambled, in one pass from position 1; the index stays plain.
    // VerifyDatabase tells the two apart by the first data byte.
    if (scrambled) wexonda::ScrambleBytes(image.data.data(), image.data.size(), 1);
    return image;
}

bool WriteDatabase(const fs::path& ham0Dir, std::vector<std::string> records, const DatabaseOptions& options,
                   std::string* error)
{
    // The image is built before anything touches the disk, so bad records leave every file as it
    // was.
    std::optional<DatabaseImage> image = BuildDatabaseImage(std::move(records), options.scrambled, options.sparse, error);
    if (!image) return false;
    if (!MakeFolder(ham0Dir, error)) return false;
    // options.mtime is passed to the data file only; an empty mtime leaves it dated at the time of
    // writing.
    const fs::path data = ham0Dir / (options.alternative ? "wexonda.ast" : "wexonda.dat");
    const fs::path other = ham0Dir / (options.alternative ? "wexonda.dat" : "wexonda.ast");
    // The index is replaced first, then the data file; the other name is removed only after both
    // succeed.
    if (!WriteAtomically(ham0Dir / "wexonda.idx", image->index, {}, error) ||
        !WriteAtomically(data, image->data, options.mtime, error))
        return false;
    // The program reads wexonda.dat whenever it exists and wexonda.ast only
    // otherwise, with the one index for both: a data file of an older image
    // left under the other name would be paired with the new index.
    std::error_code removed;
    // Removing a file that does not exist sets no error code, so a first write succeeds here.
    fs::remove(other, removed);
    if (removed) {
        SetError(error, "cannot remove the older " + other.string() + ": " + removed.message());
        return false;
    }
    return true;
}

bool WriteUpdatePair(const fs::path& workDir, std::string_view yyyymm, std::vector<std::string> records,
                     std::string* error)
{
    if (!IsDigits(yyyymm, 6)) {
        SetError(error, "update name is not yyyymm: " + std::string(yyyymm));
        return false;
    }
    // Update pairs are always scrambled and use sparse 1, so every record has its own index line.
    std::optional<DatabaseImage> image = BuildDatabaseImage(std::move(records), true, 1, error);
    if (!image) return false;
    if (!MakeFolder(workDir, error)) return false;
    const std::string name(yyyymm);
    return WriteAtomically(workDir / (name + ".IDX"), image->index, {}, error) &&
           WriteAtomically(workDir / (name + ".DAT"), image->data, {}, error);
}

// A missing wexonda.usr counts as empty; any other read failure stops the call before anything is
// written. Records are appended as given, without checking that they are tagged.
bool AppendUserEdited(const fs::path& workDir, const std::vector<std::string>& records, std::string* error)
{
    const fs::path file = workDir / "wexonda.usr";
    platform::FileRead existing = platform::ReadWholeFile(file);
    if (!existing && existing.error != platform::FileReadError::Missing) {
        SetError(error, "cannot read " + file.string());
        return false;
    }
    std::string content(existing.Bytes());
    for (const std::string& record : records) {
        // Each record must stay one line of the file. Every record is checked before the single
        // atomic write, so one bad record leaves the file unchanged.
        if (record.find_first_of("\r\n") != std::string::npos) {
            SetError(error, "a user-edited record holds a line end: " + CallOf(record));
            return false;
        }
        content += record;
        content += "\r\n";
    }
    if (!MakeFolder(workDir, error)) return false;
    return WriteAtomically(file, content, {}, error);
}

bool SetModificationDate(const fs::path& file, std::string_view yyyymmdd, std::string* error)
{
    if (!IsDigits(yyyymmdd, 8)) {
        SetError(error, "date is not yyyymmdd: " + std::string(yyyymmdd));
        return false;
    }
    // Reads count digits from at as a number; IsDigits above guarantees every byte is a digit.
    auto number = [&](std::size_t at, std::size_t count) {
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (yyyymmdd[i] - '0');
        return value;
    };
    std::tm local{};
    local.tm_year = number(0, 4) - 1900;
    local.tm_mon = number(4, 2) - 1;
    local.tm_mday = number(6, 2);
    // tm_isdst of -1 lets mktime decide daylight saving for that day, and the time is set to noon.
    local.tm_hour = 12;
    local.tm_isdst = -1;
    const int year = local.tm_year;
    const int month = local.tm_mon;
    const int day = local.tm_mday;
    // mktime normalises fields that are out of range, e.g. 20230231 becomes 3 March. Comparing the
    // fields afterwards refuses such dates instead of quietly moving them.
    std::time_t when = std::mktime(&local);
    if (when == static_cast<std::time_t>(-1) || local.tm_year != year || local.tm_mon != month ||
        local.tm_mday != day) {
        SetError(error, "no such date: " + std::string(yyyymmdd));
        return false;
    }
    struct timespec times[2];
    times[0].tv_sec = when;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    // The access and modification times are set to the same moment. A relative path resolves
    // against the current directory, and flags 0 follows symbolic links.
    if (::utimensat(AT_FDCWD, file.c_str(), times, 0) != 0) {
        SetError(error, "cannot set the date of " + file.string());
        return false;
    }
    return true;
}

namespace {

// Looks every callsign up in the pair open in session's slots.
bool LooksUpEveryRecord(wexonda::Session& session, const std::vector<std::string>& records, std::string* error)
{
    // Equal callsigns keep the first record, as the image does.
    std::set<std::string> seen;
    for (const std::string& record : records) {
        // Unlike BuildDatabaseImage, this checks only the leading 181. It runs on the same records
        // the image was built from, so those already passed the stricter check.
        if (record.empty() || static_cast<unsigned char>(record.front()) != kStart) {
            SetError(error, "not a tagged record: " + CallOf(record));
            return false;
        }
        std::string call = CallOf(record);
        // A later duplicate is skipped: the image holds only the first, and comparing the
        // duplicate would fail.
        if (!seen.insert(call).second) continue;
        const wexonda::IndexHit hit = wexonda::SearchIndex(session, call);
        // A position of 0 means the index search found nothing, and the read is skipped.
        std::string read = hit.position > 0 ? wexonda::ReadRecordAt(session, hit, call) : std::string();
        // The read text is expected to be the record without its leading 181, followed by one 181.
        std::string expected = record.substr(1) + static_cast<char>(kStart);
        if (read != expected) {
            SetError(error, "read-back of " + call + (read.empty() ? " found nothing" : " differs"));
            return false;
        }
    }
    return true;
}

fs::path AbsoluteFolder(const fs::path& folder)
{
    std::error_code noPath;
    fs::path absolute = fs::absolute(folder, noPath);
    // fs::absolute reports failure with an empty path; the folder as given is then used.
    return absolute.empty() ? folder : absolute;
}

}  // namespace

bool VerifyDatabase(const fs::path& ham0Dir, const std::vector<std::string>& records, std::string* error)
{
    // The folder is made absolute so parent_path is meaningful: for a relative "ham0" it would
    // otherwise be empty. The session is rooted at the folder that holds ham0.
    const fs::path ham0 = AbsoluteFolder(ham0Dir);
    ReadBackSession readBack(ham0.parent_path());
    wexonda::LookupState& lookup = readBack.session.lookup;

    // The data file the program would open: wexonda.ast only when there is
    // no wexonda.dat.
    std::error_code ignored;
    const fs::path data = fs::exists(ham0 / "wexonda.dat", ignored) ? ham0 / "wexonda.dat" : ham0 / "wexonda.ast";
    if (!lookup.dataSlot.Open(data) || !lookup.indexSlot.Open(ham0 / "wexonda.idx")) {
        SetError(error, "cannot open the database in " + ham0Dir.string());
        return false;
    }
    // The first data byte tells scrambled from plain: a plain image begins with 181, and 182 is
    // taken as scrambled.
    char marker = 0;
    if (lookup.dataSlot.ReadAt(0, &marker, 1) != 1) {
        SetError(error, "empty data file in " + ham0Dir.string());
        return false;
    }
    lookup.ScrambledData = static_cast<unsigned char>(marker) == 182;
    return LooksUpEveryRecord(readBack.session, records, error);
}

bool VerifyUpdatePair(const fs::path& workDir, std::string_view yyyymm, const std::vector<std::string>& records,
                      std::string* error)
{
    // Unlike VerifyDatabase, the session is rooted at workDir itself, where OpenSuppFiles finds
    // the yyyymm pair.
    ReadBackSession readBack(AbsoluteFolder(workDir));
    if (!wexonda::OpenSuppFiles(readBack.session, yyyymm)) {
        SetError(error, "cannot open the update pair " + std::string(yyyymm) + " in " + workDir.string());
        return false;
    }
    return LooksUpEveryRecord(readBack.session, records, error);
}

}  // namespace mkdb
