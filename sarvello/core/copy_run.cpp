// The copy run. Files are copied through one large buffer and the event
// loop gets its turn every few milliseconds, while the progress bar still
// moves by the pieces the window has always shown: 1 byte for a file of up
// to 100 bytes, else a hundredth of it.
#include "sarvello/core/copy_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/file_time.h"
#include "platform/number_text.h"
#include "sarvello/core/form_logic.h"

namespace sarvello {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
using Status = platform::DriveMap::Status;

// The buffer of a plain copy, and the most one in-kernel copy call moves:
// either takes a few milliseconds, the event loop's slice.
constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
constexpr std::int64_t kKernelChunk = std::int64_t{8} << 20;

// A file of the run's, kept in its slot of the state so that the program's
// end can close it; closed here unless that happened first.
class SlotFile {
public:
    SlotFile(int& slot, int fd) : slot_(slot) { slot_ = fd; }
    ~SlotFile()
    {
        if (slot_ >= 0) ::close(slot_);
        slot_ = -1;
    }
    SlotFile(const SlotFile&) = delete;
    SlotFile& operator=(const SlotFile&) = delete;

    int Fd() const { return slot_; }
    bool Close()
    {
        const int fd = slot_;
        slot_ = -1;
        return fd >= 0 && ::close(fd) == 0;
    }

private:
    int& slot_;
};

void yieldNow(Sarvello& state)
{
    state.view->Yield();
    state.lastYield = Clock::now();
}

// False when a Stop arrived meanwhile.
bool yieldSliced(Sarvello& state)
{
    if (Clock::now() - state.lastYield >= state.yieldInterval) yieldNow(state);
    return !state.stopRequested;
}

// The names of a folder's entries, for choosing the entry a copy writes to.
class FolderEntries {
public:
    explicit FolderEntries(const fs::path& folder)
    {
        DIR* listing = ::opendir(folder.c_str());
        if (listing == nullptr) return;
        while (const struct dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            names_.insert(name);
            auto [place, added] = folded_.emplace(platform::UpperCaseAscii(name), name);
            if (!added && name < place->second) place->second = name;
        }
        ::closedir(listing);
    }

    // The existing entry that is name in any letter case (name itself
    // first, else the first in byte order), else name.
    std::string TargetName(const std::string& name) const
    {
        if (names_.count(name) != 0) return name;
        const auto found = folded_.find(platform::UpperCaseAscii(name));
        return found == folded_.end() ? name : found->second;
    }

private:
    std::set<std::string> names_;
    std::map<std::string, std::string> folded_;
};

// drive & folder on the destination, made when missing (failures ignored);
// a missing folder takes the letter case of the CD's folder at the same
// place. Nothing when the drive is not there.
std::optional<fs::path> makeDestinationFolder(Sarvello& state, std::string_view drive, std::string_view folder)
{
    const platform::DriveMap::Resolution target = state.drives.Resolve(std::string(drive) + std::string(folder));
    if (target.status == Status::Ok) return target.path;
    if (target.status != Status::NotFound) return std::nullopt;

    std::error_code error;
    fs::path existing = target.path;
    std::vector<fs::path> missing;
    while (existing.has_relative_path() && !fs::exists(existing, error)) {
        missing.push_back(existing.filename());
        existing = existing.parent_path();
    }
    const platform::DriveMap::Resolution source = state.drives.Resolve(state.CopySource + std::string(folder));
    if (source.status == Status::Ok) {
        fs::path on = source.path;
        for (fs::path& name : missing) {
            if (!on.has_relative_path()) break;
            name = on.filename();
            on = on.parent_path();
        }
    }
    fs::path made = existing;
    for (auto name = missing.rbegin(); name != missing.rend(); ++name) made /= *name;
    fs::create_directories(made, error);
    return made;
}

struct Pieces {
    std::int64_t piece = 0;
    std::int64_t count = 0;  // pieces before the remainder
};

// The loop reads a piece, then goes on while another whole piece fits
// before the end, so it always reads at least one.
Pieces piecesOf(std::int64_t size)
{
    if (size <= 0) return {};
    const std::int64_t piece = size <= 100 ? 1 : size / 100;
    const std::int64_t whole = (size + piece - 1) / piece;
    return {piece, std::max<std::int64_t>(1, whole - 1)};
}

// One file from source to target with the source's times; false when it
// could not be copied or a Stop arrived. The target is emptied only once it
// is known to be another file than the source, and only when it holds bytes:
// some file systems take a truncated file that is then written for a file
// being replaced and write all of it to disk when it is closed, which would
// make every new copy pay for a flush the write-back does later anyway.
bool copyOne(Sarvello& state, const fs::path& source, const fs::path& target, bool showProgress)
{
    if (!yieldSliced(state)) return false;

    const platform::RegularFile reading =
        platform::OpenRegularFile(source.c_str(), O_RDONLY, 0, platform::OnInterrupt::Retry);
    SlotFile in(state.sourceFd, reading.fd);
    if (in.Fd() < 0) return false;
    const struct stat& from = reading.status;
    const FileTimes times{from.st_atim, from.st_mtim};
    const std::int64_t size = from.st_size;

    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        if (existing.st_dev == from.st_dev && existing.st_ino == from.st_ino) return false;
        if (S_ISREG(existing.st_mode) && (existing.st_mode & S_IWUSR) == 0) {
            ::chmod(target.c_str(), (existing.st_mode & 07777) | S_IWUSR);
        }
    }

