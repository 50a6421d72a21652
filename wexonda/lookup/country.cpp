// The country table: loading "\ham0\countrys", the prefix scan that names a
// callsign's country and zones, and the zone labels of the main window.
#include "wexonda/lookup/country.h"

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/prompts.h"
#include "platform/text.h"
#include "wexonda/base/drive_search.h"
#include "wexonda/base/log.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

constexpr std::size_t kMaxCountryLines = 500;
constexpr std::size_t kRangeWidth = 6;  // columns 1-6 and 7-12

// Reads the whole table into lines (CR LF or a lone LF end a line; a last
// line without an ending counts). Returns "" on success, else the reason.
std::string readCountryLines(Session& session, std::vector<std::string>& lines)
{
    // Cleared first, so every failed reading, early returns included, leaves the caller with no
    // lines.
    lines.clear();
    try {
        platform::DriveMap::Resolution found =
            session.services.drives.Resolve(session.lookup.DatabaseDrive + "\\ham0\\countrys");
        if (found.status != platform::DriveMap::Status::Ok) return "no file";
        std::error_code error;
        if (!std::filesystem::is_regular_file(found.path, error)) return "no file";

        platform::FileRead file = platform::ReadWholeFile(found.path);
        if (!file) {
            // Missing or non-regular files read as "no file", an open failure has its own reason,
            // and read failures and oversized files fall through to "cannot read the file".
            switch (*file.error) {
            case platform::FileReadError::Missing:
            case platform::FileReadError::NotRegular: return "no file";
            case platform::FileReadError::CannotOpen: return "cannot open the file";
            case platform::FileReadError::CannotRead:
            case platform::FileReadError::TooLarge: break;
            }
            return "cannot read the file";
        }
        const std::string_view text = file.Bytes();
        // Reading a first line from an empty file runs past its end.
        if (text.empty()) return "empty file";

        // Splits on LF and drops a CR only when it sits just before that LF: "AB\r\nCD" gives "AB"
        // and "CD". A final LF adds no empty line, since start then equals the size.
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t lineFeed = text.find('\n', start);
            std::size_t end = lineFeed == std::string_view::npos ? text.size() : lineFeed;
            std::size_t next = lineFeed == std::string_view::npos ? text.size() : lineFeed + 1;
            if (lineFeed != std::string_view::npos && end > start && text[end - 1] == '\r') --end;
            // Checked before adding, so exactly 500 lines load and a 501st fails the whole table.
            if (lines.size() == kMaxCountryLines) {
                lines.clear();
                return "more than 500 lines";
            }
            lines.emplace_back(text, start, end - start);
            start = next;
        }
        return "";
    } catch (const std::exception&) {
        lines.clear();
        return "cannot read the file";
    }
}

// Tail characters go to the name until a marker switches the target. A marker seen twice appends
// to the same field. The name keeps any blanks before "[", while the code is trimmed on both sides
// and the continent only at its end.
CountryEntry splitLine(std::string_view line)
{
    CountryEntry entry;
    entry.first.assign(line.substr(0, kRangeWidth));
    // A line of six characters or fewer leaves last empty. Its range then never matches, because a
    // padded prefix of two or more characters always sorts above "".
    if (line.size() > kRangeWidth) entry.last.assign(line.substr(kRangeWidth, kRangeWidth));

    std::string_view tail = line.size() > 2 * kRangeWidth ? line.substr(2 * kRangeWidth) : std::string_view();
    std::string* target = &entry.name;
    for (char c : platform::TrimBlanks(tail)) {
        switch (c) {
        case '[': target = &entry.code; break;
        case '!': target = &entry.itu; break;
        case '@': target = &entry.cq; break;
        case '#': target = &entry.continent; break;
        case '$': target = &entry.latitude; break;
        case '%': target = &entry.longitude; break;
        case ']': break;
        default: target->push_back(c); break;
        }
    }
    entry.code.assign(platform::TrimBlanks(entry.code));
    entry.continent.assign(platform::TrimTrailingBlanks(entry.continent));
    return entry;
}

