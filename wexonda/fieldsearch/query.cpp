// The search query: BuildSearch, ParseSearchWords and the interest list.
#include "wexonda/fieldsearch/query.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/cp1252.h"
#include "platform/drive_map.h"
#include "platform/file_io.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "platform/text_lines.h"
#include "wexonda/base/drive_search.h"
#include "wexonda/base/log.h"
#include "wexonda/state/fields.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

// An interest item ends in this tag byte, preceded by its 4-byte code; in a table line the
// description starts at byte 5, after the code and one more byte.
constexpr char kInterestTag = static_cast<char>(FieldInterests);
constexpr std::size_t kInterestCodeLength = 4;
constexpr std::size_t kInterestDescriptionStart = 5;
constexpr std::size_t kInterestCodeTabs = 20;
constexpr std::string_view kHeaderMarker = "---";
constexpr std::string_view kHeaderFrame = "------";
constexpr std::string_view kWordSeparator = ", ";

struct PickCode {
    std::string_view pick;  // upper-cased pick text
    std::string_view code;
};

constexpr std::array<PickCode, 6> kClassCodes{{
    {"USA EXTRA", "E"},
    {"USA ADVANCED", "A"},
    {"USA GENERAL", "G"},
    {"USA TECH. PLUS", "P"},
    {"USA TECHNICIAN", "T"},
    {"USA NOVICE", "N"},
}};

constexpr std::array<PickCode, 5> kRecordTypeCodes{{
    {"CLUB", "C"},
    {"MILITARY", "M"},
    {"RACES", "R"},
    {"VANITY", "V"},
    {"SILENT KEY", "Q"},
}};

// A listed pick text maps to its one-letter code; any other value, a typed code included, is
// returned unchanged.
template <std::size_t N>
std::string codeOfPick(std::string value, const std::array<PickCode, N>& codes)
{
    for (const PickCode& code : codes) {
        if (value == code.pick) return std::string(code.code);
    }
    return value;
}

// Trimmed and upper-cased in code page 1252, so picks compare with the upper-case texts of the
// tables above.
std::string inputValue(std::string_view typed)
{
    return platform::UpperCase1252(platform::TrimBlanks(typed));
}

// Upper-case letters, digits, the wildcard characters and every byte from 181 up stay in a word;
// blanks and lower-case letters are dropped.
bool keptInWord(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 181) return true;
    switch (c) {
    case '*':
    case '?':
    case '#':
    case '[':
    case ']':
    case '!':
    case '-': return true;
    default: return false;
    }
}

// Only "*", "?", "[" and "#" make a word wildcard; "!", "]" or "-" alone leave it exact.
bool isWildcardWord(std::string_view word)
{
    return word.find_first_of("*?[#") != std::string_view::npos;
}

}  // namespace

std::string BuildSearch(const SearchInputs& inputs)
{
    // Indexed by tag - 181; tags without an input stay empty.
    std::array<std::string, kLastTag - kFirstTag + 1> values;
    // values is filled by tag index, so the loop below visits fields by ascending tag whatever the
    // order of these calls.
    auto file = [&](unsigned char tag, std::string value) { values[tag - kFirstTag] = std::move(value); };
    file(FieldCallsign, inputValue(inputs.InputCallsign));
    file(FieldClass, codeOfPick(inputValue(inputs.InputClass), kClassCodes));
    file(FieldRecordType, codeOfPick(inputValue(inputs.InputMVCode), kRecordTypeCodes));
    file(FieldLastName, inputValue(inputs.InputName));
    file(FieldAddress, inputValue(inputs.InputStreet));
    file(FieldCountry, inputValue(inputs.InputCountry));
    file(FieldCity, inputValue(inputs.InputCity));
    file(FieldState, inputValue(inputs.InputState));
    file(FieldZip, inputValue(inputs.InputPostal));
    file(FieldCounty, inputValue(inputs.InputCounty));
    file(FieldGridSquare, inputValue(inputs.InputGridSquare));
    file(FieldQSLManager, inputValue(inputs.InputQSLMgr));
    file(FieldIOTA, inputValue(inputs.InputIOTA));

    std::string query;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string& value = values[i];
        if (value.empty()) continue;
        const char tag = static_cast<char>(kFirstTag + i);
        // Every single blank separates, so two blanks in a row give an
        // empty word (the tag alone).
        std::string group;
        std::size_t start = 0;
        // Each blank-separated piece gets the field's tag appended: callsign "K1 AB" gives "K1",
        // tag, ", ", "AB", tag.
        while (true) {
            const std::size_t blank = value.find(' ', start);
            const std::size_t end = blank == std::string::npos ? value.size() : blank;
            if (!group.empty()) group.append(kWordSeparator);
            group.append(value, start, end - start).push_back(tag);
            if (blank == std::string::npos) break;
            start = blank + 1;
        }
        // Each group is put in front of the query built so far, so the finished query lists fields
        // from the highest tag down.
        query = query.empty() ? std::move(group) : group.append(kWordSeparator).append(query);
    }

    const std::vector<bool>& selected = inputs.ListInterestsSelected;
    // Only indexes present in both the selection and the items count.
    bool anySelected = false;
    for (std::size_t i = 0; i < selected.size() && i < inputs.ListInterests.size(); ++i) {
        anySelected = anySelected || selected[i];
    }
    if (anySelected) {
        if (!query.empty()) query.append(kWordSeparator);
        for (std::size_t i = 0; i < inputs.ListInterests.size(); ++i) {
            const std::string& item = inputs.ListInterests[i];
            // Header items begin with "-" and spacer items are blank; neither carries a code.
            if (!item.empty() && item.front() == '-') continue;
            if (platform::TrimBlanks(item).empty()) continue;
            if (i >= selected.size() || !selected[i]) continue;
            // The item's own tag is its last 213; a description may hold
            // that byte too (it is a letter of the code page).
            const std::size_t tagAt = item.rfind(kInterestTag);
            if (tagAt == std::string::npos) continue;
            // The code is the 4 bytes before the tag, as LoadInterests builds an item, plus the
            // tag itself; a tag nearer the start takes from byte 0.
            const std::size_t codeAt = tagAt >= kInterestCodeLength ? tagAt - kInterestCodeLength : 0;
            query.append(item, codeAt, tagAt + 1 - codeAt).append(kWordSeparator);
        }
    }
    // Drops the trailing separator the interest loop leaves, also the one appended before it when
    // no selected item held a tag.
    if (query.size() >= kWordSeparator.size() &&
        std::string_view(query).substr(query.size() - kWordSeparator.size()) == kWordSeparator) {
        query.resize(query.size() - kWordSeparator.size());
    }
    return query;
}

