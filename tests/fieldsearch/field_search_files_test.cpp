// Opening the field-search files and the readers of words, hit lists and
// records, on files the writer made and on damaged ones.
#include <gtest/gtest.h>

#include <string>

#include "tests/fieldsearch/field_search_fixture.h"
#include "wexonda/fieldsearch/word_lookup.h"
#include "wexonda/lookup/record.h"
#include "wexonda/base/scramble.h"
#include "wexonda/state/fields.h"

namespace {

using testing_support::FieldSearchFixture;
using testing_support::Long;
using testing_support::TestWord;
using testing_support::Word;
using wexonda::FieldLastName;

// An empty subclass, so these tests run under their own suite name over the shared fixture.
class FieldSearchFilesTest : public FieldSearchFixture {};

// Four bytes read most significant first and unsigned: 00 00 01 02 is 1 × 256 + 2 = 258, and FF FF
// FF FE stays 4294967294 rather than going negative.
TEST(BytesToLongTest, BigEndianUnsigned)
{
    // The length of 4 is passed because the leading zero bytes would end a C string at once.
    EXPECT_EQ(wexonda::BytesToLong(std::string("\x00\x00\x01\x02", 4)), 258u);
    EXPECT_EQ(wexonda::BytesToLong("\x7F\xFF\xFF\xFF"), 2147483647u);
    EXPECT_EQ(wexonda::BytesToLong("\xFF\xFF\xFF\xFE"), 4294967294u);
}

TEST_F(FieldSearchFilesTest, OpensTheThreeFilesOnTheDriveBoxDriveAndClosesTheLookupsSlots)
{
    testing_support::WriteFieldSearchDatabase(Ham0(), {"W1AW|186=HIRAM"});
    // DatabaseDrive starts as D:, so the check after the open shows the open rewrites it.
    S().lookup.DatabaseDrive = "D:";
    // The lookup's slots are opened first so the test can see the open close them.
    ASSERT_TRUE(S().lookup.dataSlot.Open(Ham0() / "wexonda.dat"));
    ASSERT_TRUE(S().lookup.indexSlot.Open(Ham0() / "wexonda.idx"));

    ASSERT_TRUE(wexonda::OpenFieldSearchFiles(S()));
    EXPECT_EQ(S().lookup.DatabaseDrive, "C:");
    EXPECT_FALSE(S().lookup.dataSlot.IsOpen());
    EXPECT_FALSE(S().lookup.indexSlot.IsOpen());
    const wexonda::FieldSearchState& search = S().fieldSearch;
    EXPECT_TRUE(search.dataSlot.IsOpen() && search.indexSlot.IsOpen() && search.wordSlot.IsOpen());

    // A lookup reopening its own slots leaves the search's open.
    ASSERT_TRUE(S().lookup.dataSlot.Open(Ham0() / "wexonda.dat"));
    S().lookup.dataSlot.Close();
    EXPECT_TRUE(search.dataSlot.IsOpen());

    wexonda::CloseFieldSearchFiles(S());
    EXPECT_FALSE(search.dataSlot.IsOpen() || search.indexSlot.IsOpen() || search.wordSlot.IsOpen());
}

TEST_F(FieldSearchFilesTest, AMissingFileGivesTheMessageAndLeavesEverySlotClosed)
{
    for (const char* missing : {"wexonda.dat", "wxiindex.dat", "wxi.dat"}) {
        SCOPED_TRACE(missing);
        testing_support::WriteFieldSearchDatabase(Ham0(), {"W1AW|186=HIRAM"});
        std::filesystem::remove(Ham0() / missing);
        // Cleared so each round counts only its own message.
        ts.prompts.shown.clear();
        // Each of the three files is missing in turn; the open fails with one message and a damage
        // line prefixed with "!", and leaves none of the three slots half open, so the entry count
        // reads 0.
        EXPECT_FALSE(wexonda::OpenFieldSearchFiles(S()));
        ASSERT_EQ(ts.prompts.shown.size(), 1u);
        EXPECT_EQ(ts.prompts.shown[0].text, "Could not find database on C:");
        EXPECT_EQ(DamageLines().back(), "!Could not find database on C:");
        const wexonda::FieldSearchState& search = S().fieldSearch;
        EXPECT_FALSE(search.dataSlot.IsOpen() || search.indexSlot.IsOpen() || search.wordSlot.IsOpen());
        EXPECT_EQ(wexonda::IndexEntryCount(S()), 0u);
    }
}

TEST_F(FieldSearchFilesTest, AnIndexOfTheClosingEntryAloneHoldsNoWords)
{
    // An index holding only its closing entry has one entry and no words.
    OpenWords({});
    EXPECT_EQ(wexonda::IndexEntryCount(S()), 1u);
    // The outputs start as "x" and 9, so the checks show the lookup resets them when nothing is
    // found.
    std::string hits = "x";
    std::int64_t count = 9;
    std::uint64_t start = 0, end = 0;
    wexonda::LookupExactWord(S(), Word("SMITH", FieldLastName), hits, count, start, end);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(hits.empty());
}

TEST_F(FieldSearchFilesTest, WordsAndTheirListsAreReadAtTheirPositions)
{
    const std::string longest = std::string(99, 'Q') + static_cast<char>(FieldLastName);
    OpenWords({{Word("AB", FieldLastName), {10, 20, 30}, ""},
               {Word("CD", FieldLastName), {}, ""},
               {longest, {40}, ""}});
    std::string word;
    std::uint64_t position = 0;

    // Entry 1 starts at position 1; "AB" and its tag take 3 bytes, so its list begins at 4.
    ASSERT_TRUE(wexonda::ReadIndexWord(S(), 1, word, position));
    EXPECT_EQ(word, Word("AB", FieldLastName));
    EXPECT_EQ(position, 4u);
    std::uint64_t start = position;
    std::string list;
    // The list runs up to the next entry's position: three hits of 5 bytes each are 15 bytes,
    // which moves start from 4 to 19.
    EXPECT_TRUE(wexonda::ReadHitList(S(), start, wexonda::IndexEntryPosition(S(), 2), list));
    EXPECT_EQ(list.size(), 15u);  // three hits
    EXPECT_EQ(start, 19u);

    // Its next entry gives the position right after its tag: no hits.
    ASSERT_TRUE(wexonda::ReadIndexWord(S(), 2, word, position));
    // "CD" starts at 19 and its list at 22, where the next entry also starts, so its list is
    // empty.
    EXPECT_EQ(word, Word("CD", FieldLastName));
    start = position;
    EXPECT_TRUE(wexonda::ReadHitList(S(), start, wexonda::IndexEntryPosition(S(), 3), list));
    EXPECT_TRUE(list.empty());

    // 99 characters and the tag: read whole, the list 100 bytes on.
    ASSERT_TRUE(wexonda::ReadIndexWord(S(), 3, word, position));
    EXPECT_EQ(word, longest);
    // The longest word starts at 22 and, with 99 characters and the tag, takes 100 bytes, putting
    // its list at 122.
    EXPECT_EQ(position, 22u + 100u);
    EXPECT_TRUE(DamageLines().empty());
}

TEST_F(FieldSearchFilesTest, AWordWithoutATagInOneHundredBytesIsThoseBytes)
{
    std::string stored(150, 'Z');
    // Scrambled at position 1, the position the only index entry names.
    wexonda::ScrambleBytes(stored.data(), stored.size(), 1);
    OpenRaw(Long(1) + Long(151), stored);
    std::string word;
    std::uint64_t position = 0;
    // With no tag in the first 100 bytes, the word is cut to those bytes and its list taken to
    // start at 1 + 100 = 101, with one damage line logged.
    ASSERT_TRUE(wexonda::ReadIndexWord(S(), 1, word, position));
    EXPECT_EQ(word, std::string(100, 'Z'));
    EXPECT_EQ(position, 101u);
    EXPECT_EQ(DamageLines().size(), 1u);
}

// Each record of a database the writer made reads back as its own cleaned
// text: the first from position 1, one directly followed by the next without
// the next one's 181, the last up to the end of the file.
TEST_F(FieldSearchFilesTest, EveryRecordReadsBackAsItsCleanedText)
{
    const std::vector<std::string> lines = {"AA1A|186=FIRST", "K1ABC|184=ANNE|186=SHORT", "W1AW|186=LAST|188=1 MAIN ST"};
    OpenDatabase(lines);
    // The offsets the writer recorded; the first record starts at 0.
    const std::vector<std::uint32_t> offsets = testing_support::RecordOffsets(Ham0());
    ASSERT_EQ(offsets.size(), 3u);
    EXPECT_EQ(offsets[0], 0u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Each record is expected without its first byte.
        std::string expected = testing_support::Record(lines[i]).substr(1);
        // The flag is cleared before each read so that the read can be seen to set it again.
        S().lookup.ScrambledData = false;
        std::string text;
        ASSERT_TRUE(wexonda::ReadHitRecord(S(), offsets[i], text));
        EXPECT_EQ(text, expected);
        EXPECT_TRUE(S().lookup.ScrambledData);
    }
}

TEST(CleanHitRecordTest, CutsAtTheNextRecordAndRemovesLineEndsAndStars)
{
    // Scrambles with the position it is given, so each call below hands CleanHitRecord the same
    // position to read the bytes back with.
    const auto scrambled = [](std::string plain, std::uint64_t position) {
        wexonda::ScrambleBytes(plain.data(), plain.size(), position);
        return plain;
    };
    const std::string next = "\xB5W2XYZ\xBAJONES";
    const std::string own = "\xB5K1ABC\xBA*SM\r\nITH";
    // The record is cut where the next one begins, and its line ends and stars are removed.
    EXPECT_EQ(wexonda::CleanHitRecord(scrambled(own + next, 41), 41), "K1ABC\xBASMITH");
    // A record longer than the bytes read: all of them after the 181.
    const std::string longRecord = "\xB5K1ABC\xBA" + std::string(1493, 'A');
    // 1500 bytes with no next record inside them: all of them except the first come back.
    EXPECT_EQ(wexonda::CleanHitRecord(scrambled(longRecord, 1), 1), longRecord.substr(1));
    // Fewer bytes than a record needs, and none: no fault.
    EXPECT_EQ(wexonda::CleanHitRecord(scrambled("\xB5K1", 1), 1), "K1");
    EXPECT_EQ(wexonda::CleanHitRecord("", 1), "");
}

TEST_F(FieldSearchFilesTest, HitOffsetsPastTheDataHaveNoRecord)
{
    OpenDatabase({"W1AW|186=HIRAM"});
    std::string text;
    const std::uint64_t size = S().fieldSearch.dataSlot.Size();
    // An offset at the data's size or at 2^31 has no record and leaves the text empty, while the
    // last byte's offset, size - 1, still reads.
    EXPECT_FALSE(wexonda::ReadHitRecord(S(), size, text));
    EXPECT_FALSE(wexonda::ReadHitRecord(S(), std::uint64_t{1} << 31, text));
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(wexonda::ReadHitRecord(S(), size - 1, text));
}

// Damaged files: the word concerned has no hits and a log line says why;
// nothing is read outside a file.
TEST_F(FieldSearchFilesTest, DamagedIndexAndListsGiveNoHitsAndALogLine)
{
    const std::string ab = Word("AB", FieldLastName);
    std::string storedAb = ab;
    wexonda::ScrambleBytes(storedAb.data(), storedAb.size(), 1);
    // A hit is 5 bytes: a four-byte offset and a zero byte.
    const std::string hit10 = testing_support::Long(10) + std::string(1, '\0');
    const std::string hit20 = testing_support::Long(20) + std::string(1, '\0');
    struct Case {
        const char* name;
        std::string index;
        std::string words;
    };
    // The index holds four-byte positions starting at 1. The cases give a list ending before the
    // word does, a list past the 9-byte data, positions of 2^31 and 0, a 7-byte list that is not
    // whole 5-byte hits, offsets that fall, and 10 index bytes that are two whole entries plus 2
    // stray bytes.
    const std::vector<Case> cases = {
        {"list end before its start", Long(1) + Long(2), storedAb + hit10},
        {"list past the file", Long(1) + Long(40), storedAb + hit10},
        {"position of 2^31", Long(0x80000000u) + Long(9), storedAb + hit10},
        {"position 0", Long(0) + Long(9), storedAb + hit10},
        {"word past the file", Long(200) + Long(201), storedAb + hit10},
        {"list not whole entries", Long(1) + Long(11), storedAb + hit10 + "xy"},
        {"falling offsets", Long(1) + Long(14), storedAb + hit20 + hit10},
        {"index not whole entries", Long(1) + Long(9) + "\x01\x02", storedAb + hit10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so each case's damage line is its own.
        ts.log.content.clear();
        OpenRaw(c.index, c.words);
        std::string hits;
        // Starts at -1 so the checks show the lookup set it.
        std::int64_t count = -1;
        std::uint64_t start = 0, end = 0;
        wexonda::LookupExactWord(S(), ab, hits, count, start, end);
        EXPECT_FALSE(DamageLines().empty());
        if (std::string(c.name) == "index not whole entries") {
            // The 2 stray bytes are ignored: the two whole entries still find AB and its one hit.
            EXPECT_EQ(wexonda::IndexEntryCount(S()), 2u);
            EXPECT_EQ(count, 1);  // the whole entries still work
        } else {
            EXPECT_EQ(count, 0);
            EXPECT_TRUE(hits.empty());
        }
    }
}

}  // namespace
