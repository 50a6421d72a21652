// Tests of the folder lock (one holder at a time, released by a holder
// killed mid-way, never taken through anything but a regular file of its
// own) and of fresh files (a copy never written through a link or into a
// stale file at its name, dated as its source).
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/fresh_file.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr const char* kLockName = "the.lock";

// Whether another program could lock the folder now (a descriptor of its
// own, without waiting).
bool FreeForOthers(const fs::path& folder)
{
    const int fd = ::open((folder / kLockName).c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

TEST(FolderLock, HeldByOneUntilReleasedAndItsFileStays)
{
    TempDir dir;
    {
        const platform::FolderLock lock = platform::FolderLock::Take(dir.Path(), kLockName);
        ASSERT_TRUE(lock);
        EXPECT_FALSE(FreeForOthers(dir.Path()));
    }
    EXPECT_TRUE(FreeForOthers(dir.Path()));
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / kLockName));
}

TEST(FolderLock, AHolderKilledMidWayReleasesIt)
{
    TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const platform::FolderLock lock = platform::FolderLock::Take(dir.Path(), kLockName);
        const char held = lock ? '1' : '0';
        if (::write(ready[1], &held, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(held, '1');
    EXPECT_FALSE(FreeForOthers(dir.Path()));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(FreeForOthers(dir.Path()));
    EXPECT_TRUE(platform::FolderLock::Take(dir.Path(), kLockName));
}

// Whatever else lies at the lock's name is neither followed nor changed,
// and no lock is held.
TEST(FolderLock, OnlyARegularFileAtItsNameIsLocked)
{
    TempDir dir;
    const fs::path folder = dir.Path() / "work";
    const fs::path outside = dir.Path() / "outside";
    const fs::path nowhere = dir.Path() / "nowhere";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
    };
    const Case cases[] = {
        {"link to a file", [&](const fs::path& at) { fs::create_symlink(outside, at); }},
        {"dangling link", [&](const fs::path& at) { fs::create_symlink(nowhere, at); }},
        {"folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteFile(outside, "outside");
        c.plant(folder / kLockName);
        const platform::FolderLock lock = platform::FolderLock::Take(folder, kLockName);
        EXPECT_FALSE(lock);
        EXPECT_NE(lock.Error(), 0);
        EXPECT_EQ(ReadFile(outside), "outside");
        EXPECT_FALSE(fs::exists(nowhere));
    }
}

timespec ModifiedOf(const fs::path& file)
{
    struct stat info {};
    EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
    return info.st_mtim;
}

// The copy's name may hold a stale copy or a link planted there: the copy
// replaces the entry and never writes where a link points.
TEST(FreshFile, ACopyReplacesWhateverHeldItsNameAndKeepsTheSourcesDate)
{
    TempDir dir;
    const fs::path source = dir.Path() / "source";
    const fs::path copy = dir.Path() / "copy";
    const fs::path outside = dir.Path() / "outside";
    const fs::path nowhere = dir.Path() / "nowhere";
    WriteFile(source, std::string(200000, 'x') + "end");
    const timespec old[2] = {{1000000000, 5}, {1000000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), old, 0), 0);
    struct Case {
        const char* name;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"stale copy", [&] { WriteFile(copy, std::string(300000, 's')); }},
        {"link to a file", [&] { fs::create_symlink(outside, copy); }},
        {"dangling link", [&] { fs::create_symlink(nowhere, copy); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(copy);
        WriteFile(outside, "outside");
        c.plant();
        ASSERT_TRUE(platform::CopyToFreshFile(source, copy));
        EXPECT_FALSE(fs::is_symlink(copy));
        EXPECT_EQ(ReadFile(copy), ReadFile(source));
        const timespec modified = ModifiedOf(copy);
        EXPECT_EQ(modified.tv_sec, old[1].tv_sec);
        EXPECT_EQ(modified.tv_nsec, old[1].tv_nsec);
        EXPECT_EQ(ReadFile(outside), "outside");
        EXPECT_FALSE(fs::exists(nowhere));
    }
}

TEST(FreshFile, NothingIsCopiedFromAnythingButARegularFile)
{
    TempDir dir;
    const fs::path copy = dir.Path() / "copy";
    fs::create_directory(dir.Path() / "folder");
    ASSERT_EQ(::mkfifo((dir.Path() / "pipe").c_str(), 0600), 0);
    for (const char* source : {"folder", "pipe", "missing"}) {
        SCOPED_TRACE(source);
        EXPECT_FALSE(platform::CopyToFreshFile(dir.Path() / source, copy));
        EXPECT_FALSE(fs::exists(fs::symlink_status(copy)));
    }
}

}  // namespace
