// The record display's sections for other numbers, location, biography and
// interests, with the readers of the biography files and the interest table.
#include "wexonda/lookup/record_sections.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/cp1252.h"
#include "platform/drive_map.h"
#include "platform/file_io.h"
#include "platform/number_text.h"
#include "platform/text_lines.h"
#include "wexonda/base/log.h"
#include "wexonda/lookup/record.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kTenTenDigits = 5;
constexpr std::size_t kInterestCodeLength = 4;
constexpr std::size_t kInterestDescriptionStart = 5;
constexpr std::string_view kCategoryMarker = "---";

enum class ReadResult { Ok, Missing, Failed };

// Resolves a path of the database folder and reads the whole file. Missing:
// there is no such file; Failed: it is there but cannot be read as a file.
ReadResult readDatabaseFile(Session& session, const std::string& systemPath, platform::FileRead& out)
{
    platform::DriveMap::Resolution found = session.services.drives.Resolve(systemPath);
    switch (found.status) {
    case platform::DriveMap::Status::Ok:
        out = platform::ReadWholeFile(found.path);
        if (out) return ReadResult::Ok;
        return out.error == platform::FileReadError::Missing ? ReadResult::Missing : ReadResult::Failed;
    case platform::DriveMap::Status::Rejected: return ReadResult::Failed;
    default: return ReadResult::Missing;
    }
}

// A callsign that would lead the biography path out of its folder, or into
// another one: separators, a parent step or a NUL.
bool unsafeInPath(std::string_view call)
{
    return call.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
           call.find("..") != std::string_view::npos;
}

// For log lines: the text with control bytes shown as "?".
std::string printable(std::string_view text)
{
    std::string shown(text);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    return shown;
}

}  // namespace

void PrintOtherNumbers(Session& session, std::string& text)
{
    const Fields& fields = session.lookup.fields;
    const std::size_t before = text.size();
    auto line = [&](std::string_view label, std::string_view value) {
        if (!value.empty()) text.append(label).append(value).append(kLineEnd);
    };
    line(" IOTA Number: ", fields[FieldIOTA]);
    line("10-10 Number: ", std::string_view(fields[FieldTenTenNumber]).substr(0, kTenTenDigits));
    line("FISTS Number: ", fields[FieldFISTS]);
    line(" QCWA Number: ", fields[FieldQCWA]);
    line(" QSL Manager: ", fields[FieldQSLManager]);
    line("      E-Mail: ", fields[FieldEMail]);
    if (!fields[FieldURL].empty()) {
        line("    Web Site: ", fields[FieldURL]);
        text.append("    (Double-click the e-mail address or web site)").append(kLineEnd);
    }
    if (text.size() != before) text.append(kLineEnd);
}

void PrintLocation(Session& session, std::string& text)
{
    Fields& fields = session.lookup.fields;
    std::string& grid = fields[FieldGridSquare];
    if (grid.size() == 6) {
        // The lower case of 159 is 255: a value byte must not become a tag
        // byte in Fields, so such a letter stays as it is.
        auto lower = [](char c) {
            const char lowered = platform::LowerCase1252(c);
            return static_cast<unsigned char>(lowered) < kFirstTag ? lowered : c;
        };
        grid[4] = lower(grid[4]);
        grid[5] = lower(grid[5]);
    }
    text.append(kLineEnd);
    text.append(" Grid Square: ").append(grid).append("    ").append("\t");
    text.append("Time Zone: ").append(fields[FieldTimeZone]).append(kLineEnd);
    text.append("      County: ").append(fields[FieldCounty]).append("   ");
    if (!fields[FieldAreaCode].empty()) {
        text.append("\t").append("Area Code: ").append(fields[FieldAreaCode]).append(kLineEnd);
    } else {
        text.append(kLineEnd);
    }
    if (!fields[FieldFaxNumber].empty()) {
        text.append("    Fax Number: ").append(fields[FieldFaxNumber]).append(kLineEnd);
    }
}

