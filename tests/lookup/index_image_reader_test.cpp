// Tests of the worker that reads an index image in the background.
#include "wexonda/state/index_image_reader.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "wexonda/state/session.h"

namespace {

using wexonda::IndexImageReader;

platform::FileIdentity Version(std::uint64_t inode)
{
    platform::FileIdentity version;
    version.inode = inode;
    version.size = 26;
    return version;
}

// A reading that never ends by itself: it reads as long as it may.
IndexImageReader::Work Endless(std::atomic<int>& reads)
{
    return [&reads](const std::function<bool()>& proceed) {
        while (proceed()) ++reads;
        return std::make_shared<const std::string>("image");
    };
}

TEST(IndexImageReader, HandsTheWholeImageOverOnceForItsVersion)
{
    IndexImageReader reader;
    EXPECT_FALSE(reader.WaitUntilEnded());
    EXPECT_FALSE(reader.StartedFor(Version(1)));
    reader.Start(Version(1), [](const std::function<bool()>& proceed) {
        return proceed() ? std::make_shared<const std::string>("image") : nullptr;
    });
    EXPECT_TRUE(reader.StartedFor(Version(1)));
    EXPECT_FALSE(reader.StartedFor(Version(2)));
    ASSERT_TRUE(reader.WaitUntilEnded());
    EXPECT_FALSE(reader.TakeWhole(Version(2)));
    const std::shared_ptr<const std::string> image = reader.TakeWhole(Version(1));
    ASSERT_TRUE(image);
    EXPECT_EQ(*image, "image");
    EXPECT_FALSE(reader.TakeWhole(Version(1)));

    // A failed reading hands nothing over.
    reader.Start(Version(3), [](const std::function<bool()>&) { return nullptr; });
    EXPECT_FALSE(reader.WaitUntilEnded());
    EXPECT_FALSE(reader.TakeWhole(Version(3)));
}

// Stopped in the middle, whether held up by a lookup or reading, the
// worker ends at its next read and nothing is handed over; a new reading
// may start after it.
TEST(IndexImageReader, StoppingMidReadIsClean)
{
    for (bool lookupRunning : {true, false}) {
        SCOPED_TRACE(lookupRunning ? "held up by a lookup" : "reading");
        IndexImageReader reader;
        if (lookupRunning) reader.LookupBegins();
        std::atomic<int> reads{0};
        reader.Start(Version(1), Endless(reads));
        if (!lookupRunning) {
            while (reads.load() < 3) std::this_thread::yield();
        }
        reader.Stop();
        EXPECT_FALSE(reader.WaitUntilEnded());
        EXPECT_FALSE(reader.TakeWhole(Version(1)));
        EXPECT_TRUE(reader.StartedFor(Version(1)));

        reader.LookupEnds();
        reader.Start(Version(2), Endless(reads));
        reader.Start(Version(3), [](const std::function<bool()>&) { return std::make_shared<const std::string>("3"); });
        EXPECT_TRUE(reader.WaitUntilEnded());
        EXPECT_FALSE(reader.TakeWhole(Version(2)));
        EXPECT_TRUE(reader.TakeWhole(Version(3)));
    }
}

// A program that ends after its calls (the headless tools) ends its session
// without waiting for a reading to finish.
TEST(IndexImageReader, SessionEndsWithoutWaitingForTheReading)
{
    std::atomic<int> reads{0};
    {
        testing_support::TestSession ts;
        ts.session->lookup.indexImageReader.Start(Version(1), Endless(reads));
        while (reads.load() < 1) std::this_thread::yield();
    }
    // The worker is gone: it reads no more.
    const int afterEnd = reads.load();
    for (int k = 0; k < 100; ++k) std::this_thread::yield();
    EXPECT_EQ(reads.load(), afterEnd);
}

}  // namespace
