// Tests of the synthetic records and of the wexonda-mkdb command line, run as
// a separate process.
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/spawn.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdb/database_writer.h"
#include "tools/mkdb/synthetic.h"
#include "wexonda/lookup/database_files.h"
#include "wexonda/lookup/record.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Only upper-case ASCII letters count, so a lower-case callsign fails the suffix and prefix
// checks.
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

// K, N, W, AA-AL, KA-KZ, NA-NZ or WA-WZ, one digit, one to three letters.
bool IsUsCallsign(const std::string& call)
{
    // The first digit must sit at index 1 or 2, which limits the prefix to one or two letters:
    // "W1AW" splits as "W" / "1" / "AW", and "AA1A" as "AA" / "1" / "A"; a call with no digit, a
    // leading digit or a three-letter prefix is rejected.
    std::size_t digit = call.find_first_of("0123456789");
    if (digit == std::string::npos || digit == 0 || digit > 2) return false;
    std::string prefix = call.substr(0, digit);
    // A two-letter prefix needs an upper-case second letter, and if it starts with A that letter
    // must not pass L, so "AL7X" passes and "AM7X" fails.
    bool prefixOk = prefix.size() == 1 ? (prefix == "K" || prefix == "N" || prefix == "W")
                                       : (IsLetter(prefix[1]) && (prefix[0] == 'K' || prefix[0] == 'N' ||
                                                                  prefix[0] == 'W' ||
                                                                  (prefix[0] == 'A' && prefix[1] <= 'L')));
    // Everything after the single digit is the suffix; a second digit in it fails the letter loop
    // below.
    std::string suffix = call.substr(digit + 1);
    if (!prefixOk || suffix.empty() || suffix.size() > 3) return false;
    for (char c : suffix) {
        if (!IsLetter(c)) return false;
    }
    return true;
}

// Maidenhead locator of a position, computed independently of the generator.
std::string Locator(double lat, double lon)
{
    // Shifting by 180 and 90 makes both values non-negative, so the int casts truncate downward;
    // this holds only for a latitude below 90 and a longitude below 180, past which the first
    // letters step beyond the field range.
    double x = lon + 180.0;
    double y = lat + 90.0;
    std::string grid;
    // Fields span 20 by 10 degrees, squares 2 by 1 degrees, and subsquares a 24th of a square. For
    // 41.71, -72.72: x=107.28 and y=131.71 give F, N, 3 (7.28/2), 1 (1.71), p (1.28*12=15.36) and
    // r (0.71*24=17.04), so FN31pr.
    grid += static_cast<char>('A' + static_cast<int>(x / 20));
    grid += static_cast<char>('A' + static_cast<int>(y / 10));
    grid += static_cast<char>('0' + static_cast<int>(std::fmod(x, 20) / 2));
    grid += static_cast<char>('0' + static_cast<int>(std::fmod(y, 10)));
    grid += static_cast<char>('a' + static_cast<int>(std::fmod(x, 2) * 12));
    grid += static_cast<char>('a' + static_cast<int>(std::fmod(y, 1) * 24));
    return grid;
}

// The generator must be a pure function of count and seed; a zero count gives an empty vector.
TEST(SyntheticRecordsTest, SameSeedSameRecordsOtherSeedOtherRecords)
{
    std::vector<std::string> first = mkdb::SyntheticRecords(500, 7);
    EXPECT_EQ(first.size(), 500u);
    EXPECT_EQ(first, mkdb::SyntheticRecords(500, 7));
    std::vector<std::string> other = mkdb::SyntheticRecords(500, 8);
    EXPECT_NE(first, other);
    // Comparing the first records shows that a new seed changes the output from its start, not
    // just somewhere later.
    EXPECT_NE(first.front(), other.front());
    EXPECT_TRUE(mkdb::SyntheticRecords(0, 7).empty());
}

// One set of 20000 records is built once for the whole suite and shared by its tests, because
// generating it per test would be slow. Records() is valid only between SetUpTestSuite and
// TearDownTestSuite.
class SyntheticRecordsShape : public ::testing::Test {
protected:
    static void SetUpTestSuite() { records_ = new std::vector<std::string>(mkdb::SyntheticRecords(20000, 1)); }
    static void TearDownTestSuite()
    {
        delete records_;
        records_ = nullptr;
    }
    static const std::vector<std::string>& Records() { return *records_; }

private:
    static std::vector<std::string>* records_;
};

