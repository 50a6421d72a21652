// Monthly update pairs and the user-edited records file laid over the
// current record, and the removal of a callsign's user-edited lines.
#include "wexonda/lookup/overlays.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/text_lines.h"
#include "wexonda/lookup/database_files.h"
#include "wexonda/base/log.h"
#include "wexonda/lookup/record.h"
#include "wexonda/lookup/user_files.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

constexpr std::string_view kUserEditedFile = "wexonda.usr";
constexpr std::string_view kRewriteFile = kUserEditedRewriteFile;
constexpr std::string_view kDeleteQuestion =
    "There is a user-edited record for this callsign, but a newer record exists on the Wexonda CD-ROM.  "
    "Do you wish to delete the user-edited record and view the new one?";

// A line's callsign: from its second byte up to the first byte above 181 or
// the line's end. Taken from the line as stored, so a line without tags
// gives the same callsign to the search and to the removal.
std::string_view lineCallsign(std::string_view line);

// The last line of every callsign of content.
void indexLastLines(UserEditedLines& lines)
{
    lines.lastLine.clear();
    const std::string_view content = lines.bytes;
    platform::ForEachLine(content, [&](std::string_view line) {
        std::string_view callsign = lineCallsign(line);
        if (callsign.empty()) return;
        const auto offset = static_cast<std::size_t>(line.data() - content.data());
        lines.lastLine.insert_or_assign(std::string(callsign), UserEditedLines::Line{offset, line.size()});
    });
}

// The whole file in one read, through a file slot, whose opening refuses
// anything but a regular file without blocking on it. False (logged) when it
// cannot be read.
bool readWholeUserFile(Session& session, const std::filesystem::path& path, std::string& bytes)
{
    FileSlot file;
    bool read = file.Open(path) && file.Size() <= platform::kMaxWholeFileBytes;
    if (read) {
        bytes.resize(static_cast<std::size_t>(file.Size()));
        read = file.ReadAt(0, bytes.data(), bytes.size()) == bytes.size();
    }
    if (!read) {
        bytes.clear();
        WriteLog(session, "!Could not read wexonda.usr");
    }
    return read;
}

// "wexonda.usr" of the working directory as the lookup state keeps it: read
// again only when the file is another version than the one kept, so that a
// lookup costs one stat of it. Null when there is none or it cannot be read.
std::shared_ptr<const UserEditedLines> readUserEdited(Session& session)
{
    platform::DriveMap::Resolution found = session.services.drives.Resolve(kUserEditedFile);
    if (found.status != platform::DriveMap::Status::Ok) return nullptr;
    return session.lookup.userEdited.GetFile(
        found.path, [&](const std::filesystem::path& path) -> std::shared_ptr<const UserEditedLines> {
            auto made = std::make_shared<UserEditedLines>();
            if (!readWholeUserFile(session, path, made->bytes)) return nullptr;
            indexLastLines(*made);
            return made;
        });
}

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
            if (!DeleteUserRecord(session, callsign)) {
                session.services.prompts.Message("The edited record of " + std::string(callsign) +
                                                 " could not be removed from wexonda.usr.");
            }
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

    // The opening logs why the pair is skipped.
    if (!OpenSuppFiles(session, name)) return;
    const IndexHit hit = SearchIndex(session, call);
    std::string text;
    if (hit.position > 0) text = ReadRecordAt(session, hit, call);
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
    const std::shared_ptr<const UserEditedLines> held = readUserEdited(session);
    if (!held) return;

    // No line's callsign is empty or holds a byte above 181, so such a call
    // is simply never held.
    auto found = held->lastLine.find(platform::UpperCaseAscii(call));
    if (found == held->lastLine.end()) return;

    std::string line = held->bytes.substr(found->second.offset, found->second.length);
    const std::string callsign(found->first);
    line.push_back(kRecordStart);
    applyLine(session, line, callsign);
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

bool DeleteUserRecord(Session& session, std::string_view call)
{
    // From the read to the rename: a line another program on this folder
    // appends meanwhile would go into the file this rewrite replaces.
    const platform::FolderLock lock = LockUserFiles(session);
    if (!lock) return false;
    platform::DriveMap::Resolution found = session.services.drives.Resolve(kUserEditedFile);
    if (found.status != platform::DriveMap::Status::Ok) return true;
    // Read afresh, not from what the search keeps: a line another program
    // wrote since is kept, one it removed does not come back.
    std::string bytes;
    if (!readWholeUserFile(session, found.path, bytes)) return false;
    const std::string_view content = bytes;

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
    if (!dropped) return true;

    // Through the rewrite file beside it: a crash or a full disk leaves the
    // old file as it was.
    platform::FileWriteFailure failure;
    if (!platform::WriteFileAtomically(found.path, kept, kRewriteFile, &failure)) {
        WriteLog(session, "!Could not rewrite wexonda.usr: " + platform::DescribeWriteFailure(failure));
        return false;
    }
    return true;
}

}  // namespace wexonda
