// Tests of the opening of a regular file that nothing at the name can stall,
// of the whole-file read (bytes as stored, its errors and its bound), of
// the atomic rewrite (permissions, its own temporary file, every failure
// leaving the target as it was, two writers at once, the removal of stale
// temporary files) and of the append that lands whole or not at all.
#include "platform/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileReadError;
using platform::FileWriteFailure;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Gives the permission bits, including setuid, setgid and sticky, of what the path names after
// following links. A failed stat records a test failure and, since the struct starts zeroed,
// returns 0.
mode_t ModeOf(const fs::path& file)
{
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 07777;
}

// Every case ends at once: a FIFO without a peer, in either direction, or a
// device never holds the open. What opens is a regular file whose
// descriptor reads and writes as a plain open's, with the caller's flags.
TEST(OpenRegularFile, OpensOnlyARegularFileAndNeverWaits)
{
    using platform::RegularFileOpen;
    // Fixtures for every outcome: a regular file, a FIFO that never gets a peer, a folder, and a
    // link to the regular file.
    TempDir dir;
    WriteFile(dir.Path() / "file", "bytes");
    ASSERT_EQ(::mkfifo((dir.Path() / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir.Path() / "folder");
    fs::create_symlink(dir.Path() / "file", dir.Path() / "link");

    struct Case {
        const char* name;
        fs::path file;
        int flags;
        RegularFileOpen outcome;
        // Only checked when the outcome is CannotOpen; the other outcomes may leave errno as they
        // like.
        int error;  // errno when the open fails
    };
    // A write-only FIFO open with no reader fails at once with ENXIO under nonblocking POSIX
    // rules, so that expectation shows the open did not wait. A folder opened for writing gives
    // EISDIR, and O_NOFOLLOW on a link gives ELOOP.
    const std::vector<Case> cases = {
        {"regular file, read", dir.Path() / "file", O_RDONLY, RegularFileOpen::Opened, 0},
        {"regular file, append", dir.Path() / "file", O_WRONLY | O_APPEND, RegularFileOpen::Opened, 0},
        {"created", dir.Path() / "new", O_WRONLY | O_CREAT, RegularFileOpen::Opened, 0},
        {"missing", dir.Path() / "none", O_RDONLY, RegularFileOpen::CannotOpen, ENOENT},
        {"FIFO without a writer, read", dir.Path() / "fifo", O_RDONLY, RegularFileOpen::NotRegular, 0},
        {"FIFO without a reader, write", dir.Path() / "fifo", O_WRONLY | O_CREAT | O_TRUNC, RegularFileOpen::CannotOpen,
         ENXIO},
        {"folder, read", dir.Path() / "folder", O_RDONLY, RegularFileOpen::NotRegular, 0},
        {"folder, write", dir.Path() / "folder", O_WRONLY | O_CREAT, RegularFileOpen::CannotOpen, EISDIR},
        {"device", "/dev/null", O_WRONLY | O_APPEND | O_NOCTTY, RegularFileOpen::NotRegular, 0},
        {"link, followed", dir.Path() / "link", O_RDONLY, RegularFileOpen::Opened, 0},
        {"link, O_NOFOLLOW", dir.Path() / "link", O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW,
         RegularFileOpen::CannotOpen, ELOOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so a value left by an earlier case cannot pass as this open's error.
        errno = 0;
        const platform::RegularFile opened = platform::OpenRegularFile(c.file.c_str(), c.flags, 0600);
        // Taken straight after the call, before any EXPECT can touch errno.
        const int error = errno;
        EXPECT_EQ(opened.outcome, c.outcome);
        if (c.outcome == RegularFileOpen::CannotOpen) {
            EXPECT_EQ(error, c.error) << std::strerror(error);
        }
        // A failed or refused open must hand back -1, so there is no descriptor to check or close.
        if (c.outcome != RegularFileOpen::Opened) {
            EXPECT_EQ(opened.fd, -1);
            continue;
        }
        ASSERT_GE(opened.fd, 0);
        EXPECT_TRUE(S_ISREG(opened.status.st_mode));
        // The descriptor must be blocking again, with the caller's access mode and append flag.
        // Close-on-exec must be set even though no case asks for O_CLOEXEC.
        const int status = ::fcntl(opened.fd, F_GETFL);
        EXPECT_EQ(status & O_NONBLOCK, 0);
        EXPECT_EQ(status & O_ACCMODE, c.flags & O_ACCMODE);
        EXPECT_EQ(status & O_APPEND, c.flags & O_APPEND);
        EXPECT_NE(::fcntl(opened.fd, F_GETFD) & FD_CLOEXEC, 0);
        ::close(opened.fd);
    }
    // The read and the append-only open wrote nothing, so the file keeps its bytes.
    EXPECT_EQ(ReadFile(dir.Path() / "file"), "bytes");
    // umask has no read-only form, so it is set and at once put back to learn it. The created file
    // asked for 0600, so with mask 022 it is 0600 and with 077 it is 0600 too.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(dir.Path() / "new"), mode_t{0600} & ~mask);
}

TEST(ReadWholeFile, GivesTheBytesAsStoredOrSaysWhyNot)
{
    TempDir dir;
    // CR LF, an embedded NUL and high bytes. Taking sizeof raw - 1 drops only the literal's final
    // NUL, while building from the bare pointer would stop at the embedded one.
    const char raw[] = "line\r\nnul \0 high \xFF\xB5 lone\n";
    const std::string binary(raw, sizeof raw - 1);
    WriteFile(dir.Path() / "binary", binary);
    WriteFile(dir.Path() / "empty", "");
    WriteFile(dir.Path() / "ten", "0123456789");
    fs::create_directory(dir.Path() / "folder");
    ASSERT_EQ(::mkfifo((dir.Path() / "fifo").c_str(), 0600), 0);

    struct Case {
        const char* name;
        fs::path file;
        // The bound is inclusive: the ten-byte file reads with 10 and is TooLarge with 9.
        std::size_t maxBytes;
        std::optional<FileReadError> error;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"binary, no line-end change", dir.Path() / "binary", platform::kMaxWholeFileBytes, std::nullopt, binary},
        {"empty", dir.Path() / "empty", platform::kMaxWholeFileBytes, std::nullopt, ""},
        {"exactly the bound", dir.Path() / "ten", 10, std::nullopt, "0123456789"},
        {"one byte over the bound", dir.Path() / "ten", 9, FileReadError::TooLarge, ""},
        {"missing", dir.Path() / "none", platform::kMaxWholeFileBytes, FileReadError::Missing, ""},
        {"a file as a folder on the path", dir.Path() / "ten" / "x", platform::kMaxWholeFileBytes,
         FileReadError::Missing, ""},
        {"a folder", dir.Path() / "folder", platform::kMaxWholeFileBytes, FileReadError::NotRegular, ""},
        {"a device", "/dev/null", platform::kMaxWholeFileBytes, FileReadError::NotRegular, ""},
        {"a FIFO without a writer", dir.Path() / "fifo", platform::kMaxWholeFileBytes, FileReadError::NotRegular, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FileRead read = platform::ReadWholeFile(c.file, c.maxBytes);
        EXPECT_EQ(read.error, c.error);
        // The read converts to true exactly when there is no error, and on any error Bytes() is
        // empty.
        EXPECT_EQ(static_cast<bool>(read), !c.error.has_value());
        EXPECT_EQ(read.Bytes(), c.bytes);
    }

    // Root reads anything; the refusal is only seen by other users.
    if (::geteuid() != 0) {
        // Mode 0 takes away all read permission; root is skipped above because it reads
        // regardless.
        ASSERT_EQ(::chmod((dir.Path() / "ten").c_str(), 0), 0);
        EXPECT_EQ(platform::ReadWholeFile(dir.Path() / "ten").error, FileReadError::CannotOpen);
    }
}

TEST(WriteFileAtomically, ReplacesTheTargetKeepingItsPermissions)
{
    TempDir dir;
    const fs::path target = dir.Path() / "notes.txt";
    WriteFile(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    // The length is passed so the NUL and the byte after it are written too.
    const std::string bytes("new\r\n\0\xFF", 7);
    // The third argument is the temporary file's name beside the target; after success nothing is
    // left at that name.
    ASSERT_TRUE(platform::WriteFileAtomically(target, bytes, "notes.new"));
    EXPECT_EQ(ReadFile(target), bytes);
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_FALSE(fs::exists(dir.Path() / "notes.new"));

    // No old file: a new one is made.
    const fs::path fresh = dir.Path() / "fresh.cfg";
    ASSERT_TRUE(platform::WriteFileAtomically(fresh, "", "fresh.cfg.new"));
    EXPECT_TRUE(fs::is_regular_file(fresh));
    EXPECT_EQ(ReadFile(fresh), "");
    // For a file that did not exist, the mode is 0644 less the umask. With 022 that is 0644, with
    // 077 it is 0600.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(ModeOf(fresh), 0644u & ~mask);
}

TEST(WriteFileAtomically, EveryFailureLeavesTheTargetAsItWasAndSaysWhy)
{
    struct Case {
        const char* name;
        const char* tempName;
        FileWriteFailure::Step step;
        bool refuseInHook;
        bool targetIsFolder;
        bool folderMissing;
        const char* reason;  // the system's words in the description ("" for none)
    };
    using Step = FileWriteFailure::Step;
    // A temporary name that leaves the folder or equals the target is refused with EINVAL before
    // anything is made. A missing folder fails with ENOENT at Create. A refusing hook fails at
    // Prepare with no system reason. A non-empty folder at the target makes the rename fail with
    // EISDIR.
    const std::vector<Case> cases = {
        {"a name outside the folder", "../x.new", Step::Create, false, false, false, "Invalid argument"},
        {"the target's own name", "x.dat", Step::Create, false, false, false, "Invalid argument"},
        {"the folder is missing", "x.new", Step::Create, false, false, true, "No such file or directory"},
        {"the hook refuses", "x.new", Step::Prepare, true, false, false, ""},
        {"the rename fails", "x.new", Step::Rename, false, true, false, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // For the missing-folder case the target sits in a folder that is never made.
        const fs::path folder = c.folderMissing ? dir.Path() / "gone" : dir.Path();
        const fs::path target = folder / "x.dat";
        if (c.targetIsFolder) {
            // The folder has an entry inside, so the rename cannot replace it.
            fs::create_directories(target / "inside");
        } else if (!c.folderMissing) {
            WriteFile(target, "old");
        }

        std::string seenByHook;
        FileWriteFailure failure;
        // The hook gets the temporary's path once the bytes are in it and before the rename.
        // Returning false stops the save.
        bool ok = platform::WriteFileAtomically(target, "new bytes", c.tempName, &failure,
                                                [&](const fs::path& temporary) {
                                                    seenByHook = ReadFile(temporary);
                                                    return !c.refuseInHook;
                                                });
        EXPECT_FALSE(ok);
        EXPECT_EQ(failure.step, c.step);
        if (c.targetIsFolder) {
            EXPECT_TRUE(fs::is_directory(target / "inside"));
        } else if (!c.folderMissing) {
            EXPECT_EQ(ReadFile(target), "old");
        }
        // Only failures after the temporary exists have run the hook; Create failures leave
        // seenByHook empty.
        if (c.step != Step::Create) {
            EXPECT_EQ(seenByHook, "new bytes");
        }

        // The log line names the step and gives the system's reason.
        const std::string said = platform::DescribeWriteFailure(failure);
        // An empty reason matches at position 0, so the hook case is checked only for the name and
        // the absent folder.
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        // A rename failure names the target; the other steps name the temporary. Both "x.dat" and
        // the temporary's name begin with "x.".
        EXPECT_NE(said.find(c.step == Step::Rename ? "x.dat" : "x."), std::string::npos) << said;
        // Descriptions give file names only, never the folder path.
        EXPECT_EQ(said.find(dir.Path().string()), std::string::npos) << said;

        // Nothing of ours is left behind, here or above.
        std::vector<std::string> left;
        if (!c.folderMissing) {
            for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename());
        }
        // Only the untouched target remains, so each failure removed its temporary file.
        EXPECT_EQ(left, c.folderMissing ? std::vector<std::string>{} : std::vector<std::string>{"x.dat"});
        // The "../x.new" case must not have made anything one level up. substr(0, 5) is exactly
        // the length of "x.new".
        for (const auto& entry : fs::directory_iterator(dir.Path().parent_path())) {
            EXPECT_NE(entry.path().filename().string().substr(0, 5), "x.new");
        }
    }
}

TEST(WriteFileAtomically, DescribesEveryStepInItsOwnWords)
{
    using Step = FileWriteFailure::Step;
    std::vector<std::string> texts;
    for (Step step : {Step::Create, Step::Permissions, Step::Write, Step::Flush, Step::Close, Step::Prepare,
                      Step::Rename}) {
        // Fields in order: step, errno value, temporary path, target path.
        texts.push_back(platform::DescribeWriteFailure(FileWriteFailure{step, ENOSPC, "/a/b/x.new.Q1w2E3", "/a/b/x"}));
        SCOPED_TRACE(texts.back());
        // Prepare carries no system text, and find("") always succeeds there.
        EXPECT_NE(texts.back().find(step == Step::Prepare ? "" : std::strerror(ENOSPC)), std::string::npos);
        EXPECT_EQ(texts.back().find("/a/b"), std::string::npos);
    }
    // After sorting, unique returns end only when no two texts are equal, so each of the seven
    // steps reads differently.
    std::vector<std::string> distinct = texts;
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());
}

// A link, a folder and a leftover file each occupy a name a save is told to use as its temporary.
TEST(WriteFileAtomically, AnythingLeftAtTheTemporaryNameNeverBlocksASave)
{
    TempDir dir;
    WriteFile(dir.Path() / "elsewhere", "not ours");
    fs::create_symlink(dir.Path() / "elsewhere", dir.Path() / "notes.new");
    fs::create_directories(dir.Path() / "wexonda.out" / "inside");
    WriteFile(dir.Path() / "wexonda.usr.new", "a crashed save's leftover");

    struct Case {
        const char* file;
        const char* tempName;
    };
    for (const Case& c : {Case{"notes.txt", "notes.new"}, Case{"wexonda.usr", "wexonda.out"},
                          Case{"wexonda.usr", "wexonda.usr.new"}}) {
        SCOPED_TRACE(c.tempName);
        FileWriteFailure failure;
        const std::string bytes = std::string("saved through ") + c.tempName;
        // Each save must succeed even though its temporary name is taken. The checks below find
        // every occupant unchanged, so each save wrote through another name.
        EXPECT_TRUE(platform::WriteFileAtomically(dir.Path() / c.file, bytes, c.tempName, &failure))
            << platform::DescribeWriteFailure(failure);
        EXPECT_EQ(ReadFile(dir.Path() / c.file), bytes);
    }

    EXPECT_TRUE(fs::is_symlink(dir.Path() / "notes.new"));
    EXPECT_EQ(fs::read_symlink(dir.Path() / "notes.new"), dir.Path() / "elsewhere");
    EXPECT_EQ(ReadFile(dir.Path() / "elsewhere"), "not ours");
    EXPECT_TRUE(fs::is_directory(dir.Path() / "wexonda.out" / "inside"));
    EXPECT_EQ(ReadFile(dir.Path() / "wexonda.usr.new"), "a crashed save's leftover");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.Path())) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    // The exact listing shows no save left a temporary of its own.
    EXPECT_EQ(left, (std::vector<std::string>{"elsewhere", "notes.new", "notes.txt", "wexonda.out", "wexonda.usr",
                                              "wexonda.usr.new"}));
}

// Two programs saving one file at the same moment (two sessions closing in
// one working folder): a reader only ever sees one writer's whole text.
TEST(WriteFileAtomically, TwoWritersAtOnceNeverLeaveAMixedFile)
{
    TempDir dir;
    const fs::path target = dir.Path() / "notes.txt";
    // Sizes that differ, so a cut file or a mix of the two is told apart.
    const std::string texts[2] = {std::string(96 * 1024, 'A') + "\r\n", std::string(40 * 1024, 'B') + "\r\n"};
    WriteFile(target, texts[0]);
    constexpr int kRounds = 150;

    pid_t writers[2] = {-1, -1};
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        // In the child, each failed save is counted, and the exit status is 0 only if all 150
        // succeeded. _exit skips atexit handlers and static destructors, so the test framework is
        // not torn down in the child.
        if (writers[w] == 0) {
            int failed = 0;
            for (int round = 0; round < kRounds; ++round) {
                if (!platform::WriteFileAtomically(target, texts[w], "notes.new")) ++failed;
            }
            ::_exit(failed == 0 ? 0 : 1);
        }
    }

    int snapshots = 0;
    int mixed = 0;
    std::string example;
    int running = 2;
    int statuses[2] = {-1, -1};
    // The parent reads as fast as it can until both children are reaped. A failed read also counts
    // as a bad snapshot.
    while (running > 0) {
        platform::FileRead read = platform::ReadWholeFile(target);
        ++snapshots;
        if (!read || (read.Bytes() != texts[0] && read.Bytes() != texts[1])) {
            ++mixed;
            // Only the first bad snapshot is kept, as its first 16 bytes and its size, for the
            // failure message.
            if (example.empty()) example = std::string(read.Bytes().substr(0, 16)) + "... " +
                                           std::to_string(read.Bytes().size()) + " bytes";
        }
        for (int w = 0; w < 2; ++w) {
            // A status of -1 marks a writer not yet reaped; WNOHANG polls without blocking the
            // reads.
            if (statuses[w] != -1) continue;
            int status = 0;
            if (::waitpid(writers[w], &status, WNOHANG) == writers[w]) {
                statuses[w] = status;
                --running;
            }
        }
    }
    for (int w = 0; w < 2; ++w) {
        EXPECT_TRUE(WIFEXITED(statuses[w]) && WEXITSTATUS(statuses[w]) == 0) << "writer " << w << " failed a save";
    }
    // Enough snapshots must have been taken while the writers ran for a zero count to mean
    // anything.
    EXPECT_GT(snapshots, 10);
    EXPECT_EQ(mixed, 0) << "of " << snapshots << " snapshots, e.g. " << example;

    // The last writer wins, whole, and no temporary file is left.
    const std::string last = ReadFile(target);
    EXPECT_TRUE(last == texts[0] || last == texts[1]);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.Path())) left.push_back(entry.path().filename());
    // Every temporary was renamed away, and none was left behind by either process.
    EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
}