std::vector<std::string>* SyntheticRecordsShape::records_ = nullptr;

TEST_F(SyntheticRecordsShape, CallsignsAreUniqueUsCallsigns)
{
    std::set<std::string> calls;
    for (const std::string& record : Records()) {
        std::string call = mkdb::CallOf(record);
        EXPECT_TRUE(IsUsCallsign(call)) << call;
        // insert reports false for a callsign already seen, and the message names the repeat.
        EXPECT_TRUE(calls.insert(call).second) << "duplicate " << call;
    }
    EXPECT_EQ(calls.size(), Records().size());
}

TEST_F(SyntheticRecordsShape, RecordsAreTaggedTextsWithPlainValuesInTagOrder)
{
    for (const std::string& record : Records()) {
        ASSERT_FALSE(record.empty());
        // Every record must open with tag byte 181.
        ASSERT_EQ(static_cast<unsigned char>(record[0]), 181) << record;
        // Starting from 181 makes a second 181 tag, or any tag not above the previous one, fail
        // the ordering check.
        int lastTag = 181;
        for (std::size_t i = 1; i < record.size(); ++i) {
            auto byte = static_cast<unsigned char>(record[i]);
            // Bytes from 181 up are tags and must strictly rise. Each tag needs at least one value
            // byte after it, so a tag as the final byte or two tags in a row mean an empty field.
            if (byte >= 181) {
                ASSERT_GT(byte, lastTag) << "tag out of order in " << record;
                ASSERT_LT(i + 1, record.size()) << "empty last field in " << record;
                ASSERT_LT(static_cast<unsigned char>(record[i + 1]), 181) << "empty field in " << record;
                lastTag = byte;
            } else {
                // Value bytes must be printable ASCII other than '*'.
                ASSERT_TRUE(byte >= 32 && byte <= 126 && byte != '*') << "byte " << int(byte) << " in " << record;
            }
        }
    }
}

TEST_F(SyntheticRecordsShape, RecordsParseIntoConsistentFields)
{
    // All callsigns are gathered first so that an X record may point at a record that comes after
    // it.
    std::set<std::string> calls;
    for (const std::string& record : Records()) calls.insert(mkdb::CallOf(record));

    std::map<std::string, int> types;
    for (const std::string& record : Records()) {
        // The record is parsed from a copy, so the shared suite records stay as they are whatever
        // ParseRecord does with its argument.
        std::string text = record;
        wexonda::Fields fields;
        wexonda::ParseRecord(text, fields);
        const std::string& call = fields[wexonda::FieldCallsign];
        ASSERT_EQ(call, mkdb::CallOf(record));
        const std::string& type = fields[wexonda::FieldRecordType];
        ++types[type];

        // An X record's last-name field carries, after its first 11 characters, the callsign of
        // another record in the set, never its own.
        if (type == "X") {
            const std::string& target = fields[wexonda::FieldLastName];
            ASSERT_GT(target.size(), 11u) << record;
            EXPECT_TRUE(calls.count(target.substr(11))) << record;
            EXPECT_NE(target.substr(11), call);
            continue;
        }
        // IL records need only a class; the location, date and name checks below are skipped for
        // them.
        if (type == "IL") {
            EXPECT_FALSE(fields[wexonda::FieldClass].empty()) << record;
            continue;
        }
        const std::string& grid = fields[wexonda::FieldGridSquare];
        ASSERT_EQ(grid.size(), 6u) << record;
        // strtod yields 0 for an empty field, which falls outside the box below and so fails too.
        double lat = std::strtod(fields[wexonda::FieldLatitude].c_str(), nullptr);
        double lon = std::strtod(fields[wexonda::FieldLongitude].c_str(), nullptr);
        // The coordinates must lie within the box of latitude 18 to 66 and longitude -162 to -66,
        // and the stored grid must match the locator computed independently above.
        EXPECT_TRUE(lat > 18 && lat < 66 && lon > -162 && lon < -66) << record;
        EXPECT_EQ(grid, Locator(lat, lon)) << record;
        EXPECT_FALSE(fields[wexonda::FieldCity].empty()) << record;
        EXPECT_EQ(fields[wexonda::FieldState].size(), 2u) << record;
        EXPECT_FALSE(fields[wexonda::FieldAddress].empty()) << record;

        const std::string& issued = fields[wexonda::FieldIssueDate];
        const std::string& processed = fields[wexonda::FieldProcessDate];
        // Dates are eight-character YYYYMMDD strings, so plain string comparison orders them by
        // date: birth before issue, issue no later than processing, and processing before
        // 20261101.
        EXPECT_EQ(issued.size(), 8u) << record;
        EXPECT_EQ(processed.size(), 8u) << record;
        EXPECT_LT(processed, "20261101") << record;
        EXPECT_GE(processed, issued) << record;
        EXPECT_LT(fields[wexonda::FieldBirthDate], issued) << record;
        // A vanity type appears exactly on IV records, and it uses only the letters A to F.
        EXPECT_EQ(type == "IV", !fields[wexonda::FieldVanityType].empty()) << record;
        if (type == "IV") {
            EXPECT_EQ(fields[wexonda::FieldVanityType].find_first_not_of("ABCDEF"), std::string::npos) << record;
        }
        // C records carry no class. Every other type needs a first name and a class made only of
        // the letters E, A, G, P, T and N.
        if (type == "C") {
            EXPECT_TRUE(fields[wexonda::FieldClass].empty()) << record;
        } else {
            EXPECT_EQ(fields[wexonda::FieldClass].find_first_not_of("EAGPTN"), std::string::npos) << record;
            EXPECT_FALSE(fields[wexonda::FieldFirstName].empty()) << record;
        }
        // Interests are back-to-back four-character codes, so the length is a multiple of 4.
        EXPECT_EQ(fields[wexonda::FieldInterests].size() % 4, 0u) << record;
    }
    for (const char* type : {"I", "C", "IV", "ID", "IQ", "X", "IL"}) EXPECT_GT(types[type], 0) << type;
    // With 20000 records, more than 15000 must be of type I.
    EXPECT_GT(types["I"], static_cast<int>(Records().size()) * 3 / 4);
}