std::string ReadBiography(Session& session)
{
    LookupState& state = session.lookup;
    const std::string call = state.fields[FieldCallsign];
    auto none = [&state]() {
        state.BiographyText.clear();
        return std::string();
    };
    if (call.empty()) return none();
    if (unsafeInPath(call)) {
        WriteLog(session, "!No biography for a callsign unfit for a file name: " + printable(call));
        return none();
    }

    const std::string path = state.DatabaseDrive + "\\ham0\\bios\\" + call.back() + "\\" + call + ".txt";
    platform::FileRead file;
    switch (readDatabaseFile(session, path, file)) {
    case ReadResult::Ok: break;
    case ReadResult::Missing: return none();
    case ReadResult::Failed:
        WriteLog(session, "!Could not read the biography of " + printable(call));
        return none();
    }
    const std::string_view content = file.Bytes();
    if (content.empty()) return none();

    // Every line followed by CR: CR LF and CR end a line, and so does a
    // lone LF, so a file written elsewhere keeps its lines.
    std::string biography;
    biography.reserve(content.size() + 1);
    for (std::size_t i = 0; i < content.size(); ++i) {
        char c = content[i];
        if (c == '\r') {
            biography.push_back('\r');
            if (i + 1 < content.size() && content[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            biography.push_back('\r');
        } else {
            biography.push_back(c);
        }
    }
    if (biography.back() != '\r') biography.push_back('\r');
    return biography;
}

void PrintBiography(Session& session, std::string& text)
{
    const std::string& biography = session.lookup.BiographyText;
    text.append(kLineEnd).append("---------BIOGRAPHY---------").append(kLineEnd);
    text.reserve(text.size() + biography.size() * 2 + 4);
    for (char c : biography) {
        if (c == '\r') {
            text.append(kLineEnd);
        } else {
            text.push_back(c);
        }
    }
    text.append(kLineEnd).append(kLineEnd);
}

void PrintInterests(Session& session, std::string& text)
{
    text.append(kLineEnd).append("---------INTERESTS ---------");

    platform::FileRead file;
    ReadResult read = readDatabaseFile(session, session.lookup.DatabaseDrive + "\\ham0\\interest", file);
    if (read != ReadResult::Ok) {
        // The section keeps its heading; the codes cannot be spelled out.
        WriteLog(session, read == ReadResult::Missing ? "!Could not find the interest table"
                                                      : "!Could not read the interest table");
        return;
    }

    const std::string_view interests = session.lookup.fields[FieldInterests];
    std::string category;
    bool headingShown = false;
    std::size_t itemsShown = 0;
    std::size_t shortLines = 0;
    platform::ForEachLine(file.Bytes(), [&](std::string_view line) {
        if (line.substr(0, kCategoryMarker.size()) == kCategoryMarker) {
            category.clear();
            for (char c : line.substr(kCategoryMarker.size())) category.push_back(platform::UpperCase1252(c));
            headingShown = false;
            itemsShown = 0;
            return;
        }
        if (line.empty()) return;
        // An item needs a code, its separator and room for a description; a
        // shorter line is no item.
        if (line.size() < kInterestDescriptionStart) {
            ++shortLines;
            return;
        }
        const std::string_view code = line.substr(0, kInterestCodeLength);
        const std::string_view description = line.substr(kInterestDescriptionStart);
        for (std::size_t at = 0; at < interests.size(); at += kInterestCodeLength) {
            if (interests.substr(at, kInterestCodeLength) != code) continue;
            if (!headingShown) {
                text.append(kLineEnd).append(kLineEnd).append("  [").append(category).append("]: ");
                headingShown = true;
            }
            ++itemsShown;
            if (itemsShown > 1) text.append(", ");
            text.append(description);
        }
    });
    if (shortLines > 0) {
        WriteLog(session, "!Interest table lines too short for an item:" +
                              platform::GeneralNumberText(static_cast<double>(shortLines)));
    }
}

}  // namespace wexonda