    const platform::RegularFile writing =
        platform::OpenRegularFile(target.c_str(), O_WRONLY | O_CREAT, 0644, platform::OnInterrupt::Retry);
    SlotFile out(state.targetFd, writing.fd);
    if (out.Fd() < 0) return false;
    const struct stat& to = writing.status;
    if (to.st_dev == from.st_dev && to.st_ino == from.st_ino) return false;
    if (to.st_size > 0 && ::ftruncate(out.Fd(), 0) != 0) return false;

    const Pieces pieces = piecesOf(size);
    std::int64_t nextPiece = 1;
    std::int64_t copied = 0;
    bool inKernel = true;
    while (copied < size) {
        ssize_t got = -1;
        if (inKernel) {
            const auto want = static_cast<std::size_t>(std::min<std::int64_t>(kKernelChunk, size - copied));
            do {
                got = ::copy_file_range(in.Fd(), nullptr, out.Fd(), nullptr, want, 0);
            } while (got < 0 && errno == EINTR);
            // Refused before the first byte (another file system, one that
            // cannot do it): the plain way below copies the whole file.
            if (got < 0 && copied == 0 &&
                (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EPERM)) {
                inKernel = false;
            }
        }
        if (!inKernel) {
            if (state.buffer.size() < kBufferBytes) state.buffer.resize(kBufferBytes);
            const auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(state.buffer.size()), size - copied));
            do {
                got = ::read(in.Fd(), state.buffer.data(), want);
            } while (got < 0 && errno == EINTR);
            if (got > 0 &&
                !platform::WriteAll(out.Fd(), std::string_view(state.buffer.data(), static_cast<std::size_t>(got))))
                return false;
        }
        // A file that shrank under the copy ends early: it fails too.
        if (got <= 0) return false;
        copied += got;
        if (showProgress) {
            for (; nextPiece <= pieces.count && nextPiece * pieces.piece <= copied; ++nextPiece) {
                DrawBar(state, size, nextPiece * pieces.piece);
            }
        }
        if (!yieldSliced(state)) return false;
    }
    if (showProgress && size > 0) DrawBar(state, size, size);

    if (!out.Close()) return false;
    in.Close();
    SetFileTimes(state, &times, target.string());
    return true;
}

struct ListedFile {
    std::string name;
    std::int64_t size = 0;
};

// The regular files directly inside folder, by name; links, pipes, devices,
// folders and names beginning with "." (hidden) or holding "\" (which would
// split the drive path) are left out. Nothing when it cannot be listed.
std::optional<std::vector<ListedFile>> listFiles(const fs::path& folder)
{
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return std::nullopt;
    const int fd = ::dirfd(listing);
    std::vector<ListedFile> files;
    errno = 0;
    bool failed = false;
    for (;;) {
        errno = 0;
        const struct dirent* entry = ::readdir(listing);
        if (entry == nullptr) {
            failed = errno != 0;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name.empty() || name.front() == '.' || name.find('\\') != std::string_view::npos) continue;
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
        struct stat info {};
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            failed = true;
            break;
        }
        if (!S_ISREG(info.st_mode)) continue;
        files.push_back({std::string(name), info.st_size});
    }
    ::closedir(listing);
    if (failed) return std::nullopt;
    std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) { return a.name < b.name; });
    return files;
}