// Every interest code a record holds is an item of the interest table, under
// a category heading.
TEST_F(SyntheticRecordsShape, InterestTableNamesEveryCodeTheRecordsUse)
{
    const std::string table = mkdb::SyntheticInterestTable();
    ASSERT_GE(table.size(), 2u);
    // The final CRLF lets the loop below find an end for every line, the last one included.
    EXPECT_EQ(table.substr(table.size() - 2), "\r\n");
    std::set<std::string> codes;
    bool inCategory = false;
    for (std::size_t at = 0; at < table.size();) {
        std::size_t end = table.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = table.substr(at, end - at);
        at = end + 2;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
        // The rfind at position 0 is a prefix test. A "---" line opens a category and must carry
        // text after the dashes.
        if (line.rfind("---", 0) == 0) {
            EXPECT_GT(line.size(), 3u);
            inCategory = true;
            continue;
        }
        // An item line before any heading fails the check.
        EXPECT_TRUE(inCategory) << line;
        // An item line holds a four-character code plus at least two further characters, and no
        // code may be listed twice.
        ASSERT_GE(line.size(), 6u) << line;
        EXPECT_TRUE(codes.insert(line.substr(0, 4)).second) << "listed twice: " << line;
    }
    int withInterests = 0;
    for (const std::string& record : Records()) {
        std::string text = record;
        wexonda::Fields fields;
        wexonda::ParseRecord(text, fields);
        const std::string& interests = fields[wexonda::FieldInterests];
        if (!interests.empty()) ++withInterests;
        // Each four-character slice of the interests field must be a code from the table.
        for (std::size_t at = 0; at < interests.size(); at += 4) {
            EXPECT_EQ(codes.count(interests.substr(at, 4)), 1u) << interests.substr(at, 4);
        }
    }
    // More than 100 records must have interests, so the code check above cannot pass on empty
    // fields alone.
    EXPECT_GT(withInterests, 100);
}

// The wexonda-mkdb binary, run with a fixed argument vector.
class MkdbCli : public ::testing::Test {
protected:
    using Result = testing_support::SpawnResult;

    void SetUp() override
    {
        // A non-empty WEXONDA_MKDB variable overrides the built-in WEXONDA_MKDB_PATH; an empty
        // value counts as unset.
        const char* binary = std::getenv("WEXONDA_MKDB");
        if (binary == nullptr || *binary == '\0') binary = WEXONDA_MKDB_PATH;
        binary_ = binary;
    }

    // The two empty members leave the working folder and the extra environment unset; the render
    // tests fill those positions with a folder and WEXONDA_DRIVES.
    Result Run(const std::vector<std::string>& args) { return testing_support::Spawn({binary_, args, {}, {}}); }