// An unknown or empty continent code shows an empty third label.
std::string_view continentName(std::string_view code)
{
    if (code == "NA") return "North Am.";
    if (code == "SA") return "South Am.";
    if (code == "OC") return "Oceania";
    if (code == "AF") return "Africa";
    if (code == "AS") return "Asia";
    if (code == "EU") return "Europe";
    if (code == "AN") return "Antarctica";
    return "";
}

}  // namespace

void SplitCountryTable(LookupState& state)
{
    state.countryEntries.clear();
    state.countryEntries.reserve(state.CountryTable.size());
    for (const std::string& line : state.CountryTable) state.countryEntries.push_back(splitLine(line));
}

void LoadCountrys(Session& session)
{
    LookupState& state = session.lookup;
    // After two failed readings the table stays empty, so every lookup yields kNoCountry.
    state.CountryTable.clear();
    state.countryEntries.clear();

    std::vector<std::string> lines;
    std::string failure = readCountryLines(session, lines);
    if (!failure.empty()) {
        if (state.DatabaseDrive.empty()) state.DatabaseDrive = "current drive.";
        session.services.prompts.Message("Could not find database on " + state.DatabaseDrive,
                                         platform::kProgramTitle);
        // FindCD's answer replaces the drive text shown in the message before the second reading.
        state.DatabaseDrive = FindCD(session);
        // The second reading starts afresh: nothing of the first one is kept.
        failure = readCountryLines(session, lines);
        if (!failure.empty()) {
            WriteLog(session, "!Could not load the country table on " + state.DatabaseDrive + " (" + failure + ")");
        }
    }
    state.CountryTable = std::move(lines);
    SplitCountryTable(state);
}

std::string LookupCountry(LookupState& state, std::string_view call)
{
    state.CountryCode.clear();
    state.ITU.clear();
    state.CQ.clear();
    state.Continent.clear();
    state.cLat.clear();
    state.cLong.clear();
    // Guards lookups against a CountryTable filled without SplitCountryTable.
    if (state.countryEntries.size() != state.CountryTable.size()) SplitCountryTable(state);

    // Only leading blanks are cut; trailing blanks become part of the prefix.
    call = platform::TrimLeadingBlanks(call);

    // Longer prefixes first over the whole table; the first matching line
    // in file order wins for a given length.
    for (std::size_t n = 5; n >= 2; --n) {
        // The prefix is blank-padded to n and compared with the first n columns of both bounds.
        // With first "K     ", last "KZ    ", n = 5 and call "K1ABC": "K    " <= "K1ABC" because a
        // blank sorts below '1', and "K1ABC" <= "KZ   " because '1' < 'Z', so the line matches.
        std::string prefix(call.substr(0, n));
        prefix.resize(n, ' ');
        for (const CountryEntry& entry : state.countryEntries) {
            std::string_view first = std::string_view(entry.first).substr(0, n);
            std::string_view last = std::string_view(entry.last).substr(0, n);
            if (first <= prefix && prefix <= last) {
                state.CountryCode = entry.code;
                state.ITU = entry.itu;
                state.CQ = entry.cq;
                state.Continent = entry.continent;
                state.cLat = entry.latitude;
                state.cLong = entry.longitude;
                return entry.name;
            }
        }
    }
    // All country fields stay cleared when no length from 5 down to 2 matched.
    return std::string(kNoCountry);
}

std::string LookupCountry(Session& session, std::string_view call)
{
    return LookupCountry(session.lookup, call);
}

void DisplayZoneLabels(Session& session)
{
    const LookupState& state = session.lookup;
    // Tests the session's stored CountryName rather than looking anything up, so the labels follow
    // whatever name was last stored.
    if (state.CountryName == kNoCountry) {
        session.view->SetZoneLabels("", "", "");
        return;
    }
    session.view->SetZoneLabels("ITU: " + state.ITU, "CQ: " + state.CQ, continentName(state.Continent));
}

}  // namespace wexonda
