// The notes file: showing a callsign's note blocks and rewriting them through
// "notes.new", which replaces "notes.txt" only once it is complete on disk.
#include "wexonda/lookup/notes.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/text_lines.h"
#include "wexonda/base/log.h"
#include "wexonda/lookup/record.h"
#include "wexonda/lookup/user_files.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

constexpr std::string_view kNotesFile = "notes.txt";
constexpr std::string_view kRewriteFile = kNotesRewriteFile;
constexpr std::string_view kHeaderMark = "-=-=>>";
constexpr std::string_view kClosingLine = "-=-=>>----";
constexpr std::string_view kLineEnd = "\r\n";

bool isHeader(std::string_view line) { return line.starts_with(kHeaderMark); }

std::string_view headerCallsign(std::string_view line) { return line.substr(kHeaderMark.size()); }

bool isBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

void appendLine(std::string& out, std::string_view line)
{
    out.append(line);
    out.append(kLineEnd);
}

// "mm-dd-yyyy, hh:mm:ss" in local time.
std::string dateAndTime(std::time_t now)
{
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) local = std::tm{};
    char text[64];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d, %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// The edited text as it goes into the file. Its lines become note lines, so
// one that began with the header mark would open a block of its own and carry
// the lines below it into another callsign's notes; such a line is written
// with a blank in front, which keeps it a note line.
std::string asNoteLines(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start + 1);
        if (line.starts_with(kHeaderMark)) out.push_back(' ');
        out.append(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// Where each callsign's blocks lie, found with the same walk over the lines
// that shows them, so a block holds exactly the lines the walk would show.
void IndexNotes(NotesIndex& index)
{
    index.blocks.clear();
    const std::string_view content = index.bytes;
    std::vector<NotesIndex::Block>* open = nullptr;
    platform::ForEachLine(content, [&](std::string_view line) {
        if (!isHeader(line)) return;
        const auto start = static_cast<std::size_t>(line.data() - content.data());
        if (open != nullptr) open->back().end = start;
        const std::size_t lineEnd = content.find('\n', start);
        const std::size_t begin = lineEnd == std::string_view::npos ? content.size() : lineEnd + 1;
        open = &index.blocks[std::string(headerCallsign(line))];
        open->push_back({begin, content.size()});
    });
}

}  // namespace

void PrintNotes(Session& session, std::string_view target, std::string& text)
{
    platform::DriveMap::Resolution found = session.services.drives.Resolve(kNotesFile);
    if (found.status != platform::DriveMap::Status::Ok) return;

    // Every display shows notes: the file is read and indexed once per
    // version, not at every display.
    auto read = [&](const std::filesystem::path& path) -> std::shared_ptr<const NotesIndex> {
        platform::FileRead file = platform::ReadWholeFile(path);
        if (!file) {
            WriteLog(session, "Could not read notes.txt");
            return nullptr;
        }
        auto made = std::make_shared<NotesIndex>();
        made->bytes.assign(file.Bytes());
        IndexNotes(*made);
        return made;
    };
    const std::shared_ptr<const NotesIndex> index = session.lookup.notes.GetFile(found.path, read);
    if (!index) return;

    const bool toDisplay = target == "DisplayText";
    const bool toNotesBox = target == "TextNotes";
    if (!toDisplay && !toNotesBox) return;
    const auto blocks = index->blocks.find(session.lookup.fields[FieldCallsign]);
    if (blocks == index->blocks.end()) return;
    const std::string_view content = index->bytes;
    for (const NotesIndex::Block& block : blocks->second) {
        if (toDisplay) text.append("\r\n---- NOTES ----\r\n\r\n");
        platform::ForEachLine(content.substr(block.begin, block.end - block.begin),
                              [&](std::string_view line) { appendLine(text, line); });
    }
}

bool SaveNotes(Session& session, std::string_view notesText, std::time_t now)
{
    const std::string& call = session.lookup.fields[FieldCallsign];
    const std::string header = std::string(kHeaderMark) + call;
    const std::string text = asNoteLines(notesText);

    // From the read to the rename: notes another program on this folder
    // saves meanwhile would be lost with the file this rewrite replaces.
    const platform::FolderLock lock = LockUserFiles(session);
    if (!lock) {
        WriteLog(session, "Could not save notes.txt");
        return false;
    }
    platform::DriveMap::Resolution found = session.services.drives.Resolve(kNotesFile);
    std::string out;

    if (found.status == platform::DriveMap::Status::NotFound) {
        // A first save writes the block even for an empty text.
        appendLine(out, header);
        appendLine(out, text);
        appendLine(out, kClosingLine);
    } else if (found.status == platform::DriveMap::Status::Ok) {
        platform::FileRead file = platform::ReadWholeFile(found.path);
        if (!file) {
            WriteLog(session, "Could not read notes.txt, notes not saved");
            return false;
        }
        const std::string_view content = file.Bytes();
        out.reserve(content.size() + notesText.size() + 128);
        const bool textGiven = !isBlank(text);
        bool replacing = false;
        bool matched = false;
        platform::ForEachLine(content, [&](std::string_view line) {
            if (isHeader(line) && headerCallsign(line) == call) {
                appendLine(out, line);
                appendLine(out, text);
                if (textGiven) appendLine(out, "Notes edited on " + dateAndTime(now));
                replacing = true;
                matched = true;
            } else if (isHeader(line)) {
                replacing = false;
                appendLine(out, line);
            } else if (!replacing) {
                appendLine(out, line);
            }
        });
        if (!matched && textGiven) {
            appendLine(out, header);
            appendLine(out, text);
            appendLine(out, "Edited on " + dateAndTime(now));
            appendLine(out, kClosingLine);
        }
        // A record saved without notes, or with the notes it had, changes
        // nothing: the file keeps its date and its own line ends.
        if ((!matched && !textGiven) || out == content) return true;
    } else {
        WriteLog(session, "Could not save notes.txt");
        return false;
    }

    // A crash or a full disk never leaves half a notes file.
    platform::FileWriteFailure failure;
    if (!platform::WriteFileAtomically(found.path, out, kRewriteFile, &failure)) {
        WriteLog(session, "Could not save notes.txt: " + platform::DescribeWriteFailure(failure));
        return false;
    }
    return true;
}

}  // namespace wexonda