    fs::path Path(const std::string& name) const { return dir_.Path() / name; }

    // Each test gets its own TempDir, so files written by one test are never seen by another.
    TempDir dir_;
    std::string binary_;
};

// Three stations with mixed CRLF and LF endings, a # comment, an empty line and a blank-only line;
// the tool must skip the non-records.
constexpr const char* kSmallRecords =
    "# three stations\r\n"
    "W1AW|182=E|183=C|186=ARRL HQ|191=NEWINGTON|192=CT\r\n"
    "\r\n"
    "K1ABC|182=G|184=JOHN|186=SMITH\n"
    "   \n"
    "AA1A|182=E|184=MARY\n";

TEST_F(MkdbCli, RecordsFileGivesAScrambledDatabaseThatLooksUp)
{
    WriteFile(Path("records.txt"), kSmallRecords);
    testing_support::TestSession ts("D");
    Result result = Run({"--records", Path("records.txt").string(), "--out", ts.Drive('D').string()});
    ASSERT_EQ(result.status, 0) << result.err;

    fs::path ham0 = ts.Drive('D') / "ham0";
    std::string data = ReadFile(ham0 / "wexonda.dat");
    std::string index = ReadFile(ham0 / "wexonda.idx");
    ASSERT_FALSE(data.empty());
    // Without --plain the data file starts with byte 182 instead of the plain tag 181, and no .ast
    // file is written.
    EXPECT_EQ(static_cast<unsigned char>(data[0]), 182);
    ASSERT_FALSE(index.empty());
    // The index is made of fixed-length lines.
    EXPECT_EQ(index.size() % wexonda::kIndexLineLength, 0u);
    EXPECT_FALSE(fs::exists(ham0 / "wexonda.ast"));

    wexonda::Session& session = *ts.session;
    // The drive letter D: maps to the session's temporary drive, so OpenFiles finds ham0 there. A
    // positive position means the index found the call.
    session.lookup.DatabaseDrive = "D:";
    wexonda::OpenFiles(session);
    const wexonda::IndexHit hit = wexonda::SearchIndex(session, "K1ABC");
    ASSERT_GT(hit.position, 0);
    std::string record = wexonda::ReadRecordAt(session, hit, "K1ABC");
    wexonda::Fields fields;
    wexonda::ParseRecord(record, fields);
    EXPECT_EQ(fields[wexonda::FieldCallsign], "K1ABC");
    EXPECT_EQ(fields[wexonda::FieldFirstName], "JOHN");
    EXPECT_EQ(fields[wexonda::FieldLastName], "SMITH");
}

TEST_F(MkdbCli, PlainAlternativeFileWithModificationDate)
{
    WriteFile(Path("records.txt"), kSmallRecords);
    Result result = Run({"--records", Path("records.txt").string(), "--out", Path("cd").string(), "--plain",
                         "--ast", "--mtime", "20261101"});
    ASSERT_EQ(result.status, 0) << result.err;

    fs::path ham0 = Path("cd") / "ham0";
    EXPECT_FALSE(fs::exists(ham0 / "wexonda.dat"));
    std::string data = ReadFile(ham0 / "wexonda.ast");
    ASSERT_FALSE(data.empty());
    // With --plain the .ast file keeps tag 181 first and the callsign text readable, and no .dat
    // file is written.
    EXPECT_EQ(static_cast<unsigned char>(data[0]), 181);
    EXPECT_NE(data.find("K1ABC"), std::string::npos);

    struct stat info {};
    ASSERT_EQ(stat((ham0 / "wexonda.ast").c_str(), &info), 0);
    // The modification time is read back in local time and formatted as YYYYMMDD, so --mtime must
    // set that local date.
    std::tm local{};
    ASSERT_NE(localtime_r(&info.st_mtime, &local), nullptr);
    char date[16];
    std::strftime(date, sizeof date, "%Y%m%d", &local);
    EXPECT_STREQ(date, "20261101");
}

