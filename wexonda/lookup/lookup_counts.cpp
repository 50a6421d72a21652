// The web site lookup-count line: a binary search of the scrambled count file
// for the shown record's callsign.
#include "wexonda/lookup/lookup_counts.h"

#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/number_text.h"
#include "platform/text.h"
#include "wexonda/lookup/record.h"
#include "wexonda/base/scramble.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

constexpr std::uint64_t kRecordSize = 33;
constexpr unsigned char kPlainMarker = 181;

struct CountsRecord {
    std::string callsign;  // 15 characters
    std::string count;     // 7
    std::string date;      // 8, yyyymmdd
    std::string spare;     // 1
};

// Unscrambles one record read from the file at record number; like every
// reader of scrambled records it stops after a plain 181 beyond the sixth
// byte, leaving the rest as stored.
void unscrambleRecord(std::array<char, kRecordSize>& bytes, std::uint64_t record)
{
    std::uint64_t position = record * kRecordSize + 1;
    for (std::size_t i = 0; i < bytes.size(); ++i, ++position) {
        auto plain = ScrambleByte(static_cast<std::uint8_t>(bytes[i]), position);
        bytes[i] = static_cast<char>(plain);
        if (i + 1 > 6 && plain == kPlainMarker) break;
    }
}

// Binary search over records 1..last; the plain record without its CR LF and
// leading blanks, or "" (also on a read error).
std::string FindCountsRecord(std::string_view call, std::ifstream& file, std::uint64_t records)
{
    if (records < 2) return "";
    std::int64_t low = 1;
    auto high = static_cast<std::int64_t>(records - 1);
    while (low <= high) {
        std::int64_t mid = (low + high) / 2;
        std::array<char, kRecordSize> bytes{};
        file.seekg(static_cast<std::streamoff>(static_cast<std::uint64_t>(mid) * kRecordSize));
        if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return "";
        unscrambleRecord(bytes, static_cast<std::uint64_t>(mid));
        std::string_view text(bytes.data(), bytes.size() - 2);
        text = platform::TrimLeadingBlanks(text);
        std::string_view key = platform::TrimBlanks(text.substr(0, 15));
        int order = call.compare(key);
        if (order < 0) {
            high = mid - 1;
        } else if (order == 0) {
            return std::string(text);
        } else {
            low = mid + 1;
        }
    }
    return "";
}

CountsRecord SplitCountsRecord(std::string_view record)
{
    CountsRecord split;
    split.callsign.assign(record.substr(0, 15));
    if (record.size() > 15) split.count.assign(record.substr(15, 7));
    if (record.size() > 22) split.date.assign(record.substr(22, 8));
    if (!record.empty()) split.spare.assign(record.substr(record.size() - 1));
    return split;
}

bool allDigits(std::string_view text)
{
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return !text.empty();
}

int numberOf(std::string_view digits)
{
    int value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

// "01 Nov 2006" for "20061101"; "" when the text is no date.
std::string countDateText(std::string_view date)
{
    if (date.size() != 8 || !allDigits(date)) return "";
    int year = numberOf(date.substr(0, 4));
    int month = numberOf(date.substr(4, 2));
    int day = numberOf(date.substr(6, 2));
    if (year < 100 || month < 1 || month > 12 || day < 1) return "";
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int days = kDays[static_cast<std::size_t>(month - 1)] + (month == 2 && leap ? 1 : 0);
    if (day > days) return "";
    return platform::FormatDate(year, static_cast<unsigned>(month), static_cast<unsigned>(day), "dd mmm yyyy");
}

}  // namespace

std::string PrintLookupCount(Session& session)
{
    // Nothing here may disturb the display: every failure just gives no line.
    try {
        const std::string& call = session.lookup.fields[FieldCallsign];
        platform::DriveMap::Resolution found =
            session.services.drives.Resolve(session.lookup.DatabaseDrive + "\\ham0\\counts.dat");
        if (found.status != platform::DriveMap::Status::Ok) return "";
        std::error_code error;
        if (!std::filesystem::is_regular_file(found.path, error)) return "";
        std::uintmax_t length = std::filesystem::file_size(found.path, error);
        if (error || length % kRecordSize != 0) return "";

        std::string record;
        {
            std::ifstream file(found.path, std::ios::binary);
            if (!file) return "";
            record = FindCountsRecord(call, file, length / kRecordSize);
        }

        CountsRecord split;
        if (!record.empty()) {
            split = SplitCountsRecord(record);
        } else {
            split.callsign = call;
            split.count = "0";
        }
        if (platform::LeadingNumber(split.count) == 0) return "";

        std::string date = countDateText(split.date);
        if (date.empty()) return "";
        std::string count;
        for (char c : split.count) {
            if (c != ' ') count.push_back(c);
        }
        // A count field holds digits and blanks alone; anything else is a
        // damaged record, whose bytes must not reach the display.
        if (!allDigits(count)) return "";
        return " Web site lookup count: " + count + " as of " + date + "\r\n\r\n";
    } catch (const std::exception&) {
        return "";
    }
}

}  // namespace wexonda