int dateNumber(const Sarvello& state, const std::string& path)
{
    const platform::DriveMap::Resolution file = state.drives.Resolve(path);
    if (file.status != Status::Ok) return 0;
    const std::optional<std::tm> local = platform::LocalModificationTime(file.path);
    if (!local) return 0;
    return (local->tm_year + 1900) * 10000 + (local->tm_mon + 1) * 100 + local->tm_mday;
}

constexpr std::string_view kSubfolders = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The fixed list in its order; false at the first failed file or folder.
bool copyEverything(Sarvello& state, const std::string& drive)
{
    for (std::string_view name : kProgramTexts) {
        if (!CopyFile(state, "\\wexonda\\", name, "\\wexonda\\", drive, true)) return false;
    }
    if (state.view->CopyDatabaseTicked()) {
        for (std::string_view name : kDatabaseFiles) {
            if (!CopyFile(state, "\\ham0\\", name, "\\ham0\\", drive, true)) return false;
        }
    }
    makeDestinationFolder(state, drive, "\\ham0");
    makeDestinationFolder(state, drive, "\\ham0\\bios");
    for (char c : kSubfolders) {
        const std::string folder = "\\ham0\\bios\\" + std::string(1, c) + "\\";
        if (!CopyFolder(state, folder, folder, drive)) return false;
    }
    if (state.view->CopyPhotosTicked()) {
        makeDestinationFolder(state, drive, "\\ham0");
        makeDestinationFolder(state, drive, "\\ham0\\photos");
        if (!CopyFile(state, "\\ham0\\photos\\", "photos.txt", "\\ham0\\photos\\", drive, true)) return false;
        for (char c : kSubfolders) {
            const std::string folder = "\\ham0\\photos\\" + std::string(1, c) + "\\";
            if (!CopyFolder(state, folder, folder, drive)) return false;
        }
    }
    if (state.view->CopyFlagsTicked() && !CopyFolder(state, "\\ham0\\flags\\", "\\ham0\\flags\\", drive)) return false;
    if (state.view->CopyMapsTicked() && !CopyFolder(state, "\\ham0\\maps\\", "\\ham0\\maps\\", drive)) return false;
    return true;
}

// Marks the run as over however it ends (the program's end included).
class RunningMark {
public:
    explicit RunningMark(Sarvello& state) : state_(state)
    {
        state_.running = true;
        state_.stopRequested = false;
    }
    ~RunningMark() { state_.running = false; }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    Sarvello& state_;
};

}  // namespace

std::vector<std::int64_t> PiecePlan(std::int64_t size)
{
    std::vector<std::int64_t> plan;
    const Pieces pieces = piecesOf(size);
    for (std::int64_t k = 1; k <= pieces.count; ++k) plan.push_back(k * pieces.piece);
    if (size > 0) plan.push_back(size);
    return plan;
}

void DrawBar(Sarvello& state, std::int64_t total, std::int64_t done) { state.view->ShowBar(total, done); }

void SetFileTimes(Sarvello& state, const FileTimes* source, const std::string& target)
{
    if (source == nullptr) {
        state.prompts.Message(kCannotGetSourceTime);
        return;
    }
    const struct timespec times[2] = {source->access, source->write};
    if (::utimensat(AT_FDCWD, target.c_str(), times, 0) != 0) state.prompts.Message(kCannotSetTargetTime);
}

bool CopyFile(Sarvello& state, std::string_view srcFolder, std::string_view name, std::string_view dstFolder,
              std::string_view drive, bool showProgress)
{
    if (showProgress) {
        state.view->ClearBar();
        state.view->SetStatus("Copying " + std::string(name) + "...");
    }
    bool copied = false;
    const platform::DriveMap::Resolution source =
        state.drives.Resolve(state.CopySource + std::string(srcFolder) + std::string(name));
    if (source.status == Status::Ok) {
        const std::optional<fs::path> folder = makeDestinationFolder(state, drive, dstFolder);
        if (folder) {
            const std::string targetName = FolderEntries(*folder).TargetName(source.path.filename().string());
            copied = copyOne(state, source.path, *folder / targetName, showProgress);
        }
    }
    if (showProgress) state.view->SetStatus("");
    return copied;
}

