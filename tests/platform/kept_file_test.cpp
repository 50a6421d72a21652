// Values kept per file version: when a file is read again, and the bounds.
#include "platform/kept_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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
using testing_support::ReadFile;
using testing_support::RewriteInPlaceKeepingTime;
using testing_support::SetModifiedAgo;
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
            return read ? std::make_shared<const std::string>(read.Bytes()) : nullptr;
        });
        return bytes ? *bytes : "(none)";
    }
    fs::path file() const { return dir.Path() / "kept.txt"; }

    TempDir dir;
    KeptFiles<std::string> kept;
    int reads = 0;
};

TEST_F(KeptFileTest, AFileIsReadAgainUnlessItsVersionSettledAndStayed)
{
    const fs::path other = dir.Path() / "other.txt";
    const struct {
        const char* name;
        bool settled;                // the first version is old when first read
        void (*change)(const fs::path& file, const fs::path& other);
        const char* shown;           // after the change
        bool readAgain;
    } cases[] = {
        {"young, rewritten in place at the same size, time put back", false,
         [](const fs::path& file, const fs::path&) { RewriteInPlaceKeepingTime(file, "SECOND"); }, "SECOND", true},
        {"young, unchanged", false, [](const fs::path&, const fs::path&) {}, "first!", true},
        {"settled, unchanged", true, [](const fs::path&, const fs::path&) {}, "first!", false},
        {"settled, rewritten in place at the same size", true,
         [](const fs::path& file, const fs::path&) {
             RewriteInPlaceKeepingTime(file, "SECOND");
             SetModifiedAgo(file, 10s);
         },
         "SECOND", true},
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
        WriteFile(file(), "first!");
        if (c.settled) SetModifiedAgo(file(), 1h);
        FileIdentity first;
        ASSERT_TRUE(platform::RegularFileIdentity(file(), first));

        reads = 0;
        EXPECT_EQ(get(), "first!");
        c.change(file(), other);
        EXPECT_EQ(get(), c.shown);
        EXPECT_EQ(reads, c.readAgain ? 2 : 1);
        EXPECT_EQ(kept.Count(), c.settled && c.shown != std::string("(none)") ? 1u : 0u);
    }
}

// The in-place rewrite above really keeps the identity: without the settle
// rule the first version's bytes would be shown.
TEST_F(KeptFileTest, AnInPlaceRewriteWithinTheTickKeepsTheIdentity)
{
    WriteFile(file(), "first!");
    FileIdentity before;
    ASSERT_TRUE(platform::RegularFileIdentity(file(), before));
    RewriteInPlaceKeepingTime(file(), "SECOND");
    FileIdentity after;
    ASSERT_TRUE(platform::RegularFileIdentity(file(), after));
    EXPECT_EQ(before, after);
    EXPECT_EQ(ReadFile(file()), "SECOND");
}

FileIdentity settledVersion(std::uint64_t inode, std::uint64_t size = 1)
{
    FileIdentity version;
    version.device = 1;
    version.inode = inode;
    version.size = size;
    version.modifiedSeconds = 1000;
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
    young.modifiedSeconds = std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
    FileIdentity future = young;
    future.modifiedSeconds += 3600;
    for (const FileIdentity& version : {young, future}) {
        EXPECT_FALSE(kept.Keep("c", version, image(1)));
        EXPECT_FALSE(kept.Find(version));
    }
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