TEST(AppendWhole, AppendsAllOrCutsTheFileBackToItsOldSize)
{
    using platform::AppendOutcome;
    struct Case {
        const char* name;
        rlim_t room;  // the largest file this process may write, 0 for no limit
        AppendOutcome outcome;
        int error;
    };
    const std::string old = "old line\r\n";
    const std::string added = "a record that does not fit\r\n";
    // With room of the old size plus 4, four bytes of the record land before EFBIG. With room of
    // exactly the old size, none land. Either way the file must end at the old size.
    const Case cases[] = {
        {"room enough", 0, AppendOutcome::Appended, 0},
        {"full after a few bytes", old.size() + 4, AppendOutcome::CutBack, EFBIG},
        {"full before the first", old.size(), AppendOutcome::CutBack, EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.Path() / "a.txt";
        WriteFile(file, old);
        const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        AppendOutcome outcome;
        int error = 0;
        {
            std::optional<testing_support::FileSizeLimit> limit;
            if (c.room != 0) limit.emplace(c.room);
            // The third argument is the size the file is cut back to if the record does not all
            // land.
            outcome = platform::AppendWhole(fd, added, static_cast<std::int64_t>(old.size()));
            error = errno;
        }
        ::close(fd);
        EXPECT_EQ(outcome, c.outcome);
        if (c.outcome != AppendOutcome::Appended) {
            EXPECT_EQ(error, c.error);
        }
        EXPECT_EQ(ReadFile(file), c.outcome == AppendOutcome::Appended ? old + added : old);
    }

    // A device that is always full cannot be cut back: that is said too.
    const int full = ::open("/dev/full", O_WRONLY | O_APPEND | O_CLOEXEC);
    if (full >= 0) {
        EXPECT_EQ(platform::AppendWhole(full, added, 0), AppendOutcome::PartMayRemain);
        EXPECT_EQ(errno, ENOSPC);
        ::close(full);
    }
}

// A stale temporary file is exactly a rewrite name, ".", six of the random
// part's characters, a regular file, older than the cutoff; nothing else in
// the folder is touched, and a link is neither followed nor removed.
TEST(RemoveStaleTemporaries, RemovesOnlyOldTemporariesOfTheGivenNames)
{
    enum class Kind { File, Link, Folder };
    struct Entry {
        const char* name;
        Kind kind;
        bool old;
        bool removed;
    };
    // Each line after the first two differs from a removable name in one respect, given by its
    // note.
    const Entry entries[] = {
        {"notes.new.aB3xY9", Kind::File, true, true},
        {"wexonda.out.ZZZZZZ", Kind::File, true, true},
        {"notes.new.000000", Kind::File, false, false},     // a save may still be writing it
        {"other.new.aB3xY9", Kind::File, true, false},      // another stem
        {"otes.new.aB3xY9", Kind::File, true, false},       // part of a stem
        {"xnotes.new.aB3xY9", Kind::File, true, false},     // more than a stem
        {"notes.new.aB3xY", Kind::File, true, false},       // five characters
        {"notes.new.aB3xY9z", Kind::File, true, false},     // seven characters
        {"notes.new.aB3-Y9", Kind::File, true, false},      // not of the alphabet
        {"notes.new_aB3xY9", Kind::File, true, false},      // no dot
        {"notes.new", Kind::File, true, false},             // the plain name
        {"notes.txt", Kind::File, true, false},             // the target
        {"notes.new.LnK123", Kind::Link, true, false},      // a link to an old file
        {"notes.new.DiR123", Kind::Folder, true, false},    // a folder
    };
    TempDir dir;
    const fs::path linked = dir.Path() / "elsewhere.txt";
    WriteFile(linked, "kept");
    // The cutoff is an hour ago. Old entries are set 10 seconds before it and new ones to now.
    const std::time_t now = std::time(nullptr);
    const std::time_t cutoff = now - 3600;
    // AT_SYMLINK_NOFOLLOW sets the times of a link itself rather than its target, so the link
    // entry is old on its own. A failing ASSERT here returns only from the lambda.
    auto age = [](const fs::path& path, std::time_t when) {
        const timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
    };
    // The link's target is old as well, so only its being a link can keep it.
    age(linked, cutoff - 10);
    for (const Entry& e : entries) {
        const fs::path path = dir.Path() / e.name;
        switch (e.kind) {
        case Kind::File: WriteFile(path, "half a save"); break;
        case Kind::Link: fs::create_symlink(linked, path); break;
        case Kind::Folder: fs::create_directory(path); break;
        }
        age(path, e.old ? cutoff - 10 : now);
    }

    // Gives the names it removed, in no promised order, hence the sort below.
    std::vector<std::string> removed =
        platform::RemoveStaleTemporaries(dir.Path(), {"notes.new", "wexonda.out"}, cutoff);

    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{"notes.new.aB3xY9", "wexonda.out.ZZZZZZ"}));
    for (const Entry& e : entries) {
        // symlink_status looks at the entry itself, so a kept link counts as present whatever it
        // points to.
        EXPECT_EQ(fs::exists(fs::symlink_status(dir.Path() / e.name)), !e.removed) << e.name;
    }
    EXPECT_EQ(ReadFile(linked), "kept");

    // A folder that is not there removes nothing.
    EXPECT_TRUE(platform::RemoveStaleTemporaries(dir.Path() / "gone", {"notes.new"}, now).empty());
}

}  // namespace