bool CopyFolder(Sarvello& state, std::string_view srcFolder, std::string_view dstFolder, std::string_view drive)
{
    makeDestinationFolder(state, drive, "\\ham0");
    const std::optional<fs::path> target = makeDestinationFolder(state, drive, dstFolder);

    state.FolderTotal = 0;
    state.view->ClearBar();
    const platform::DriveMap::Resolution source = state.drives.Resolve(state.CopySource + std::string(srcFolder));
    std::vector<ListedFile> files;
    if (source.status == Status::Ok) {
        std::optional<std::vector<ListedFile>> listed = listFiles(source.path);
        if (!listed) return false;
        files = std::move(*listed);
    } else if (source.status != Status::NotFound) {
        return false;
    }
    for (const ListedFile& file : files) state.FolderTotal += file.size;

    const FolderEntries existing(target.value_or(fs::path()));
    std::int64_t done = 0;
    for (const ListedFile& file : files) {
        done += file.size;
        state.view->SetStatus("Copying " + state.CopySource + std::string(srcFolder) + file.name);
        if (target) copyOne(state, source.path / file.name, *target / existing.TargetName(file.name), false);
        DrawBar(state, state.FolderTotal, done);
        if (state.stopRequested) return false;
    }
    state.view->SetStatus("");
    return !state.stopRequested;
}

void RunCopy(Sarvello& state)
{
    SarvelloView& view = *state.view;
    if (state.running) {
        // A second press while the stop is under way changes nothing more.
        if (state.stopRequested) return;
        state.prompts.Message(kStopped, platform::kProgramTitle, platform::Icon::Exclamation);
        view.SetCopyCaption("Copy Files");
        state.stopRequested = true;
        return;
    }

    const std::string drive = DestinationDrive(view.DestinationText());
    if (drive.front() < 'A' || drive.front() > 'Z') {
        state.prompts.Message(kNotALetter, platform::kProgramTitle, platform::Icon::Exclamation);
        view.SetDestinationText("C:");
        return;
    }
    const double free = CalculateDiskSpace(state);
    if (free == -1) {
        state.prompts.Message(kInvalidDrive);
        view.SetDestinationText("C:");
        return;
    }
    std::int64_t needed = 0;
    if (view.CopyDatabaseTicked()) needed += kDatabaseEstimate;
    if (view.CopyFlagsTicked()) needed += kFlagsEstimate;
    if (view.CopyMapsTicked()) needed += kMapsEstimate;
    if (view.CopyPhotosTicked()) needed += kPhotosEstimate;
    if (static_cast<double>(needed) > free) {
        constexpr std::string_view kPattern = "###,###,###,###,###";
        state.prompts.Message("You don't have enough space to copy the Wexonda files to your hard drive.  You need " +
                              platform::FormatNumber(static_cast<double>(needed), kPattern) +
                              " bytes, but you only have " + platform::FormatNumber(free, kPattern) +
                              " bytes free on " + drive +
                              "   Free up some drive space or uncheck one or more options.");
        return;
    }

    bool copied = false;
    {
        RunningMark mark(state);
        view.SetCopyCaption(kCaptionStop);
        state.lastYield = Clock::now();
        copied = copyEverything(state, drive);
        CloseAllFiles(state);
        view.SetCopyCaption(kCaptionCopyDatabase);
        view.ClearBar();
        if (!copied && !state.stopRequested) {
            state.prompts.Message(kCopyFailed, kCopyFailedTitle, platform::Icon::Critical);
        }
    }
    if (!copied) return;

    const bool automatic = IsAuto(state);
    if (!automatic) {
        state.prompts.Message(view.CopyDatabaseTicked() ? kCompleteWithDatabase : kCompleteWithoutDatabase);
    }
    // The installed program is older than the CD's: the user should update.
    const int onCd = dateNumber(state, state.CopySource + "\\wexonda\\setup\\wexonda.exe");
    const int onDisk = dateNumber(state, drive + "\\wexonda\\wexonda.exe");
    if (!automatic && onCd > onDisk) state.prompts.Message(kInstallLatest, platform::kProgramTitle, platform::Icon::Critical);
    state.exitHook.EndProgram(0);
}

}  // namespace sarvello
