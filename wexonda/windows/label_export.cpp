// Label export to a label text file and to a tab-delimited file.
#include "wexonda/windows/label_export.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "platform/drive_map.h"
#include "platform/number_text.h"
#include "wexonda/lookup/log.h"
#include "wexonda/state/session.h"
#include "wexonda/windows/label_printing.h"

namespace wexonda {

namespace {

namespace fs = std::filesystem;

constexpr int kLastTabField = 205;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Steps 1 to 3 shared by both exports: the file named (asked for when the
// name is empty) and opened. Empty when the user gave no name or gave up.
File openExportFile(Session& session, std::string& name)
{
    platform::Prompts& prompts = session.services.prompts;
    for (;;) {
        bool emptyFirst = false;
        if (name.empty()) {
            const std::optional<std::string> answer = prompts.Input("Please enter label file name.");
            if (!answer || answer->empty()) return nullptr;
            name = *answer;
            const std::optional<fs::path> path = ExportPath(session, name);
            std::error_code ignored;
            if (path && fs::exists(*path, ignored)) {
                emptyFirst = prompts.Ask(name + " already exists.  Do you want to overwrite it? (choosing No "
                                                "appends labels to the end of the file)",
                                         platform::Buttons::YesNo) == platform::Answer::Yes;
            }
        }
        const std::optional<fs::path> path = ExportPath(session, name);
        File file(path ? std::fopen(path->c_str(), emptyFirst ? "wb" : "ab") : nullptr);
        if (file) return file;
        const std::string failed = name;
        name.clear();
        if (prompts.Ask("Cannot open " + failed + ".  Try again?", platform::Buttons::YesNo) !=
            platform::Answer::Yes) {
            return nullptr;
        }
    }
}

// Writes and closes; a failure is logged, the caller goes on as the user
// sees nothing else to do.
bool writeAndClose(Session& session, File file, const std::string& bytes, const std::string& name)
{
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed) WriteLog(session, "Could not write " + name);
    return written && closed;
}

void finishExport(Session& session, int& count, const std::string& name)
{
    ++count;
    session.main.view->SetPrintedCaption("Labels out: " + platform::GeneralNumberText(count) + "\r\n" + name);
    session.services.prompts.Beep();
}

}  // namespace

std::optional<fs::path> ExportPath(const Session& session, std::string_view name)
{
    const platform::DriveMap& drives = session.services.drives;
    const bool drivePath = (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') ||
                           (!name.empty() && name[0] == '\\');
    if (drivePath) {
        const platform::DriveMap::Resolution resolved = drives.Resolve(name);
        if (resolved.status == platform::DriveMap::Status::Ok ||
            resolved.status == platform::DriveMap::Status::NotFound) {
            return resolved.path;
        }
        return std::nullopt;
    }
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    const fs::path path{std::string(name)};
    if (path.is_absolute()) return path;
    return drives.WorkDir() / path;
}

void MenuPrintToFile_Click(Session& session)
{
    PrintingState& state = session.printing;
    File file = openExportFile(session, state.LabelOutputFile);
    if (!file) return;
    if (!LabelHasRecord(session)) {
        session.services.prompts.Message(kLookUpFirst);
        return;
    }
    std::string bytes;
    for (std::size_t line = 1; line <= 6; ++line) bytes.append(session.lookup.LabelLines[line]).append("\r\n");
    writeAndClose(session, std::move(file), bytes, state.LabelOutputFile);
    finishExport(session, state.LabelsOut, state.LabelOutputFile);
}

void MenuPrintToTabDelimitedFile_Click(Session& session)
{
    PrintingState& state = session.printing;
    File file = openExportFile(session, state.TabOutputFile);
    if (!file) return;
    const Fields& fields = session.lookup.fields;
    if (fields[FieldCallsign].empty()) {
        session.services.prompts.Message(kLookUpFirst);
        return;
    }
    std::string bytes;
    for (int tag = FieldCallsign; tag <= kLastTabField; ++tag) bytes.append(fields[tag]).append("\t");
    bytes.append("\r\n");
    writeAndClose(session, std::move(file), bytes, state.TabOutputFile);
    finishExport(session, state.TabLabelsOut, state.TabOutputFile);
}

}  // namespace wexonda
