// Whole files as bytes: the opening of a regular file that nothing at its
// name can stall, a bounded read of a regular file in one piece, an atomic
// rewrite through a temporary file beside the target, and an append that
// lands whole or not at all.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How OpenRegularFile ended.
enum class RegularFileOpen {
    Opened,      // a regular file: fd and status are set
    CannotOpen,  // the open failed; errno says why
    NoStatus,    // it opened, but its status could not be read (or set); errno says why
    NotRegular,  // a folder, a device, a FIFO, a socket: status says which
};

// Whether an open that a signal interrupts is tried again.
enum class OnInterrupt { Fail, Retry };

struct RegularFile {
    RegularFileOpen outcome = RegularFileOpen::CannotOpen;
    int fd = -1;            // the open file, the caller's to close; -1 unless Opened
    struct stat status {};  // set when Opened or NotRegular
};

// Opens file with flags and mode as ::open takes them, and keeps it only
// when it is a regular file. The open itself adds O_NONBLOCK, so that a FIFO
// without a peer or a device put at the name cannot hold the program, and
// O_CLOEXEC. Once the file is known to be regular, O_NONBLOCK is cleared
// again (unless flags ask for it): the descriptor then reads and writes as a
// plain open's would. Creation flags act as they do in ::open, before the
// refusal: O_TRUNC empties a regular file and is ignored by a FIFO or a
// device, O_NOFOLLOW refuses a link at the name (CannotOpen, ELOOP).
RegularFile OpenRegularFile(const char* file, int flags, mode_t mode = 0, OnInterrupt interrupt = OnInterrupt::Fail);

// A file larger than this is not read whole (the default bound).
inline constexpr std::size_t kMaxWholeFileBytes = std::size_t{256} << 20;

enum class FileReadError {
    Missing,     // no such file (or a folder on its path is none)
    CannotOpen,  // there, but open refused (permissions, a loop of links, ...)
    NotRegular,  // a folder, a device, a pipe, ...
    CannotRead,  // a read failed part-way
    TooLarge,    // more than the bound, at the start or while it grew
};

class FileRead;

// The whole content of a regular file, as bytes with no line-end translation.
// Bytes the file gains while being read are taken too, up to maxBytes.
FileRead ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes = kMaxWholeFileBytes);

// The outcome of ReadWholeFile. The bytes live in a buffer that is not
// cleared before the read: a large file is written to memory once.
class FileRead {
public:
    explicit operator bool() const { return !error.has_value(); }
    // The whole content, empty on an error; valid while this object lives.
    std::string_view Bytes() const { return {data_.get(), size_}; }

    std::optional<FileReadError> error;  // nullopt when the file was read

private:
    friend FileRead ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes);
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};

// Writes all of bytes to the open file fd, through short and interrupted
// writes; false on an error.
bool WriteAll(int fd, std::string_view bytes);

// How AppendWhole ended.
enum class AppendOutcome {
    Appended,       // all of the bytes are in the file and flushed to the disk
    CutBack,        // they could not be written; the file is back at its old size
    PartMayRemain,  // they could not be written, nor the file cut back: it may end in a part of them
};

// Writes all of bytes at the end of fd, a file open for appending whose size
// was oldSize before, and flushes them to the disk. When a write or the flush
// fails (a full disk, a size limit) the file is cut back to oldSize, so that
// it keeps no part of them: a reader never finds half a record or half a
// label at its end. errno is that of the failed step.
AppendOutcome AppendWhole(int fd, std::string_view bytes, std::int64_t oldSize);

// The step of a rewrite that failed, with errno at that point (0 where no
// system call set it).
struct FileWriteFailure {
    enum class Step { Create, Permissions, Write, Flush, Close, Prepare, Rename };
    Step step = Step::Create;
    int error = 0;
    std::filesystem::path temporary;
    std::filesystem::path target;
};

// One line on a failed rewrite for a log or a message: the step, the file
// names (without their folder) and the system's reason, e.g. "cannot write
// notes.new.x8Kq2Z: No space left on device".
std::string DescribeWriteFailure(const FileWriteFailure& failure);

// Called with the complete temporary file before it replaces the target;
// false abandons the rewrite.
using BeforeReplace = std::function<bool(const std::filesystem::path& temporary)>;

// Replaces target with bytes through a temporary file of its own beside the
// target: tempName (a plain file name) followed by "." and six random
// letters or digits, created afresh (never an existing name, never through a
// link), given the old target's permissions (0644 less the umask when there
// is none), written, flushed to the disk, and renamed over the target; the
// folder is flushed after, so the rename itself is on the disk. Programs
// rewriting one file at the same time each write their own temporary file:
// the last rename wins and a reader only ever sees one whole file. Whatever
// lies at tempName itself is neither used nor touched. On any error the
// target stays as it was, the temporary file is removed, *failure says why
// and the result is false.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string_view tempName,
                         FileWriteFailure* failure = nullptr, const BeforeReplace& beforeReplace = {});

// Removes from folder the regular files whose names isLeftover accepts and
// that were last modified before cutoff (a writer still running is younger).
// A link of such a name is neither followed nor removed, and no other entry
// is touched. The names removed, in no particular order.
std::vector<std::string> RemoveStaleFiles(const std::filesystem::path& folder,
                                          const std::function<bool(std::string_view name)>& isLeftover,
                                          std::time_t cutoff);

// RemoveStaleFiles for the temporary files that rewrites killed before their
// rename left behind: names that are exactly one of tempNames followed by "."
// and six characters that WriteFileAtomically draws from.
std::vector<std::string> RemoveStaleTemporaries(const std::filesystem::path& folder,
                                                const std::vector<std::string_view>& tempNames, std::time_t cutoff);

}  // namespace platform
