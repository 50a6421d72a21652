// The field-search writer: the keys of a record, the files' order and lists,
// and the read-back through the exact lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/fieldsearch/field_search_fixture.h"
#include "tests/support/spawn.h"
#include "tools/mkdb/database_writer.h"
#include "tools/mkdb/field_search_writer.h"
#include "tools/mkdb/synthetic.h"
#include "wexonda/fieldsearch/word_lookup.h"
#include "wexonda/base/scramble.h"
#include "wexonda/state/fields.h"

namespace {

using testing_support::FieldSearchFixture;
using testing_support::Record;

// "WORD/tag" texts for a key list, sorted, repeats kept.
std::vector<std::string> KeyTexts(const std::vector<std::string>& keys)
{
    // A key is the word followed by one tag byte; it becomes "WORD/tag" with the tag as an
    // unsigned number, e.g. "JONES" plus 186 gives "JONES/186". Sorting makes the comparison
    // ignore order, and repeats are kept so duplicate keys show.
    std::vector<std::string> texts;
    for (const std::string& key : keys) {
        texts.push_back(key.substr(0, key.size() - 1) + "/" +
                        std::to_string(static_cast<unsigned char>(key.back())));
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

struct KeyCase {
    std::string line;
    std::vector<std::string> keys;  // "WORD/tag", sorted
};

TEST(FieldSearchKeysTest, KeyRules)
{
    // Each case lists the keys the expected texts require, e.g. "N1BA/4" keyed without its slash,
    // a postcode with a dash giving both its full text and its first part, a 6-character grid
    // giving 4 and 6 characters, and JAMES in two name fields giving two keys.
    const std::vector<KeyCase> cases = {
        {"N1BA/4", {"N1BA4/181"}},
        {"K1AA|182=E|183=IV", {"E/182", "I/183", "K1AA/181", "V/183"}},
        {"K1AA|184=Mary Ann|186=O'Brien", {"ANN/186", "K1AA/181", "MARY/186", "OBRIEN/186"}},
        {"K1AA|188=1234 Oak Hill Rd 2nd", {"HILL/188", "K1AA/181", "OAK/188", "RD/188"}},
        {"K1AA|189=USA|191=St. Louis|192=MO|198=St. Charles", {"CHARLES/198", "K1AA/181", "LOUIS/191", "MO/192",
                                                                 "ST/191", "ST/198", "USA/189"}},
        {"K1AA|193=12345-6789", {"12345-6789/193", "12345/193", "K1AA/181"}},
        {"K1AA|193=K1A 0B6", {"0B6/193", "K1A/193", "K1AA/181"}},
        {"K1AA|202=fn42ab", {"FN42/202", "FN42AB/202", "K1AA/181"}},
        {"K1AA|202=FN42", {"FN42/202", "K1AA/181"}},
        {"K1AA|208=W2/K1ABC", {"K1AA/181", "W2K1ABC/208"}},
        {"K1AA|213=ANTNDXNGCW", {"ANTN/213", "DXNG/213", "K1AA/181"}},
        {"K1AA|218=NA 083", {"083/218", "K1AA/181", "NA/218"}},
        {"K1AA|186=JAMES|184=JAMES", {"JAMES/186", "JAMES/186", "K1AA/181"}},
        // Fields the search does not offer give no keys.
        {"K1AA|185=Q|187=JR|207=k1aa@example.com|210=http://x", {"K1AA/181"}},
        // An unlisted record shows only its callsign, class and type.
        {"K1AA|182=T|183=IL|186=HIDDEN", {"I/183", "K1AA/181", "L/183", "T/182"}},
        {"K1AA|186=" + std::string(100, 'X') + " " + std::string(99, 'Y'), {"K1AA/181", std::string(99, 'Y') + "/186"}},
    };
    for (const KeyCase& c : cases) {
        std::vector<std::string> expected = c.keys;
        // Sorted because KeyTexts returns its texts sorted.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(KeyTexts(mkdb::FieldSearchKeys(Record(c.line))), expected) << c.line;
    }
}

TEST(FieldSearchImageTest, RecordsShorterThanFiveBytesAreRefused)
{
    std::string error;
    // The first record here is too short, and so is a bare "K1AA". The third string, whose first
    // record is longer, builds.
    const std::string shortRecord = "\xB5K1A\xB5W1AW\xBAHIRAM";
    EXPECT_FALSE(mkdb::BuildFieldSearchImage(shortRecord, &error).has_value());
    EXPECT_NE(error.find("shorter than 5 bytes"), std::string::npos) << error;
    EXPECT_FALSE(mkdb::BuildFieldSearchImage("K1AA", &error).has_value());
    EXPECT_TRUE(mkdb::BuildFieldSearchImage("\xB5K1AB\xB5W1AW\xBAHIRAM", &error).has_value()) << error;
}

// Keys unique and ascending in unsigned byte order with their tags; lists
// ascending, one entry per record, fifth byte 0; the closing entry just past
// the last list.
TEST(FieldSearchImageTest, KeysAreUniqueAndSortedAndListsHoldEachRecordOnce)
{
    std::string data;
    // 400 synthetic records from seed 3, then two records added at the end, so K9ZZ lies after
    // every synthetic record.
    for (const std::string& record : mkdb::SyntheticRecords(400, 3)) data += record;
    data += Record("K9ZZ|184=SMITH|186=SMITH") + Record("K9ZY|186=SMITHSON");
    std::string error;
    std::optional<mkdb::FieldSearchImage> image = mkdb::BuildFieldSearchImage(data, &error);
    ASSERT_TRUE(image.has_value()) << error;
    const std::string& index = image->index;
    ASSERT_EQ(index.size() % 4, 0u);
    // The index is 4-byte positions: one per word plus a closing entry, which is subtracted here.
    const std::size_t words = index.size() / 4 - 1;
    // Positions count from 1 (the word text is read at position - 1), so the closing entry is one
    // past the end of the word data.
    EXPECT_EQ(wexonda::BytesToLong(index.substr(words * 4)), image->words.size() + 1);
    std::string previous;
    bool sawSmith = false;
    for (std::size_t k = 0; k < words; ++k) {
        const std::uint32_t position = wexonda::BytesToLong(index.substr(k * 4, 4));
        const std::uint32_t next = wexonda::BytesToLong(index.substr(k * 4 + 4, 4));
        ASSERT_LT(position, next);
        // The bytes from one position to the next hold one word followed by its hit list.
        std::string stretch = image->words.substr(position - 1, next - position);
        std::string plain = stretch;
        // The scrambling is keyed by the position; only the word part is read from this copy, and
        // the list below is taken from the stored bytes.
        wexonda::ScrambleBytes(plain.data(), plain.size(), position);
        std::size_t length = 0;
        while (static_cast<unsigned char>(plain[length]) < 181) ++length;
        const std::string word = plain.substr(0, length + 1);
        // std::string compares chars as unsigned char, so strictly greater means unsigned byte
        // order and no repeated words.
        ASSERT_LT(previous, word);  // unsigned byte order, no repeats
        previous = word;
        const std::string list = stretch.substr(length + 1);
        // Each entry is 5 bytes: a 4-byte record offset and a zero byte, in strictly rising offset
        // order.
        ASSERT_EQ(list.size() % 5, 0u);
        ASSERT_FALSE(list.empty());
        for (std::size_t at = 0; at < list.size(); at += 5) {
            EXPECT_EQ(list[at + 4], '\0');
            if (at > 0) {
                EXPECT_LT(wexonda::BytesToLong(list.substr(at - 5, 4)), wexonda::BytesToLong(list.substr(at, 4)));
            }
        }
        if (word == testing_support::Word("SMITH", wexonda::FieldLastName)) {
            sawSmith = true;
            // K9ZZ is SMITH twice over but one hit.
            const std::uint32_t k9zz = static_cast<std::uint32_t>(data.find(Record("K9ZZ|184=SMITH|186=SMITH")));
            const std::string last = list.substr(list.size() - 5, 4);
            EXPECT_EQ(wexonda::BytesToLong(last), k9zz);
            if (list.size() >= 10) {
                EXPECT_NE(wexonda::BytesToLong(list.substr(list.size() - 10, 4)), k9zz);
            }
        }
    }
    EXPECT_TRUE(sawSmith);
}

class FieldSearchWriterTest : public FieldSearchFixture {};

// The whole road: the database writer, the field-search writer with its
// read-back, and the search's own reading of what was written.
TEST_F(FieldSearchWriterTest, WritesFilesTheLookupsRead)
{
    std::vector<std::string> records = mkdb::SyntheticRecords(1500, 9);
    std::string error;
    ASSERT_TRUE(mkdb::WriteDatabase(Ham0(), records, {}, &error)) << error;
    std::size_t keys = 0;
    ASSERT_TRUE(mkdb::WriteFieldSearch(Ham0(), &error, &keys)) << error;
    // Each record yields at least its callsign key plus others, so there are more keys than the
    // 1500 records.
    EXPECT_GT(keys, 1500u);
    ASSERT_TRUE(wexonda::OpenFieldSearchFiles(S()));
    // The index count includes the closing entry.
    EXPECT_EQ(wexonda::IndexEntryCount(S()), keys + 1);

    // Every record is found by its callsign, and its hit reads back as it.
    for (std::size_t i = 0; i < records.size(); i += 97) {
        const std::string call = mkdb::CallOf(records[i]);
        std::string hits;
        std::int64_t count = 0;
        std::uint64_t start = 0, end = 0;
        wexonda::LookupExactWord(S(), testing_support::Word(call, wexonda::FieldCallsign), hits, count, start, end);
        ASSERT_EQ(count, 1) << call;
        std::string text;
        ASSERT_TRUE(wexonda::ReadHitRecord(S(), wexonda::BytesToLong(hits), text));
        EXPECT_EQ(text, records[i].substr(1));
    }
}

TEST_F(FieldSearchWriterTest, SyntheticRecordsCarryTheRareFields)
{
    const std::vector<std::string> records = mkdb::SyntheticRecords(5000, 1);
    std::set<std::string> rareNames;
    int qsl = 0, iota = 0, country = 0;
    for (const std::string& record : records) {
        for (const std::string& key : mkdb::FieldSearchKeys(record)) {
            const auto tag = static_cast<unsigned char>(key.back());
            if (tag == wexonda::FieldQSLManager) ++qsl;
            if (tag == wexonda::FieldIOTA && key == testing_support::Word("083", wexonda::FieldIOTA)) ++iota;
            if (tag == wexonda::FieldCountry) ++country;
            // Size 10 is a 9-character name plus its tag byte.
            if (tag == wexonda::FieldLastName && key.size() == 10) rareNames.insert(key);
        }
    }
    EXPECT_GT(qsl, 5);
    EXPECT_GT(iota, 2);
    EXPECT_GT(country, 5);
    EXPECT_GT(rareNames.size(), 100u);
}

TEST_F(FieldSearchWriterTest, APlainDataFileIsRefused)
{
    std::string error;
    mkdb::DatabaseOptions options;
    // An unscrambled data file, which the field-search writer must refuse with a message naming
    // scrambled.
    options.scrambled = false;
    ASSERT_TRUE(mkdb::WriteDatabase(Ham0(), {Record("W1AW|186=HIRAM")}, options, &error)) << error;
    EXPECT_FALSE(mkdb::WriteFieldSearch(Ham0(), &error));
    EXPECT_NE(error.find("scrambled"), std::string::npos) << error;
}

TEST_F(FieldSearchWriterTest, TheCommandLineWritesTheFilesForTheScrambledDataFileOnly)
{
    const std::string out = ts.dir.Path().string() + "/cd";
    testing_support::SpawnResult written = testing_support::Spawn(
        {WEXONDA_MKDB_PATH, {"--synthetic", "300", "--out", out, "--fieldsearch"}, {}, {}});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_NE(written.out.find("field-search files written: "), std::string::npos) << written.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(out + "/ham0/wxiindex.dat"));
    EXPECT_TRUE(std::filesystem::is_regular_file(out + "/ham0/wxi.dat"));

    // Each alternative data format is refused with status 2 and the same message on stderr.
    for (const char* other : {"--plain", "--ast"}) {
        testing_support::SpawnResult refused = testing_support::Spawn(
            {WEXONDA_MKDB_PATH, {"--synthetic", "30", "--out", out, "--fieldsearch", other}, {}, {}});
        EXPECT_EQ(refused.status, 2) << other;
        EXPECT_NE(refused.err.find("--fieldsearch needs the scrambled wexonda.dat"), std::string::npos) << refused.err;
    }
}

}  // namespace