// A new image written over an older one under the other data file name: the
// program must read the new records through the new index.
TEST_F(MkdbCli, NewImageOverAnOlderOneUnderTheOtherNameIsConsistent)
{
    WriteFile(Path("old.txt"), "K1OLD|182=E|184=OLD\r\nW9OLD|182=E|184=OLDER\r\n");
    WriteFile(Path("records.txt"), kSmallRecords);
    struct Case {
        const char* older;  // the first run's switch, "" for none
        const char* newer;
        const char* written;
        const char* gone;
    };
    // Each case writes the old records under one data file name and the new ones under the other;
    // the first run's file must be gone afterwards.
    for (const Case& c : {Case{"", "--ast", "wexonda.ast", "wexonda.dat"},
                          Case{"--ast", "", "wexonda.dat", "wexonda.ast"}}) {
        SCOPED_TRACE(c.written);
        testing_support::TestSession ts("D");
        const std::string drive = ts.Drive('D').string();
        std::vector<std::string> first{"--records", Path("old.txt").string(), "--out", drive};
        std::vector<std::string> second{"--records", Path("records.txt").string(), "--out", drive};
        // An empty switch string means the run gets no extra argument.
        if (*c.older != '\0') first.push_back(c.older);
        if (*c.newer != '\0') second.push_back(c.newer);
        ASSERT_EQ(Run(first).status, 0);
        Result result = Run(second);
        ASSERT_EQ(result.status, 0) << result.err;

        const fs::path ham0 = ts.Drive('D') / "ham0";
        EXPECT_TRUE(fs::exists(ham0 / c.written));
        EXPECT_FALSE(fs::exists(ham0 / c.gone));
        wexonda::Session& session = *ts.session;
        session.lookup.DatabaseDrive = "D:";
        wexonda::OpenFiles(session);
        for (const char* call : {"AA1A", "K1ABC", "W1AW"}) {
            const wexonda::IndexHit hit = wexonda::SearchIndex(session, call);
            ASSERT_GT(hit.position, 0) << call;
            EXPECT_EQ(mkdb::CallOf(wexonda::ReadRecordAt(session, hit, call)), call);
        }
        const wexonda::IndexHit old = wexonda::SearchIndex(session, "K1OLD");
        // K1OLD must be either absent from the index or unreadable; a missing hit reads as ""
        // without calling ReadRecordAt.
        EXPECT_EQ(old.position > 0 ? wexonda::ReadRecordAt(session, old, "K1OLD") : "", "");
    }
}

// The read-back of an update pair opens it as the lookup does and finds a
// damaged index.
TEST(UpdatePairReadBackTest, IntactPairVerifiesDamagedIndexDoesNot)
{
    TempDir dir;
    const std::vector<std::string> records = mkdb::SyntheticRecords(300, 5);
    std::string error;
    ASSERT_TRUE(mkdb::WriteUpdatePair(dir.Path(), "202612", records, &error)) << error;
    EXPECT_TRUE(mkdb::VerifyUpdatePair(dir.Path(), "202612", records, &error)) << error;

    // Every entry pointing at the first record: later records lie beyond
    // the window read from it.
    std::string index = ReadFile(dir.Path() / "202612.IDX");
    // Starting at the second line leaves the first index entry untouched. Each later line has its
    // ten characters from offset 14 replaced by a right-aligned 6, as long as the line starts
    // inside the file.
    for (std::size_t line = 1; line * wexonda::kIndexLineLength < index.size(); ++line) {
        index.replace(line * wexonda::kIndexLineLength + 14, 10, "         6");
    }
    WriteFile(dir.Path() / "202612.IDX", index);
    EXPECT_FALSE(mkdb::VerifyUpdatePair(dir.Path(), "202612", records, &error));
    EXPECT_NE(error.find("read-back of "), std::string::npos) << error;

    // No 202611 pair was ever written, so opening it fails with its own message.
    EXPECT_FALSE(mkdb::VerifyUpdatePair(dir.Path(), "202611", records, &error));
    EXPECT_NE(error.find("cannot open the update pair 202611"), std::string::npos) << error;
}

TEST_F(MkdbCli, SyntheticSparseDatabase)
{
    // With --sparse 4, the 2000 records must give at least 500 and fewer than 1000 index lines.
    Result result = Run({"--synthetic", "2000", "--seed", "3", "--sparse", "4", "--out", Path("cd").string()});
    ASSERT_EQ(result.status, 0) << result.err;

    std::string index = ReadFile(Path("cd") / "ham0" / "wexonda.idx");
    ASSERT_EQ(index.size() % wexonda::kIndexLineLength, 0u);
    std::size_t lines = index.size() / wexonda::kIndexLineLength;
    EXPECT_GE(lines, 2000u / 4);
    EXPECT_LT(lines, 2000u / 2);
    // The data must average more than 50 bytes per record.
    EXPECT_GT(ReadFile(Path("cd") / "ham0" / "wexonda.dat").size(), 2000u * 50);
}

