// The lookup-count file writer, and the atomic file write (with mkdb's error
// texts) the table writers share.
#include "tools/mkdb/counts_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/file_io.h"
#include "wexonda/base/scramble.h"

namespace mkdb {

namespace {

// A record is 15 callsign columns, 7 right-aligned count columns, the 8-digit date and " \r\n", so
// every record is 33 bytes.
constexpr std::size_t kCallsignWidth = 15;
constexpr std::size_t kCountWidth = 7;
// The largest value that fits the 7 count columns; the check against it keeps the padding
// arithmetic in countsRecord from underflowing.
constexpr std::int64_t kMaxCount = 9999999;

bool isDate(std::string_view date)
{
    if (date.size() != 8) return false;
    return std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Example: callsign "K1ABC" with count 42 gives "K1ABC" plus 10 blanks, then 5 blanks and "42",
// then the date.
std::string countsRecord(std::string_view callsign, std::int64_t count, std::string_view date)
{
    std::string record(callsign);
    record.resize(kCallsignWidth, ' ');
    std::string digits = std::to_string(count);
    record.append(kCountWidth - digits.size(), ' ');
    record += digits;
    record += date;
    record += " \r\n";
    return record;
}

}  // namespace

// Every entry is validated before anything is built, so one bad entry fails the whole image with
// *error set and nothing partial returned.
std::optional<std::string> BuildCountsImage(std::vector<CountsEntry> entries, std::string* error)
{
    for (const CountsEntry& entry : entries) {
        if (entry.callsign.empty() || entry.callsign.size() > kCallsignWidth ||
            entry.callsign.find(' ') != std::string::npos) {
            if (error) *error = "count entry with a bad callsign: \"" + entry.callsign + "\"";
            return std::nullopt;
        }
        if (entry.count < 0 || entry.count > kMaxCount) {
            if (error) *error = "count out of range for " + entry.callsign;
            return std::nullopt;
        }
        if (!isDate(entry.date)) {
            if (error) *error = "count date is not yyyymmdd for " + entry.callsign;
            return std::nullopt;
        }
    }
    // The stable sort keeps equal callsigns in their input order, so the unique step below keeps
    // the first given entry for each callsign and drops later repeats.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CountsEntry& a, const CountsEntry& b) { return a.callsign < b.callsign; });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const CountsEntry& a, const CountsEntry& b) { return a.callsign == b.callsign; }),
                  entries.end());

    // The filler: a blank callsign sorts before every real one.
    std::string image = countsRecord("", 0, "00000000");
    // Records follow the filler in ascending callsign order.
    for (const CountsEntry& entry : entries) image += countsRecord(entry.callsign, entry.count, entry.date);
    return image;
}

bool WriteCountsFile(const std::filesystem::path& file, std::vector<CountsEntry> entries, std::string* error)
{
    std::optional<std::string> image = BuildCountsImage(std::move(entries), error);
    if (!image) return false;
    // The whole image, filler included, is scrambled in memory before it is written.
    wexonda::ScrambleBytes(image->data(), image->size(), 1);
    return WriteBytesAtomically(file, *image, error);
}

// Demo counts depend only on the callsign text and its position, so the same list always gives the
// same counts.
std::vector<CountsEntry> DemoCounts(const std::vector<std::string>& callsigns, std::string_view date)
{
    std::vector<CountsEntry> entries;
    entries.reserve(callsigns.size());
    for (std::size_t i = 0; i < callsigns.size(); ++i) {
        // A 32-bit FNV-1a hash of the callsign bytes.
        std::uint32_t hash = 2166136261u;
        for (unsigned char c : callsigns[i]) hash = (hash ^ c) * 16777619u;
        // Every tenth callsign (indexes 9, 19, ...) gets 0; the others get 1 to 500 from the hash.
        std::int64_t count = i % 10 == 9 ? 0 : static_cast<std::int64_t>(hash % 500) + 1;
        entries.push_back({callsigns[i], count, std::string(date)});
    }
    return entries;
}

bool WriteBytesAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error)
{
    platform::FileWriteFailure failure;
    // The process id in the temporary name keeps concurrent runs from sharing a temporary file.
    const std::string tempName = file.filename().string() + ".tmp" + std::to_string(::getpid());
    if (platform::WriteFileAtomically(file, bytes, tempName, &failure)) return true;
    if (error) {
        using Step = platform::FileWriteFailure::Step;
        const char* what = "cannot write";
        // The Permissions, Write and Prepare steps keep the generic "cannot write"; every message
        // names the temporary file, even when the rename fails.
        switch (failure.step) {
        case Step::Create: what = "cannot create"; break;
        case Step::Flush: what = "cannot flush"; break;
        case Step::Close: what = "cannot close"; break;
        case Step::Rename: what = "cannot rename"; break;
        case Step::Permissions:
        case Step::Write:
        case Step::Prepare: break;
        }
        *error = std::string(what) + " " + failure.temporary.string() + ": " + std::strerror(failure.error);
    }
    return false;
}

}  // namespace mkdb
