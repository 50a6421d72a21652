// Values kept per file version: when a file is read again, and the bounds.
#include "platform/kept_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "platform/file_io.h"
#include "tests/support/file_age.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::FileIdentity;
using platform::KeptFiles;
using platform::WallTime;
using testing_support::ClockAnHourAhead;
using testing_support::Later;
using testing_support::ReadFile;
using testing_support::RewriteInPlaceKeepingTime;
using testing_support::TempDir;
using testing_support::WriteFile;

// A file's bytes through a keeper, counting the readings.
class KeptFileTest : public ::testing::Test {
protected:
    std::string get()
    {
        std::shared_ptr<const std::string> bytes = kept.GetFile(file(), [&](const fs::path& path) {
            ++reads;
            platform::FileRead read = platform::ReadWholeFile(path);
            if (duringTheReading) duringTheReading();
            return read ? std::make_shared<const std::string>(read.Bytes()) : nullptr;
        });
        return bytes ? *bytes : "(none)";
    }
    fs::path file() const { return dir.Path() / "kept.txt"; }
    // The keeper's clock, by the file's change time.
    void setClockFromChange(std::chrono::nanoseconds by)
    {
        const WallTime moment = Later(testing_support::ChangeTimeOf(file()), by);
        kept.SetClock([moment] { return moment; });
    }

    TempDir dir;
    KeptFiles<std::string> kept;
    int reads = 0;
    std::function<void()> duringTheReading;
};

