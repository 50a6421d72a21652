// Tests of the web site lookup-count line read from a scrambled count file.
#include "wexonda/lookup/lookup_counts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/mkdb/counts_writer.h"
#include "wexonda/lookup/record.h"
#include "wexonda/base/scramble.h"
#include "wexonda/state/session.h"

namespace {

// One plain 33-byte record.
std::string Record(const std::string& call, const std::string& count, const std::string& date,
                   const std::string& spare = " ")
{
    // Lays out 15 callsign characters, a 7-character count aligned right, an 8-digit date, one
    // spare byte and CRLF, 33 bytes in all. For example, W1AW and 12 give "W1AW", 11 spaces, "
    // 12", then "20061101", a space and CRLF.
    std::string record = call;
    record.resize(15, ' ');
    std::string paddedCount = count;
    paddedCount.insert(0, 7 - count.size(), ' ');
    return record + paddedCount + date + spare + "\r\n";
}

class LookupCountTest : public ::testing::Test {
protected:
    // The count file is expected at ham0/counts.dat on the database drive, so the directory is
    // created on the test's drive C.
    LookupCountTest()
    {
        S().lookup.DatabaseDrive = "C:";
        std::filesystem::create_directories(ts.Drive('C') / "ham0");
    }

    wexonda::Session& S() { return *ts.session; }

    void WriteCounts(std::vector<mkdb::CountsEntry> entries)
    {
        std::string error;
        // Writing through the real mkdb writer makes these tests check the reader against the file
        // the tool produces, and any writer error is shown on failure.
        ASSERT_TRUE(mkdb::WriteCountsFile(ts.Drive('C') / "ham0" / "counts.dat", std::move(entries), &error))
            << error;
    }

    // Scrambles plain bytes and writes them as the count file.
    void WritePlain(std::string plain)
    {
        // The plain bytes are scrambled in place before writing, so the file holds the form the
        // reader must unscramble.
        wexonda::ScrambleBytes(plain.data(), plain.size(), 1);
        testing_support::WriteFile(ts.Drive('C') / "ham0" / "counts.dat", plain);
    }

    std::string CountLine(const std::string& call)
    {
        // The count line is found by the record's callsign field, so setting it is enough to
        // choose the entry.
        S().lookup.fields[wexonda::FieldCallsign] = call;
        return wexonda::PrintLookupCount(S());
    }

    testing_support::TestSession ts;
};

TEST_F(LookupCountTest, LinesFromAWrittenFile)
{
    // The writer sorts these and puts the filler record first; dates that do not exist in the
    // calendar (30 February, month 13) stay in the file but give no line, while 29 February 2008
    // is a leap day and does.
    WriteCounts({
        {"W1AW", 12, "20061101"},
        {"AA1A", 5, "20070315"},
        {"K1ABC", 0, "20061101"},
        {"W2XYZ", 1234567, "20080229"},
        {"N0BAD", 3, "20070230"},
        {"N0MON", 3, "20071301"},
    });
    struct Case {
        const char* call;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"W1AW", " Web site lookup count: 12 as of 01 Nov 2006\r\n\r\n"},
        {"AA1A", " Web site lookup count: 5 as of 15 Mar 2007\r\n\r\n"},  // record 1
        {"W2XYZ", " Web site lookup count: 1234567 as of 29 Feb 2008\r\n\r\n"},
        {"K1ABC", ""},  // count 0
        {"N0BAD", ""},  // 30 February
        {"N0MON", ""},  // month 13
        {"ZZ9ZZ", ""},  // above the last record
        {"A", ""},      // below the first
        {"W1A", ""},    // a beginning of a callsign is not the callsign
        {"", ""},       // the filler's blank callsign
    };
    for (const Case& c : cases) EXPECT_EQ(CountLine(c.call), c.line) << c.call;
}

TEST_F(LookupCountTest, EveryCallsignOfALargeFileIsFound)
{
    std::vector<std::string> calls;
    // Because 7 and 1000 share no factor, i * 7 % 1000 reaches each of 0 to 999 exactly once,
    // giving 1000 distinct callsigns in scrambled order; entries whose demo count is 0 must give
    // no line.
    for (int i = 0; i < 1000; ++i) calls.push_back("K" + std::to_string(i * 7 % 1000) + "Q");
    std::vector<mkdb::CountsEntry> entries = mkdb::DemoCounts(calls, "20061101");
    WriteCounts(entries);
    for (const mkdb::CountsEntry& entry : entries) {
        std::string expected =
            entry.count == 0 ? ""
                             : " Web site lookup count: " + std::to_string(entry.count) + " as of 01 Nov 2006\r\n\r\n";
        ASSERT_EQ(CountLine(entry.callsign), expected) << entry.callsign;
    }
}

