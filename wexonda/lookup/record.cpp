// Cleaning and parsing of tagged record texts into `Fields`.
#include "wexonda/lookup/record.h"

#include <cstddef>
#include <string_view>

#include "platform/text.h"

namespace wexonda {

namespace {

bool IsTag(char c) { return static_cast<unsigned char>(c) >= kFirstTag; }

}  // namespace

std::string CleanRecord(const std::string& text)
{
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (c != '\r' && c != '\n' && c != '*') clean.push_back(c);
    }
    return clean;
}

void ParseRecord(std::string& record, Fields& target)
{
    target.Clear();

    record.push_back(kRecordStart);
    if (record.front() != kRecordStart) record.insert(record.begin(), kRecordStart);

    // One pass finds the first occurrence of every tag that is read; later
    // occurrences belong to a second record and must not count.
    constexpr std::size_t kNone = std::string::npos;
    std::size_t first[kLastParsedTag - kFirstTag + 1];
    for (std::size_t& position : first) position = kNone;
    for (std::size_t i = 0; i < record.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(record[i]);
        if (c >= kFirstTag && c <= kLastParsedTag && first[c - kFirstTag] == kNone) first[c - kFirstTag] = i;
    }

    for (int tag = kFirstTag; tag <= kLastParsedTag; ++tag) {
        std::size_t at = first[tag - kFirstTag];
        if (at == kNone) continue;
        std::size_t end = at + 1;
        while (end < record.size() && !IsTag(record[end])) ++end;
        target[tag] = std::string(platform::TrimBlanks(std::string_view(record).substr(at + 1, end - at - 1)));
    }

    // An unlisted holder keeps only callsign, class and record type.
    if (target[FieldRecordType].find('L') != std::string::npos) {
        for (int tag = FieldFirstName; tag <= kLastTag; ++tag) target[tag].clear();
    }
}

}  // namespace wexonda