SearchWords ParseSearchWords(std::string_view query)
{
    // Starts with one word, so an empty query gives one empty exact word; commas alone split,
    // since the blanks of ", " are dropped by keptInWord.
    std::vector<std::string> words(1);
    for (char c : query) {
        if (c == ',') {
            words.emplace_back();
        } else if (keptInWord(static_cast<unsigned char>(c))) {
            words.back().push_back(c);
        }
    }
    SearchWords result;
    // Empty words, such as two blanks in a row give, land among the exact words.
    for (std::string& word : words) {
        (isWildcardWord(word) ? result.wildcard : result.exact).push_back(std::move(word));
    }
    return result;
}

void LoadInterests(Session& session, InterestItems& items)
{
    WriteLog(session, "LoadInterests, look for cddrive + '\\ham0\\interest'");
    const std::string tablePath = "\\ham0\\interest";
    // A missing or non-file table triggers FindCD, then one more resolve on the drive it leaves.
    auto resolve = [&] { return session.services.drives.Resolve(session.lookup.DatabaseDrive + tablePath); };
    platform::DriveMap::Resolution found = resolve();
    std::error_code error;
    if (found.status != platform::DriveMap::Status::Ok || !std::filesystem::is_regular_file(found.path, error)) {
        FindCD(session);
        found = resolve();
    }
    WriteLog(session, "CD Drive=" + session.lookup.DatabaseDrive);

    platform::FileRead table;
    if (found.status == platform::DriveMap::Status::Ok) table = platform::ReadWholeFile(found.path);
    if (found.status != platform::DriveMap::Status::Ok || !table) {
        // The list stays empty; a search by interest is then impossible, the
        // rest of the window works.
        WriteLog(session, "!Could not open the interest table on " + session.lookup.DatabaseDrive);
        return;
    }
    WriteLog(session, "Opened Interests");

    std::size_t shortLines = 0;
    platform::ForEachLine(table.Bytes(), [&](std::string_view line) {
        // A "---" line becomes an upper-cased header framed by "------"; once the list holds two
        // items an empty spacer item goes before each header.
        if (line.substr(0, kHeaderMarker.size()) == kHeaderMarker) {
            if (items.size() >= 2) items.emplace_back();
            std::string header(kHeaderFrame);
            header.append(platform::UpperCase1252(line.substr(kHeaderMarker.size())));
            header.append(kHeaderFrame);
            items.push_back(std::move(header));
            return;
        }
        // Shorter lines have no full code and description; they are counted and logged once at the
        // end.
        if (line.size() < kInterestDescriptionStart) {
            ++shortLines;
            return;
        }
        // An item reads blank, description, 20 TABs, the line's first 4 bytes as code, tag; for
        // "0123 Antennas" that is " Antennas", TABs, "0123", tag.
        std::string item(" ");
        item.append(line.substr(kInterestDescriptionStart));
        item.append(kInterestCodeTabs, '\t');
        item.append(line.substr(0, kInterestCodeLength));
        item.push_back(kInterestTag);
        items.push_back(std::move(item));
    });
    if (shortLines > 0) {
        WriteLog(session, "!Interest table lines too short for an item:" +
                              platform::GeneralNumberText(static_cast<double>(shortLines)));
    }
    WriteLog(session, "Closed Interests");
}

}  // namespace wexonda
