// Tests of the whole-file read (bytes as stored, its errors and its bound) and
// of the atomic rewrite (permissions, the temporary file, every failure
// leaving the target as it was).
#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileReadError;
using platform::FileWriteFailure;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

mode_t ModeOf(const fs::path& file)
{
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 07777;
}

TEST(ReadWholeFile, GivesTheBytesAsStoredOrSaysWhyNot)
{
    TempDir dir;
    const char raw[] = "line\r\nnul \0 high \xFF\xB5 lone\n";
    const std::string binary(raw, sizeof raw - 1);
    WriteFile(dir.Path() / "binary", binary);
    WriteFile(dir.Path() / "empty", "");
    WriteFile(dir.Path() / "ten", "0123456789");
    fs::create_directory(dir.Path() / "folder");

    struct Case {
        const char* name;
        fs::path file;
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FileRead read = platform::ReadWholeFile(c.file, c.maxBytes);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(static_cast<bool>(read), !c.error.has_value());
        EXPECT_EQ(read.Bytes(), c.bytes);
    }

    // Root reads anything; the refusal is only seen by other users.
    if (::geteuid() != 0) {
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

    const std::string bytes("new\r\n\0\xFF", 7);
    ASSERT_TRUE(platform::WriteFileAtomically(target, bytes, "notes.new"));
    EXPECT_EQ(ReadFile(target), bytes);
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_FALSE(fs::exists(dir.Path() / "notes.new"));

    // No old file: a new one is made.
    const fs::path fresh = dir.Path() / "fresh.cfg";
    ASSERT_TRUE(platform::WriteFileAtomically(fresh, "", "fresh.cfg.new"));
    EXPECT_TRUE(fs::is_regular_file(fresh));
    EXPECT_EQ(ReadFile(fresh), "");
}

TEST(WriteFileAtomically, EveryFailureLeavesTheTargetAsItWas)
{
    struct Case {
        const char* name;
        const char* tempName;
        FileWriteFailure::Step step;
        bool refuseInHook;
        bool targetIsFolder;
    };
    using Step = FileWriteFailure::Step;
    const std::vector<Case> cases = {
        {"the temporary name is taken by a folder", "x.new", Step::Create, false, false},
        {"a link at the temporary name is not followed", "x.link", Step::Create, false, false},
        {"a name outside the folder", "../x.new", Step::Create, false, false},
        {"the target's own name", "x.dat", Step::Create, false, false},
        {"the hook refuses", "x.new", Step::Prepare, true, false},
        {"the rename fails", "x.new", Step::Rename, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path target = dir.Path() / "x.dat";
        if (c.targetIsFolder) {
            fs::create_directories(target / "inside");
        } else {
            WriteFile(target, "old");
        }
        WriteFile(dir.Path() / "elsewhere", "not ours");
        fs::create_symlink(dir.Path() / "elsewhere", dir.Path() / "x.link");
        if (c.step == Step::Create && std::string(c.tempName) == "x.new") fs::create_directory(dir.Path() / "x.new");

        std::string seenByHook;
        FileWriteFailure failure;
        bool ok = platform::WriteFileAtomically(target, "new bytes", c.tempName, &failure,
                                                [&](const fs::path& temporary) {
                                                    seenByHook = ReadFile(temporary);
                                                    return !c.refuseInHook;
                                                });
        EXPECT_FALSE(ok);
        EXPECT_EQ(failure.step, c.step);
        if (c.targetIsFolder) {
            EXPECT_TRUE(fs::is_directory(target / "inside"));
        } else {
            EXPECT_EQ(ReadFile(target), "old");
        }
        EXPECT_EQ(ReadFile(dir.Path() / "elsewhere"), "not ours");
        if (c.step != Step::Create) {
            EXPECT_EQ(seenByHook, "new bytes");
            EXPECT_FALSE(fs::exists(failure.temporary));
        }
        EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "x.new"));
    }
}

}  // namespace