TEST_F(MkdbCli, UpdatePairAndUserEditedLines)
{
    WriteFile(Path("records.txt"), kSmallRecords);
    std::vector<std::string> args{"--records", Path("records.txt").string(), "--work", Path("work").string(),
                                  "--update", "202612", "--user"};
    ASSERT_EQ(Run(args).status, 0);
    std::string data = ReadFile(Path("work") / "202612.DAT");
    ASSERT_FALSE(data.empty());
    // The update pair lands in the work folder under its month name, and its data starts with byte
    // 182 like the default database.
    EXPECT_EQ(static_cast<unsigned char>(data[0]), 182);
    EXPECT_EQ(ReadFile(Path("work") / "202612.IDX").size() % wexonda::kIndexLineLength, 0u);

    // A second run appends to the user-edited file.
    ASSERT_EQ(Run({"--records", Path("records.txt").string(), "--work", Path("work").string(), "--user"}).status, 0);
    std::string user = ReadFile(Path("work") / "wexonda.usr");
    std::size_t lines = 0;
    // Each CRLF is counted, then the search restarts past it; two runs of three records each give
    // 6 lines.
    for (std::size_t at = user.find("\r\n"); at != std::string::npos; at = user.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 6u);
    EXPECT_EQ(user.substr(user.size() - 2), "\r\n");
    EXPECT_NE(user.find("K1ABC"), std::string::npos);
}

TEST_F(MkdbCli, BadArgumentsGiveUsageAndStatusTwo)
{
    WriteFile(Path("records.txt"), kSmallRecords);
    std::string records = Path("records.txt").string();
    std::string out = Path("cd").string();
    // Each vector is a bad combination: a missing source or --out, a bad count, two sources, a
    // dangling or repeated --out, sparse 0, a malformed or impossible --mtime, a switch that
    // conflicts with the source or output, and an update name that is invalid or leaves the
    // folder.
    const std::vector<std::vector<std::string>> cases{
        {},
        {"--bogus"},
        {"--synthetic", "10"},
        {"--synthetic", "abc", "--out", out},
        {"--synthetic", "0", "--out", out},
        {"--synthetic", "-5", "--out", out},
        {"--synthetic", "10", "--records", records, "--out", out},
        {"--synthetic", "10", "--out"},
        {"--synthetic", "10", "--out", out, "--sparse", "0"},
        {"--synthetic", "10", "--out", out, "--mtime", "2026111"},
        {"--synthetic", "10", "--out", out, "--mtime", "20261301"},
        {"--synthetic", "10", "--out", out, "--out", out},
        {"--records", records, "--out", out, "--seed", "4"},
        {"--records", records, "--work", out, "--plain"},
        {"--records", records, "--work", out},
        {"--records", records, "--out", out, "--user"},
        {"--records", records, "--work", out, "--update", "202613"},
        {"--records", records, "--work", out, "--update", "../x"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const std::string& arg : args) shown += arg + " ";
        Result result = Run(args);
        EXPECT_EQ(result.status, 2) << shown;
        EXPECT_NE(result.err.find("Usage:"), std::string::npos) << shown;
    }
    // Argument errors must stop the tool before anything is created under the output path.
    EXPECT_FALSE(fs::exists(out));

    // --help exits 0 and prints its usage on standard output rather than the error stream.
    Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--synthetic"), std::string::npos);
}

TEST_F(MkdbCli, MalformedRecordLineFailsNamingTheLine)
{
    // The fourth line has no callsign, and the error must name it as records.txt:4:, counting
    // comment and empty lines.
    WriteFile(Path("records.txt"), "# header\nW1AW|182=E\n\n|184=NOCALL\nK1ABC|182=G\n");
    Result result = Run({"--records", Path("records.txt").string(), "--out", Path("cd").string()});
    // A bad record gives status 1, apart from usage errors at 2, and no data file is left behind.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("records.txt:4:"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(Path("cd") / "ham0" / "wexonda.dat"));

    // A missing records file also gives status 1, and the message names the file.
    Result missing = Run({"--records", Path("none.txt").string(), "--out", Path("cd").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.txt"), std::string::npos) << missing.err;
}

}  // namespace
