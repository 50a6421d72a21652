// A file's modification time in local time.
#include "platform/file_time.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

// Stamps both the access and the modification time with a local wall-clock hour. With tm_isdst set
// to -1, mktime decides for itself whether daylight saving applies on that date, so the stamp
// reads back as the same local hour in any time zone.
void SetLocalModificationTime(const std::filesystem::path& file, int year, int month, int day, int hour)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    const timespec times[2] = {{when, 0}, {when, 0}};
    // Flags of 0 follow a link; here the path is the regular file itself.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

TEST(LocalModificationTimeTest, GivesTheLocalCalendarTimeAndFollowsLinks)
{
    testing_support::TempDir dir;
    const std::filesystem::path file = dir.Path() / "wexonda.dat";
    testing_support::WriteFile(file, "x");
    SetLocalModificationTime(file, 2007, 11, 15, 23);
    const std::filesystem::path link = dir.Path() / "link.dat";
    std::filesystem::create_symlink(file, link);

    // The link carries its own creation time, so only following it yields the 2007 date.
    for (const std::filesystem::path& path : {file, link}) {
        const std::optional<std::tm> local = platform::LocalModificationTime(path);
        ASSERT_TRUE(local.has_value()) << path;
        EXPECT_EQ(local->tm_year + 1900, 2007);
        EXPECT_EQ(local->tm_mon + 1, 11);
        EXPECT_EQ(local->tm_mday, 15);
        EXPECT_EQ(local->tm_hour, 23);
    }
}

TEST(LocalModificationTimeTest, NothingForAMissingFileOrABrokenLink)
{
    testing_support::TempDir dir;
    const std::filesystem::path link = dir.Path() / "broken";
    std::filesystem::create_symlink(dir.Path() / "gone", link);
    EXPECT_FALSE(platform::LocalModificationTime(dir.Path() / "missing.dat").has_value());
    EXPECT_FALSE(platform::LocalModificationTime(link).has_value());
    // An empty path gives no value rather than failing some other way.
    EXPECT_FALSE(platform::LocalModificationTime("").has_value());
}

}  // namespace