// Settled versions are taken by a clock an hour ahead of the files' change
// times; young ones by the wall clock, moments after the writing.
TEST_F(KeptFileTest, AFileIsReadAgainUnlessItsVersionSettledAndStayed)
{
    const fs::path other = dir.Path() / "other.txt";
    const struct {
        const char* name;
        bool settled;                // versions are taken an hour after their change
        void (*change)(const fs::path& file, const fs::path& other);
        const char* shown;           // after the change
        bool readAgain;
    } cases[] = {
        {"young, rewritten in place at the same size, time put back", false,
         [](const fs::path& file, const fs::path&) { RewriteInPlaceKeepingTime(file, "SECOND"); }, "SECOND", true},
        {"young, unchanged", false, [](const fs::path&, const fs::path&) {}, "first!", true},
        {"settled, unchanged", true, [](const fs::path&, const fs::path&) {}, "first!", false},
        {"settled, rewritten in place at the same size, time put back", true,
         [](const fs::path& file, const fs::path&) { RewriteInPlaceKeepingTime(file, "SECOND"); }, "SECOND", true},
        {"settled, replaced by another file of the same size and time", true,
         [](const fs::path& file, const fs::path& other) {
             WriteFile(other, "SECOND");
             fs::last_write_time(other, fs::last_write_time(file));
             fs::rename(other, file);
         },
         "SECOND", true},
        {"settled, removed", true, [](const fs::path& file, const fs::path&) { fs::remove(file); }, "(none)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kept.Clear();
        kept.SetClock(c.settled ? ClockAnHourAhead() : platform::WallClock(platform::WallClockNow));
        WriteFile(file(), "first!");

        reads = 0;
        EXPECT_EQ(get(), "first!");
        c.change(file(), other);
        EXPECT_EQ(get(), c.shown);
        EXPECT_EQ(reads, c.readAgain ? 2 : 1);
        EXPECT_EQ(kept.Count(), c.settled && c.shown != std::string("(none)") ? 1u : 0u);
    }
}

// What tells the rewrite above from the version before: its change time,
// which putting the modification time back does not undo.
TEST_F(KeptFileTest, AnInPlaceRewriteWithTheTimePutBackIsAnotherVersion)
{
    WriteFile(file(), "first!");
    FileIdentity before;
    ASSERT_TRUE(platform::RegularFileIdentity(file(), before));
    RewriteInPlaceKeepingTime(file(), "SECOND");
    FileIdentity after;
    ASSERT_TRUE(platform::RegularFileIdentity(file(), after));
    EXPECT_EQ(before.size, after.size);
    EXPECT_EQ(before.modifiedSeconds, after.modifiedSeconds);
    EXPECT_EQ(before.modifiedNanoseconds, after.modifiedNanoseconds);
    EXPECT_NE(before, after);
    EXPECT_NE(platform::FileIdentityHash{}(before), platform::FileIdentityHash{}(after));
    EXPECT_EQ(ReadFile(file()), "SECOND");

    // The moment of taking is no part of the identity.
    FileIdentity later = after;
    later.taken = Later(after.taken, 1h);
    EXPECT_EQ(later, after);
    EXPECT_EQ(platform::FileIdentityHash{}(later), platform::FileIdentityHash{}(after));
}

// A version is kept when it was taken more than a tick from its change
// time, before or after it; within the tick it is read again at every use.
TEST_F(KeptFileTest, AVersionSettlesMoreThanATickFromItsChange)
{
    constexpr auto tick = std::chrono::seconds(platform::kSettleTickSeconds);
    const struct {
        std::chrono::nanoseconds taken;  // after the change
        bool kept;
    } cases[] = {
        {-tick - 1h, true},  {-tick - 1ns, true}, {-tick, false}, {-tick + 1ns, false}, {0ns, false},
        {tick - 1ns, false}, {tick, false},       {tick + 1ns, true}, {tick + 1h, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taken.count());
        kept.Clear();
        WriteFile(file(), "first!");
        setClockFromChange(c.taken);
        reads = 0;
        EXPECT_EQ(get(), "first!");
        EXPECT_EQ(get(), "first!");
        EXPECT_EQ(reads, c.kept ? 1 : 2);
        EXPECT_EQ(kept.Count(), c.kept ? 1u : 0u);
    }

    // Times as far apart as a file system may give.
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const struct {
        std::int64_t changed;
        std::int64_t taken;
        bool settled;
    } limits[] = {
        {least, most, true}, {most, least, true}, {least, 0, true}, {most, 0, true},
        {least, least, false}, {most, most, false}, {-1, 0, false}, {0, -4, true},
    };
    for (const auto& c : limits) {
        FileIdentity version;
        version.changedSeconds = c.changed;
        version.taken = {c.taken, 0};
        EXPECT_EQ(platform::IsSettled(version), c.settled) << c.changed << " " << c.taken;
    }
}

// A file dated a day ahead of the clock (a stick written in another time
// zone, a server running ahead) settles once the tick after its change has
// passed, as one dated behind the clock does.
TEST_F(KeptFileTest, AFileDatedAheadOfTheClockSettles)
{
    for (const auto dated : {24h, -24h}) {
        SCOPED_TRACE(dated.count());
        kept.Clear();
        WriteFile(file(), "first!");
        fs::last_write_time(file(), fs::file_time_type::clock::now() + dated);
        reads = 0;
        setClockFromChange(1s);
        EXPECT_EQ(get(), "first!");
        EXPECT_EQ(get(), "first!");
        EXPECT_EQ(reads, 2);
        setClockFromChange(std::chrono::seconds(platform::kSettleTickSeconds) + 1s);
        for (int use = 0; use < 3; ++use) EXPECT_EQ(get(), "first!");
        EXPECT_EQ(reads, 3);
        EXPECT_EQ(kept.Count(), 1u);
    }
}

// A version taken young is judged by when it was taken, not by when its
// reading ended: a reading that lasts past the tick, during which the file
// is rewritten in place, keeps nothing.
TEST_F(KeptFileTest, AChangeDuringALoadIsNotServedAfterIt)
{
    WriteFile(file(), "first!");
    setClockFromChange(0ns);
    duringTheReading = [&] {
        RewriteInPlaceKeepingTime(file(), "SECOND");
        setClockFromChange(1h);
    };
    EXPECT_EQ(get(), "first!");
    duringTheReading = nullptr;
    EXPECT_EQ(kept.Count(), 0u);
    EXPECT_EQ(get(), "SECOND");

    // Should the rewrite have kept the identity (a writer in the same
    // stamp of the clock), the version taken again after the reading is
    // the one taken before it: still nothing may be served.
    kept.Clear();
    FileIdentity version;
    version.device = 1;
    version.inode = 2;
    version.size = 6;
    version.changedSeconds = 1000;
    version.taken = {1000, 0};
    kept.SetClock([] { return WallTime{1000, 0}; });
    auto made = kept.Get("f", version, [&] {
        kept.SetClock([] { return WallTime{4600, 0}; });
        return std::make_shared<const std::string>("first!");
    });
    EXPECT_EQ(*made, "first!");
    FileIdentity again = version;
    again.taken = kept.Now();
    EXPECT_EQ(*kept.Get("f", again, [] { return std::make_shared<const std::string>("SECOND"); }), "SECOND");
    // Taken after its tick, the same version is kept.
    EXPECT_EQ(kept.Count(), 1u);
}

FileIdentity settledVersion(std::uint64_t inode, std::uint64_t size = 1)
{
    FileIdentity version;
    version.device = 1;
    version.inode = inode;
    version.size = size;
    version.modifiedSeconds = 1000;
    version.changedSeconds = 1000;
    version.taken = {4600, 0};
    return version;
}

std::shared_ptr<const std::string> image(std::size_t bytes) { return std::make_shared<const std::string>(bytes, 'x'); }

// Several versions kept by identity alone, bounded by count and by bytes:
// the least recently used go first, the one just kept always stays.
TEST(KeptFiles, BoundsDropTheLeastRecentlyUsed)
{
    KeptFiles<std::string, platform::ChargeSize> kept(3, 100);
    EXPECT_TRUE(kept.Keep("", settledVersion(1), image(10)));
    EXPECT_TRUE(kept.Keep("", settledVersion(2), image(10)));
    EXPECT_TRUE(kept.Keep("", settledVersion(3), image(10)));
    ASSERT_TRUE(kept.Find(settledVersion(1)));  // 2 is now the oldest
    EXPECT_TRUE(kept.Keep("", settledVersion(4), image(10)));
    EXPECT_FALSE(kept.Find(settledVersion(2)));
    EXPECT_TRUE(kept.Find(settledVersion(1)) && kept.Find(settledVersion(3)) && kept.Find(settledVersion(4)));
    EXPECT_EQ(kept.Bytes(), 30u);

    // Over the byte bound: the oldest go until it holds, 1 stays.
    ASSERT_TRUE(kept.Find(settledVersion(1)));
    EXPECT_TRUE(kept.Keep("", settledVersion(5), image(85)));
    EXPECT_FALSE(kept.Find(settledVersion(3)) || kept.Find(settledVersion(4)));
    EXPECT_TRUE(kept.Find(settledVersion(1)) && kept.Find(settledVersion(5)));
    EXPECT_EQ(kept.Bytes(), 95u);
    // Alone above the bound: still kept, the others go.
    EXPECT_TRUE(kept.Keep("", settledVersion(6), image(500)));
    EXPECT_EQ(kept.Count(), 1u);
    EXPECT_EQ(kept.Find(settledVersion(6))->size(), 500u);

    // A value dropped lives on while a caller holds it.
    std::shared_ptr<const std::string> held = kept.Find(settledVersion(6));
    EXPECT_TRUE(kept.Keep("", settledVersion(7), image(1)));
    EXPECT_FALSE(kept.Find(settledVersion(6)));
    EXPECT_EQ(held->size(), 500u);
}

TEST(KeptFiles, ANamedFileKeepsOneVersionAndOnlySettledOnes)
{
    KeptFiles<std::string> kept(10);
    EXPECT_TRUE(kept.Keep("a", settledVersion(1), image(1)));
    EXPECT_TRUE(kept.Keep("b", settledVersion(2), image(1)));
    EXPECT_TRUE(kept.Keep("a", settledVersion(3), image(1)));
    EXPECT_FALSE(kept.Find(settledVersion(1)));
    EXPECT_TRUE(kept.Find(settledVersion(2)) && kept.Find(settledVersion(3)));

    FileIdentity young = settledVersion(4);
    young.taken = {young.changedSeconds + 1, 0};
    EXPECT_FALSE(kept.Keep("c", young, image(1)));
    EXPECT_FALSE(kept.Find(young));
    EXPECT_FALSE(kept.Keep("c", settledVersion(5), nullptr));
    EXPECT_EQ(kept.Count(), 2u);

    // Get forgets the file's old version before making the new one, also
    // when the new one is not kept.
    auto made = kept.Get("a", young, [] { return image(2); });
    EXPECT_EQ(made->size(), 2u);
    EXPECT_FALSE(kept.Find(settledVersion(3)));
    EXPECT_EQ(kept.Count(), 1u);
}

}  // namespace
