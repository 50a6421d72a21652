// Label export to a label text file and to a tab-delimited file.
#include "wexonda/windows/label_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include "platform/drive_map.h"
#include "platform/file_io.h"
#include "platform/number_text.h"
#include "wexonda/base/log.h"
#include "wexonda/state/session.h"
#include "wexonda/windows/label_printing.h"

namespace wexonda {

namespace {

namespace fs = std::filesystem;

constexpr int kLastTabField = 205;

// An open export file, closed when it goes.
class File {
public:
    File() = default;
    explicit File(int fd) : fd_(fd) {}
    File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    File& operator=(File&&) = delete;
    ~File()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    explicit operator bool() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    // Closes the file; false when the close reports an error.
    bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_ = -1;
};

// Opens an export target for writing, only when it is a regular file. The
// open never waits: a FIFO without a reader would block the program for
// good, and a device or a FIFO is no file to keep labels in.
File openRegularFile(const fs::path& path, bool emptyFirst)
{
    const int flags = O_WRONLY | O_CREAT | O_NOCTTY | (emptyFirst ? O_TRUNC : O_APPEND);
    return File(platform::OpenRegularFile(path.c_str(), flags, 0666).fd);
}

// Shared by both exports: the file named (asked for when the name is empty,
// with the overwrite question for an existing file) and opened; a failed
// open forgets the name and offers to try again with a new one. Empty when
// the user gave no name or gave up.
File openExportFile(Session& session, std::string& name)
{
    platform::Prompts& prompts = session.services.prompts;
    for (;;) {
        bool emptyFirst = false;
        if (name.empty()) {
            const std::optional<std::string> answer = prompts.Input("Please enter label file name.");
            if (!answer || answer->empty()) return {};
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
        File file = path ? openRegularFile(*path, emptyFirst) : File();
        if (file) return file;
        const std::string failed = name;
        name.clear();
        if (prompts.Ask("Cannot open " + failed + ".  Try again?", platform::Buttons::YesNo) !=
            platform::Answer::Yes) {
            return {};
        }
    }
}

// Appends the bytes whole or not at all (a failed write is cut off again,
// so no half label stays at the file's end) and closes the file. A failure
// is told, as the log may lie on the same full disk; the name stays, so the
// next export tries the same file again.
bool writeAndClose(Session& session, File file, const std::string& bytes, const std::string& name)
{
    struct stat info {};
    bool written = ::fstat(file.Fd(), &info) == 0;
    int error = errno;
    if (written) {
        const platform::AppendOutcome appended =
            platform::AppendWhole(file.Fd(), bytes, static_cast<std::int64_t>(info.st_size));
        error = errno;
        written = appended == platform::AppendOutcome::Appended;
    }
    if (!file.Close() && written) {
        error = errno;
        written = false;
    }
    if (!written) {
        WriteLog(session, "Could not write " + name + ": " + std::generic_category().message(error));
        session.services.prompts.Message("Could not write " + name + ".");
    }
    return written;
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
    if (!writeAndClose(session, std::move(file), bytes, state.LabelOutputFile)) return;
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
    if (!writeAndClose(session, std::move(file), bytes, state.TabOutputFile)) return;
    finishExport(session, state.TabLabelsOut, state.TabOutputFile);
}

}  // namespace wexonda
