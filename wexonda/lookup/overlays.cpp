// Monthly update pairs and the user-edited records file laid over the
// current record, and the removal of a callsign's user-edited lines.
#include "wexonda/lookup/overlays.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/text_lines.h"
#include "wexonda/lookup/database_files.h"
#include "wexonda/lookup/log.h"
#include "wexonda/lookup/record.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

constexpr std::string_view kUserEditedFile = "wexonda.usr";
constexpr std::string_view kRewriteFile = "wexonda.out";
constexpr std::string_view kDeleteQuestion =
    "There is a user-edited record for this callsign, but a newer record exists on the Wexonda CD-ROM.  "
    "Do you wish to delete the user-edited record and view the new one?";

struct UserEdited {
    std::filesystem::path file;
    platform::FileRead content;
};

// "wexonda.usr" in the working directory, read whole; nullopt when there is
// none, it is empty or it cannot be read (which is logged).
std::optional<UserEdited> readUserEdited(Session& session)
{
    platform::DriveMap::Resolution found = session.services.drives.Resolve(kUserEditedFile);
    if (found.status != platform::DriveMap::Status::Ok) return std::nullopt;
    platform::FileRead content = platform::ReadWholeFile(found.path);
    if (!content) {
        WriteLog(session, "!Could not read wexonda.usr");
        return std::nullopt;
    }
    if (content.Bytes().empty()) return std::nullopt;
    return UserEdited{std::move(found.path), std::move(content)};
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
    std::optional<UserEdited> user = readUserEdited(session);
    if (!user) return;
    const std::string_view content = user->content.Bytes();

    const std::string wanted = platform::UpperCaseAscii(call);
    // No line's callsign is empty or holds a byte above 181.
    if (wanted.empty() || lineCallsign(" " + wanted) != wanted) return;
    std::string_view last;
    bool found = false;
    platform::ForEachLine(content, [&](std::string_view line) {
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
    std::optional<UserEdited> user = readUserEdited(session);
    if (!user) return;
    const std::string_view content = user->content.Bytes();

    std::string kept;
    kept.reserve(content.size() + 2);
    bool dropped = false;
    platform::ForEachLine(content, [&](std::string_view line) {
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

    // Through the rewrite file beside it: a crash or a full disk leaves the
    // old file as it was.
    if (!platform::WriteFileAtomically(user->file, kept, kRewriteFile)) {
        WriteLog(session, "!Could not rewrite wexonda.usr");
    }
}

}  // namespace wexonda