TEST_F(LookupCountTest, RecordZeroIsNeverCompared)
{
    // The first 33-byte record is the filler: even when it holds W1AW it is not found, while
    // record 1 is.
    WritePlain(Record("W1AW", "12", "20061101") + Record("W2AW", "7", "20061101"));
    EXPECT_EQ(CountLine("W1AW"), "");
    EXPECT_EQ(CountLine("W2AW"), " Web site lookup count: 7 as of 01 Nov 2006\r\n\r\n");
}

TEST_F(LookupCountTest, BlankOrZeroCountGivesNoLine)
{
    WritePlain(Record("", "0", "00000000") + Record("K1A", "", "20061101") + Record("K1B", "0000000", "20061101") +
               Record("K1C", "  0", "20061101") + Record("K1D", "0000012", "20061101"));
    EXPECT_EQ(CountLine("K1A"), "");
    EXPECT_EQ(CountLine("K1B"), "");
    EXPECT_EQ(CountLine("K1C"), "");
    // Count text that is not all zeros is printed as stored, so leading zeros stay in the line.
    EXPECT_EQ(CountLine("K1D"), " Web site lookup count: 0000012 as of 01 Nov 2006\r\n\r\n");
}

TEST_F(LookupCountTest, CountFieldWithOtherThanDigitsGivesNoLine)
{
    // "1?" came from a damaged file that the fuzz target produced; the rest
    // read as a number too by their leading digits or sign.
    const std::vector<std::string> counts = {"1?", "12X", "+5", "1.5", "1e3", "7\x01"};
    // Each bad count gets its own callsign after the filler, so every failure can be traced to one
    // count text.
    std::string plain = Record("", "0", "00000000");
    std::vector<std::string> calls;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        calls.push_back("K" + std::to_string(i) + "BAD");
        plain += Record(calls.back(), counts[i], "20261101");
    }
    WritePlain(plain);
    for (std::size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(CountLine(calls[i]), "") << counts[i];
}

TEST_F(LookupCountTest, FileOfWrongLengthIsIgnored)
{
    // Two records (66 bytes) are read. One extra byte (67), 34 bytes of spaces or an empty file
    // each give no line.
    std::string good = Record("", "0", "00000000") + Record("W1AW", "12", "20061101");
    WritePlain(good);
    EXPECT_NE(CountLine("W1AW"), "");

    WritePlain(good + " ");
    EXPECT_EQ(CountLine("W1AW"), "");
    WritePlain(std::string(34, ' '));
    EXPECT_EQ(CountLine("W1AW"), "");
    WritePlain("");
    EXPECT_EQ(CountLine("W1AW"), "");
}

TEST_F(LookupCountTest, MissingFileOrDriveGivesNoLine)
{
    EXPECT_EQ(CountLine("W1AW"), "");
    // Drive Q was never created; after that a directory is placed where the file should be. In
    // every case the result is an empty line and no prompt appears.
    S().lookup.DatabaseDrive = "Q:";
    EXPECT_EQ(CountLine("W1AW"), "");
    std::filesystem::create_directory(ts.Drive('C') / "ham0" / "counts.dat");
    S().lookup.DatabaseDrive = "C:";
    EXPECT_EQ(CountLine("W1AW"), "");
    EXPECT_TRUE(ts.prompts.shown.empty());
}

TEST_F(LookupCountTest, UnscramblingStopsAfterAPlain181BeyondTheSixthByte)
{
    // At byte 6 the 181 is just a byte of the callsign; at byte 7 it ends the
    // unscrambling, so the rest of the key stays scrambled and cannot match.
    const std::string six = "ABCDE\xb5";
    const std::string seven = "ABCDEF\xb5";
    WritePlain(Record("", "0", "00000000") + Record(six, "4", "20061101") + Record(seven, "9", "20061101"));
    EXPECT_EQ(CountLine(six), " Web site lookup count: 4 as of 01 Nov 2006\r\n\r\n");
    EXPECT_EQ(CountLine(seven), "");
}

TEST(CountsWriterTest, FillerFirstThenSortedRecords)
{
    std::string error;
    // The duplicate W1AW keeps its first entry (count 12, not 99), and AA1A sorts ahead of it.
    std::optional<std::string> image =
        mkdb::BuildCountsImage({{"W1AW", 12, "20061101"}, {"AA1A", 5, "20070315"}, {"W1AW", 99, "20070101"}}, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(*image, Record("", "0", "00000000") + Record("AA1A", "5", "20070315") + Record("W1AW", "12", "20061101"));

    // The image is refused for a callsign with a space, a count of 8 digits, a 7-character date or
    // a 16-character callsign, one more than the 15-byte field.
    EXPECT_FALSE(mkdb::BuildCountsImage({{"W1 AW", 1, "20061101"}}, &error));
    EXPECT_FALSE(mkdb::BuildCountsImage({{"W1AW", 10000000, "20061101"}}, &error));
    EXPECT_FALSE(mkdb::BuildCountsImage({{"W1AW", 1, "2006110"}}, &error));
    EXPECT_FALSE(mkdb::BuildCountsImage({{"ABCDEFGHIJKLMNOP", 1, "20061101"}}, &error));
}

}  // namespace
