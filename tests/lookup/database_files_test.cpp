// Tests of the database pair: opening, the index search and the record read.
#include "wexonda/lookup/database_files.h"

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "tests/support/file_age.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdb/database_writer.h"
#include "wexonda/base/scramble.h"
#include "wexonda/lookup/user_files.h"
#include "wexonda/state/session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TestSession;
using testing_support::WriteFile;
using Lines = std::vector<std::string>;

std::string Rec(std::string_view line)
{
    std::string error;
    std::optional<std::string> record = mkdb::RecordFromLine(line, &error);
    EXPECT_TRUE(record.has_value()) << line << ": " << error;
    return record.value_or("");
}

// What ReadRecordAt returns for a stored record followed by another one or
// the end of the file.
std::string Found(const std::string& record) { return record.substr(1) + "\xB5"; }

std::string IndexLine(std::string key, long long position)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%10lld", position);
    key.resize(13, ' ');
    return key + " " + digits + "\r\n";
}

// A line of exactly 24 characters and CR LF.
std::string Raw24(std::string text)
{
    text.resize(24, ' ');
    return text + "\r\n";
}

bool Contains(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class DatabaseFiles : public ::testing::Test {
protected:
    wexonda::Session& S() { return *ts.session; }
    fs::path Ham0(char drive) const { return ts.Drive(drive) / "ham0"; }

    void Write(char drive, const std::vector<std::string>& records, mkdb::DatabaseOptions options = {})
    {
        std::string error;
        ASSERT_TRUE(mkdb::WriteDatabase(Ham0(drive), records, options, &error)) << error;
    }
    void OpenOn(std::string drive)
    {
        S().lookup.DatabaseDrive = std::move(drive);
        wexonda::OpenFiles(S());
    }
    // Hand-made files on D:, opened the normal way.
    void OpenRaw(const std::string& data, const std::string& index)
    {
        WriteFile(Ham0('D') / "wexonda.dat", data);
        WriteFile(Ham0('D') / "wexonda.idx", index);
        OpenOn("D:");
    }
    // pace: the medium's, as the search's reads meet it.
    std::string Lookup(std::string_view call, const wexonda::IndexPace& pace = {})
    {
        const wexonda::IndexHit hit = wexonda::SearchIndex(S(), call, pace);
        return hit.position > 0 ? wexonda::ReadRecordAt(S(), hit, call) : std::string();
    }
    Lines Log() const { return ts.log.Lines(); }
    // What the lookup holds in memory for the index in the slot.
    std::shared_ptr<const std::string> HeldIndex()
    {
        const wexonda::LookupState& lookup = S().lookup;
        return lookup.indexImageVersion == lookup.indexSlot.Identity() ? lookup.indexImage : nullptr;
    }
    void ClearLog() { ts.log.content.clear(); }

    TestSession ts{"CD"};
};

// A medium's pace as the index reads meet it: every read takes step.
wexonda::IndexPace PaceOf(std::chrono::nanoseconds step)
{
    wexonda::IndexPace pace;
    pace.clock = [step, now = std::chrono::nanoseconds(0)]() mutable { return now += step; };
    return pace;
}
const wexonda::IndexPace kCd = PaceOf(std::chrono::milliseconds(60));
const wexonda::IndexPace kWarmDisk = PaceOf(std::chrono::microseconds(1));

const std::vector<std::string>& SmallRecords()
{
    static const std::vector<std::string> records = {
        Rec("W1AW/P|182=E|184=PORTABLE"), Rec("K1ABC|182=G|184=ANN|186=LEE"), Rec("AA1A|182=T"),
        Rec("W1AX|182=A|186=SMITH"),      Rec("N0ZZ|182=E|199=CST"),          Rec("W9ZZZ|182=E|220=LAST"),
    };
    return records;
}

TEST_F(DatabaseFiles, WriterLaysOutTheIndex)
{
    std::string error;
    std::optional<mkdb::DatabaseImage> image =
        mkdb::BuildDatabaseImage({Rec("W1AW|182=E"), Rec("AA1A"), Rec("K1ABC|182=G"), Rec("AA1A|182=X")}, false, 1, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->data, "\xB5" "AA1A\xB5K1ABC\xB6G\xB5W1AW\xB6" "E");
    EXPECT_EQ(image->index, IndexLine("AA1A", 6) + IndexLine("K1ABC", 6) + IndexLine("W1AW", 14));
    EXPECT_EQ(image->index.substr(52), "W1AW" + std::string(10, ' ') + std::string(8, ' ') + "14\r\n");

    EXPECT_FALSE(mkdb::BuildDatabaseImage({Rec("VERYLONGCALL14")}, false, 1, &error));
    EXPECT_TRUE(mkdb::BuildDatabaseImage({Rec("VERYLONGCALL1")}, false, 1, &error));
}

// Every lookup case against the same records, plain and scrambled.
TEST_F(DatabaseFiles, SearchAndReadTable)
{
    for (bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        mkdb::DatabaseOptions options;
        options.scrambled = scrambled;
        Write('D', SmallRecords(), options);
        OpenOn("D:");
        EXPECT_EQ(S().lookup.ScrambledData, scrambled);
        EXPECT_EQ(ReadFile(Ham0('D') / "wexonda.dat")[0], scrambled ? '\xB6' : '\xB5');

        for (const std::string& record : SmallRecords()) {
            EXPECT_EQ(Lookup(mkdb::CallOf(record)), Found(record));
            // The lowest key is line 0's, never compared: its record is found
            // from the entry before every key.
            const std::string call = mkdb::CallOf(record);
            EXPECT_EQ(wexonda::SearchIndex(S(), call).listed, call != "AA1A") << call;
        }
        struct Miss {
            const char* call;
            const char* why;
        };
        for (Miss miss : {Miss{"W1AW", "only W1AW/P is there"}, Miss{"A", "below every key: line 0"},
                          Miss{"ZZ9Z", "above every key: the last line"}, Miss{"K1AB", "a prefix of a key"},
                          Miss{"K1ABCD", "a key is a prefix of it"}}) {
            SCOPED_TRACE(miss.why);
            EXPECT_EQ(Lookup(miss.call), "");
            EXPECT_FALSE(wexonda::SearchIndex(S(), miss.call).listed);
        }
        // The last line is the window for everything above every key.
        std::string index = ReadFile(Ham0('D') / "wexonda.idx");
        long long lastPosition = std::stoll(index.substr(index.size() - 12, 10));
        EXPECT_EQ(wexonda::SearchIndex(S(), "ZZ9Z").position, lastPosition - 5);
        EXPECT_EQ(wexonda::SearchIndex(S(), "W9ZZZ").position, lastPosition - 5);
        EXPECT_EQ(wexonda::SearchIndex(S(), "A").position, 1);
    }
}

// The index held in memory finds every record and no other whatever the
// number of lines (the search's last level full or any part of it), and a
// record longer than the record read's first read comes whole.
TEST_F(DatabaseFiles, EveryRecordAtEveryIndexSize)
{
    std::vector<std::string> all;
    for (int i = 0; i < 300; ++i) {
        const std::string body = i % 7 == 3 ? std::string(600 + 10 * i, 'X') : "ANN";
        all.push_back(Rec("W" + std::to_string(1000 + i) + "|184=" + body));
    }
    std::vector<std::size_t> sizes;
    for (std::size_t n = 1; n <= 40; ++n) sizes.push_back(n);
    for (std::size_t n : {63u, 64u, 65u, 127u, 128u, 129u, 255u, 256u, 257u, 300u}) sizes.push_back(n);
    mkdb::DatabaseOptions options;
    options.scrambled = true;
    for (std::size_t n : sizes) {
        SCOPED_TRACE(n);
        const std::vector<std::string> records(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
        Write('D', records, options);
        OpenOn("D:");
        ASSERT_TRUE(HeldIndex());
        for (const std::string& record : records) {
            const std::string call = mkdb::CallOf(record);
            ASSERT_EQ(Lookup(call), Found(record)) << call;
            ASSERT_EQ(Lookup(call + "9"), "") << call;
        }
        EXPECT_EQ(Lookup("A"), "");
        EXPECT_EQ(Lookup("ZZ"), "");
    }
}

TEST_F(DatabaseFiles, SearchLogsEveryProbe)
{
    std::string index = IndexLine("AA1A", 6) + IndexLine("K1ABC", 11) + IndexLine("W1AW", 30);
    OpenRaw("\xB5" "AA1A\xB5K1ABC\xB6" "G", index);
    ClearLog();
    EXPECT_EQ(wexonda::SearchIndex(S(), "W1AW").position, 25);
    const std::string line1 = "r:" + IndexLine("K1ABC", 11).substr(0, 24);
    const std::string line2 = "r:" + IndexLine("W1AW", 30).substr(0, 24);
    EXPECT_EQ(line1, "r:K1ABC" + std::string(17, ' ') + "11");
    EXPECT_EQ(Log(), (Lines{"upperlimit:  3", line1, "W1AWK1ABC", line2, "W1AWW1AW"}));

    ClearLog();
    EXPECT_EQ(wexonda::SearchIndex(S(), "AA").position, 1);
    EXPECT_EQ(Log(), (Lines{"upperlimit:  3", line1, "AAK1ABC"}));
}

TEST_F(DatabaseFiles, IndexLineFields)
{
    // Key padded to 13 characters, a blank, then the position with blanks in front.
    OpenRaw("\xB5" "AA1A", IndexLine("AA1A", 6) + "K1ABC        " + " " + "     12345" + "\r\n");
    EXPECT_EQ(wexonda::SearchIndex(S(), "K1ABC").position, 12340);
    // Leading blanks of a line are ignored before the key is cut.
    OpenRaw("\xB5" "AA1A", IndexLine("AA1A", 6) + Raw24("   K1ABC" + std::string(9, ' ') + "77"));
    EXPECT_EQ(wexonda::SearchIndex(S(), "K1ABC").position, 72);
    // A partial line after the complete ones is not searched.
    OpenRaw("\xB5" "AA1A", IndexLine("AA1A", 6) + IndexLine("K1ABC", 100) + "ZZ9ZZ        ");
    ClearLog();
    EXPECT_EQ(wexonda::SearchIndex(S(), "ZZ9ZZ").position, 95);
    EXPECT_EQ(Log().front(), "upperlimit:  2.5");
}

TEST_F(DatabaseFiles, GarbageIndexLinesGiveNoRecord)
{
    struct Case {
        const char* name;
        std::string index;
        const char* call;
    };
    const Case cases[] = {
        {"position not a number", IndexLine("AA1A", 6) + Raw24("K1ABC          abcdefghi"), "K1ABC"},
        {"position 5 or less", IndexLine("AA1A", 6) + IndexLine("K1ABC", 5), "K1ABC"},
        {"negative position", IndexLine("AA1A", 6) + IndexLine("K1ABC", -40), "K1ABC"},
        {"position beyond 32 bits", IndexLine("AA1A", 6) + IndexLine("K1ABC", 9999999999LL), "K1ABC"},
        {"no blank in the line", IndexLine("AA1A", 6) + Raw24(std::string("K1ABC") + std::string(19, 'X')), "K1ABCXXXXXXXX"},
        {"line of blanks", IndexLine("AA1A", 6) + std::string(24, ' ') + "\r\n", "K1ABC"},
        {"garbage line 0", std::string(24, '#') + "\r\n" + IndexLine("K1ABC", 100), "AA1A"},
        {"binary bytes", std::string("\0\r\n\xB5\xFF", 5) + std::string(47, '\n'), "K1ABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenRaw("\xB5" "AA1A\xB5K1ABC\xB5W1AW", c.index);
        ClearLog();
        EXPECT_EQ(wexonda::SearchIndex(S(), c.call).position, 0);
        EXPECT_EQ(Log().back().rfind("!No record position in index line", 0), 0u) << Log().back();
        for (const std::string& line : Log()) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    }
}

TEST_F(DatabaseFiles, MisalignedIndexNeverGivesAWrongRecord)
{
    // Lines ended by LF alone: every line after line 0 is cut across two.
    std::string index;
    for (auto [key, position] : {std::pair{"AA1A", 6}, {"K1ABC", 6}, {"W1AW", 12}}) {
        std::string line = IndexLine(key, position);
        index += line.substr(0, 24) + "\n";
    }
    OpenRaw("\xB5" "AA1A\xB5K1ABC\xB5W1AW", index);
    ClearLog();
    for (const char* call : {"AA1A", "K1ABC", "W1AW"}) {
        std::string record = Lookup(call);
        EXPECT_TRUE(record.empty() || record == call + std::string("\xB5")) << record;
    }
    for (const std::string& line : Log()) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
}

TEST_F(DatabaseFiles, IndexWithoutACompleteLine)
{
    for (std::string index : {std::string(), std::string("AA1A           ")}) {
        OpenRaw("\xB5" "AA1A", index);
        ClearLog();
        EXPECT_EQ(wexonda::SearchIndex(S(), "AA1A").position, 0);
        EXPECT_EQ(Log().back(), "!The index holds no complete line");
    }
}

TEST_F(DatabaseFiles, WindowOutsideTheDataFile)
{
    OpenRaw("\xB5" "AA1A\xB5K1ABC", IndexLine("AA1A", 6) + IndexLine("K1ABC", 100));
    ClearLog();
    EXPECT_EQ(Lookup("K1ABC"), "");  // position 95 is past the 11 bytes
    EXPECT_EQ(Log().back(), "!Record position outside the data file: 95");
    EXPECT_EQ(wexonda::ReadRecordAt(S(), {12}, "K1ABC"), "");
    EXPECT_EQ(wexonda::ReadRecordAt(S(), {0}, "K1ABC"), "");
    // The last byte alone is a window of one byte.
    EXPECT_EQ(wexonda::ReadRecordAt(S(), {11}, "C"), "");
    EXPECT_EQ(wexonda::ReadRecordAt(S(), {6}, "K1ABC"), "K1ABC\xB5");
}

TEST_F(DatabaseFiles, WindowWithoutARecordStart)
{
    OpenRaw("\xB5" "AA1A\xB6" + std::string(9000, 'x'), IndexLine("AA1A", 6) + IndexLine("AB", 500));
    ClearLog();
    EXPECT_EQ(Lookup("AB"), "");
    EXPECT_EQ(Log().back(), "!No record start in the window at 495");
}

// Sparse indexes, long records and the record that ends the file.
TEST_F(DatabaseFiles, SparseWindows)
{
    std::vector<std::string> records;
    for (int i = 0; i < 400; ++i) {
        std::string line = "K" + std::to_string(1000 + 3 * i) + "|182=E|184=NAME" + std::to_string(i) + "|188=" +
                           std::string(static_cast<std::size_t>(i % 7 == 0 ? 2500 : 40 + i % 50), 'a');
        records.push_back(Rec(line));
    }
    records.push_back(Rec("ZZ9ZZ|182=E|220=END OF FILE"));
    for (int sparse : {1, 5, 1000}) {
        for (bool scrambled : {true, false}) {
            SCOPED_TRACE("sparse " + std::to_string(sparse) + (scrambled ? " scrambled" : " plain"));
            mkdb::DatabaseOptions options;
            options.sparse = sparse;
            options.scrambled = scrambled;
            Write('D', records, options);
            std::string error;
            EXPECT_TRUE(mkdb::VerifyDatabase(Ham0('D'), records, &error)) << error;
            if (sparse == 1000) {
                EXPECT_LT(fs::file_size(Ham0('D') / "wexonda.idx"), 26u * 200);
            }

            OpenOn("D:");
            for (const std::string& record : records) ASSERT_EQ(Lookup(mkdb::CallOf(record)), Found(record));
            for (int i = 0; i < 400; i += 13) EXPECT_EQ(Lookup("K" + std::to_string(1001 + 3 * i)), "");
            EXPECT_EQ(Lookup("ZZ9ZZ"), "ZZ9ZZ\xB6" "E\xDC" "END OF FILE\xB5");
        }
    }
}

// Hand-made windows that begin or end inside a callsign, plain and scrambled.
TEST_F(DatabaseFiles, WindowEdgesNeverMatchPartOfACallsign)
{
    const std::string filler = "\xB5K1AA\xB6";
    struct Case {
        const char* name;
        std::string data;
        std::int64_t position;
        const char* call;
        std::string want;
        const char* logLine;  // last log line, or nullptr for none
    };
    const Case cases[] = {
        {"window starts inside KW1AW", "\xB5KW1AW\xB6\xB5W1AB\xB6G", 3, "W1AW", "", nullptr},
        {"front skipped, the real W1AW later in the window", "\xB5KW1AW\xB6\xB5W1AW\xB6" "E", 3, "W1AW",
         "W1AW\xB6" "E\xB5", nullptr},
        {"window starts right after a 181", "\xB5W1AW\xB6\xB5W1AX\xB6G", 2, "W1AW", "W1AW\xB6\xB5", nullptr},
        {"window at byte 1", "W1AW\xB6\xB5W1AX", 1, "W1AW", "W1AW\xB6\xB5", nullptr},
        {"window ends inside W1AWX", filler + std::string(7989, 'x') + "\xB5W1AWX\xB6" "E", 1, "W1AW", "", nullptr},
        {"window ends with W1AW, next record follows", filler + std::string(7989, 'x') + "\xB5W1AW\xB5W1AX", 1, "W1AW",
         "W1AW\xB5", nullptr},
        {"window ends with W1AW at the end of the file", filler + std::string(7989, 'x') + "\xB5W1AW", 1, "W1AW",
         "W1AW\xB5", nullptr},
        {"record cut by the window", filler + std::string(7987, 'x') + "\xB5W1AW\xB6" "EXTRA", 1, "W1AW",
         "W1AW\xB6" "E\xB5", "!Record cut at the end of its window: W1AW"},
    };
    // A listed hit only changes how the window is read, never the record.
    for (auto [scrambled, listed] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (scrambled ? " scrambled" : " plain") + (listed ? " listed" : ""));
            std::string data = c.data;
            if (scrambled) wexonda::ScrambleBytes(data.data(), data.size(), 1);
            WriteFile(Ham0('D') / "wexonda.dat", data);
            WriteFile(Ham0('D') / "wexonda.idx", IndexLine("K1AA", 6));
            OpenOn("D:");
            S().lookup.ScrambledData = scrambled;  // not every case starts with 181
            ClearLog();
            EXPECT_EQ(wexonda::ReadRecordAt(S(), {c.position, listed}, c.call), c.want);
            if (c.logLine != nullptr) {
                ASSERT_FALSE(Log().empty());
                EXPECT_EQ(Log().back(), c.logLine);
            } else {
                EXPECT_TRUE(Log().empty()) << Log().front();
            }
        }
    }
}

TEST_F(DatabaseFiles, OpenFilesHappyPath)
{
    const Lines kOpened = {"Start OpenFiles",        "Move over WEXONDA.USR if needed",
                           "Move over NOTES.TXT if needed", "Look for wexonda.dat",
                           "Open wexonda.idx",       "End OpenFiles"};
    Write('D', SmallRecords());
    OpenOn("D:");
    EXPECT_EQ(Log(), kOpened);
    EXPECT_TRUE(ts.prompts.shown.empty());
    EXPECT_TRUE(S().lookup.dataSlot.IsOpen());
    EXPECT_TRUE(S().lookup.indexSlot.IsOpen());
    EXPECT_EQ(S().lookup.DatabaseDrive, "D:");

    // Names match whatever their case on the disk; "" is the current drive.
    fs::rename(Ham0('D'), ts.Drive('C') / "HAM0");
    fs::rename(ts.Drive('C') / "HAM0" / "wexonda.dat", ts.Drive('C') / "HAM0" / "WEXONDA.DAT");
    ClearLog();
    OpenOn("");
    EXPECT_EQ(Log(), kOpened);
    EXPECT_EQ(Lookup("K1ABC"), Found(SmallRecords()[1]));
}

TEST_F(DatabaseFiles, AlternativeDataFile)
{
    mkdb::DatabaseOptions options;
    options.alternative = true;
    Write('D', SmallRecords(), options);
    OpenOn("D:");
    EXPECT_EQ(Log(), (Lines{"Start OpenFiles", "Move over WEXONDA.USR if needed", "Move over NOTES.TXT if needed",
                            "Look for wexonda.dat", "Look for wexonda.ast", "Open wexonda.idx", "End OpenFiles"}));
    EXPECT_EQ(Lookup("W1AX"), Found(SmallRecords()[3]));
}

// A pair that cannot be opened: message, drive search, next attempt. The
// drive search picks the newest data file, here C:'s.
TEST_F(DatabaseFiles, OpeningFailuresSearchTheDrives)
{
    struct Case {
        const char* name;
        std::string drive;
        std::function<void()> breakD;
        std::string message;
        bool notFoundLine;
    };
    const Case cases[] = {
        {"missing index", "D:", [&] { fs::remove(Ham0('D') / "wexonda.idx"); }, "Could not find database on D:", false},
        {"empty data file", "D:", [&] {
             WriteFile(Ham0('D') / "wexonda.dat", "");
             mkdb::SetModificationDate(Ham0('D') / "wexonda.dat", "20070101", nullptr);
         }, "Could not find database on D:", false},
        {"index is a folder", "D:", [&] {
             fs::remove(Ham0('D') / "wexonda.idx");
             fs::create_directory(Ham0('D') / "wexonda.idx");
         }, "Could not find database on D:", false},
        {"no data file on E:", "E:", [] {}, "Could not find database on E:", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts.prompts.shown.clear();
        mkdb::DatabaseOptions older;
        older.mtime = "20070101";
        Write('D', SmallRecords(), older);
        mkdb::DatabaseOptions newer;
        newer.mtime = "20080101";
        Write('C', {Rec("C1C|182=E")}, newer);
        c.breakD();
        ClearLog();
        OpenOn(c.drive);

        EXPECT_EQ(S().lookup.DatabaseDrive, "C:");
        ASSERT_EQ(ts.prompts.shown.size(), 1u);
        EXPECT_EQ(ts.prompts.shown[0].kind, "message");
        EXPECT_EQ(ts.prompts.shown[0].text, c.message);
        EXPECT_EQ(ts.prompts.shown[0].title, "Wexonda");
        EXPECT_EQ(Contains(Log(), "!Could not find database on " + c.drive), c.notFoundLine);
        EXPECT_TRUE(Contains(Log(), "Drive letter found by FindCD: C:"));
        EXPECT_EQ(Log().back(), "End OpenFiles");
        EXPECT_EQ(Lookup("C1C"), "C1C\xB6" "E\xB5");
        fs::remove_all(Ham0('C'));
        fs::remove_all(Ham0('D'));
    }
}

TEST_F(DatabaseFiles, NothingOnTheCurrentDrive)
{
    Write('D', SmallRecords());
    OpenOn("");
    EXPECT_TRUE(Contains(Log(), "!Could not find database on "));
    ASSERT_FALSE(ts.prompts.shown.empty());
    EXPECT_EQ(ts.prompts.shown[0].text, "Could not find database on current drive.");
    EXPECT_EQ(S().lookup.DatabaseDrive, "D:");
    EXPECT_EQ(Log().back(), "End OpenFiles");
}

// The drive search keeps offering the broken drive: Retry/Cancel, not an
// endless row of OK boxes.
TEST_F(DatabaseFiles, SameBrokenDriveAsksRetryOrCancel)
{
    Write('D', SmallRecords());
    fs::remove(Ham0('D') / "wexonda.idx");
    ts.prompts.answers = {platform::Answer::Retry};  // then the default, Cancel
    EXPECT_THROW(OpenOn("D:"), platform::ProgramEnded);
    ASSERT_EQ(ts.prompts.shown.size(), 4u);
    EXPECT_EQ(ts.prompts.shown[0].kind, "message");
    EXPECT_EQ(ts.prompts.shown[1].kind, "ask");
    EXPECT_EQ(ts.prompts.shown[1].buttons, platform::Buttons::RetryCancel);
    EXPECT_EQ(ts.prompts.shown[2].kind, "message");
    EXPECT_EQ(ts.prompts.shown[3].kind, "ask");
    EXPECT_EQ(ts.exit.calls.size(), 1u);
    EXPECT_FALSE(S().lookup.dataSlot.IsOpen());
}

// A drive mended while the question is up is opened after Retry.
TEST_F(DatabaseFiles, RetryOpensTheMendedDrive)
{
    class MendingPrompts final : public platform::Prompts {
    public:
        std::function<void()> mend;
        int asked = 0;
        void Message(std::string_view, std::string_view, platform::Icon) override {}
        platform::Answer Ask(std::string_view, platform::Buttons, std::string_view, platform::Icon) override
        {
            ++asked;
            mend();
            return platform::Answer::Retry;
        }
        std::optional<std::string> Input(std::string_view, std::string_view, std::string_view, bool) override
        {
            return std::nullopt;
        }
    } prompts;
    Write('D', SmallRecords());
    const std::string index = ReadFile(Ham0('D') / "wexonda.idx");
    fs::remove(Ham0('D') / "wexonda.idx");
    prompts.mend = [&] { WriteFile(Ham0('D') / "wexonda.idx", index); };

    wexonda::Session session(wexonda::Services{*ts.drives, prompts, ts.opener, ts.exit, ts.log});
    session.lookup.DatabaseDrive = "D:";
    wexonda::OpenFiles(session);
    EXPECT_EQ(prompts.asked, 1);
    EXPECT_TRUE(session.lookup.indexSlot.IsOpen());
    EXPECT_EQ(Log().back(), "End OpenFiles");
}

TEST_F(DatabaseFiles, OldUserFilesAreCopiedOnce)
{
    Write('D', SmallRecords());
    WriteFile(ts.Drive('C') / "mrvntide" / "wexonda.usr", "\xB5OLD1\xB6" "E\r\n");
    WriteFile(ts.Drive('C') / "mrvntide" / "notes.txt", "OLD1 note\r\n");
    WriteFile(ts.Work() / "wexonda.usr", "\xB5MINE\r\n");
    OpenOn("D:");
    EXPECT_EQ(ReadFile(ts.Work() / "wexonda.usr"), "\xB5MINE\r\n");
    EXPECT_EQ(ReadFile(ts.Work() / "notes.txt"), "OLD1 note\r\n");

    fs::remove(ts.Work() / "wexonda.usr");
    OpenOn("D:");
    EXPECT_EQ(ReadFile(ts.Work() / "wexonda.usr"), "\xB5OLD1\xB6" "E\r\n");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ts.Work())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Nothing else is left in the working directory but the user files' lock.
    EXPECT_EQ(names, (std::vector<std::string>{std::string(wexonda::kUserFilesLockFile), "notes.txt", "wexonda.usr"}));
}

// Links planted at the copies' own names are replaced, not written through;
// a link at a user file's name counts as the file and nothing is created
// through it.
TEST_F(DatabaseFiles, OldUserFilesAreNeverCopiedThroughALink)
{
    Write('D', SmallRecords());
    const fs::path old = ts.Drive('C') / "mrvntide";
    WriteFile(old / "wexonda.usr", "\xB5OLD1\xB6" "E\r\n");
    WriteFile(old / "notes.txt", "OLD1 note\r\n");
    const timespec oldTimes[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (old / "wexonda.usr").c_str(), oldTimes, 0), 0);
    const fs::path outside = ts.dir.Path() / "outside";
    const fs::path nowhere = ts.dir.Path() / "nowhere";

    struct Case {
        const char* name;
        const char* linkedName;  // where the link is planted
        bool dangling;
        bool copied;  // whether the working folder ends with the old files
    };
    const Case cases[] = {
        {"link at the records' copy", ".wexonda.usr.copy", false, true},
        {"dangling link at the notes' copy", ".notes.txt.copy", true, true},
        {"link at the records' name", "wexonda.usr", false, false},
        {"dangling link at the notes' name", "notes.txt", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(ts.Work())) fs::remove(entry.path());
        WriteFile(outside, "outside");
        fs::create_symlink(c.dangling ? nowhere : outside, ts.Work() / c.linkedName);
        OpenOn("D:");
        EXPECT_EQ(ReadFile(outside), "outside");
        EXPECT_FALSE(fs::exists(nowhere));
        for (std::string_view name : wexonda::kOldUserFiles) {
            const fs::path file = ts.Work() / name;
            if (!c.copied && name == c.linkedName) {
                EXPECT_TRUE(fs::is_symlink(file)) << name;
                continue;
            }
            EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular) << name;
            EXPECT_EQ(ReadFile(file), ReadFile(old / name)) << name;
            EXPECT_FALSE(fs::exists(fs::symlink_status(ts.Work() / wexonda::OldUserFileCopyName(name)))) << name;
        }
    }
    struct stat copied {};
    ASSERT_EQ(::stat((ts.Work() / "wexonda.usr").c_str(), &copied), 0);
    EXPECT_EQ(copied.st_mtim.tv_sec, oldTimes[1].tv_sec);
}

// A drive path opened into a slot: the name as written is tried first, the
// resolution decides everything else exactly as it does for any path.
TEST_F(DatabaseFiles, SlotOpensWhatTheDrivePathNames)
{
    using Opened = wexonda::FileSlot::DriveOpen;
    WriteFile(Ham0('D') / "wexonda.dat", "exact");
    WriteFile(Ham0('D') / "Mixed.Idx", "mixed");
    fs::create_directories(Ham0('D') / "folder.dat");
    // A folder under the exact name hides a file whose name differs in case.
    fs::create_directories(Ham0('D') / "shadow.dat");
    WriteFile(Ham0('D') / "SHADOW.DAT", "other case");
    ASSERT_EQ(::mkfifo((Ham0('D') / "pipe.dat").c_str(), 0600), 0);
    WriteFile(ts.Work() / "200801.dat", "work");
    WriteFile(ts.Drive('C') / "ham0" / "wexonda.dat", "current");

    struct Case {
        const char* path;
        Opened expected;
        const char* content;
    };
    const Case cases[] = {
        {"D:\\ham0\\wexonda.dat", Opened::Opened, "exact"},
        {"d:/HAM0/WEXONDA.DAT", Opened::Opened, "exact"},
        {"D:\\ham0\\mixed.idx", Opened::Opened, "mixed"},
        {"200801.DAT", Opened::Opened, "work"},
        {"\\ham0\\wexonda.dat", Opened::Opened, "current"},
        {"D:\\ham0\\folder.dat", Opened::Missing, ""},
        {"D:\\ham0\\shadow.dat", Opened::Missing, ""},
        {"D:\\ham0\\pipe.dat", Opened::Missing, ""},
        {"D:\\ham0", Opened::Missing, ""},
        {"D:", Opened::Missing, ""},
        {"D:\\ham0\\wexonda.ast", Opened::Missing, ""},
        {"D:\\ham0\\wexonda.dat\\inside", Opened::Missing, ""},
        {"Q:\\ham0\\wexonda.dat", Opened::Missing, ""},
        {"D:\\ham0\\..\\ham0\\wexonda.dat", Opened::Missing, ""},
    };
    const platform::DriveMap& drives = S().services.drives;
    wexonda::FileSlot slot;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WriteFile(Ham0('E') / "held", "held");
        ASSERT_TRUE(slot.Open(Ham0('E') / "held"));
        EXPECT_EQ(slot.OpenDrivePath(drives, c.path), c.expected);
        // Whatever the slot held is closed first.
        EXPECT_EQ(slot.IsOpen(), c.expected == Opened::Opened);
        std::string content(slot.Size(), '\0');
        EXPECT_EQ(slot.ReadAt(0, content.data(), content.size()), content.size());
        EXPECT_EQ(content, c.content);
    }
}

// The unscramble works through runs of whole periods; it must equal the
// byte-by-byte definition at every length and starting position.
TEST(Scramble, BlocksEqualTheByteDefinition)
{
    std::string bytes(5000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + 7);
    for (std::size_t length : {0u, 1u, 96u, 97u, 98u, 1551u, 1552u, 1553u, 3201u, 5000u}) {
        for (std::uint64_t first : {1ull, 46ull, 96ull, 97ull, 98ull, 1000003ull}) {
            std::string scrambled = bytes.substr(0, length);
            wexonda::ScrambleBytes(scrambled.data(), scrambled.size(), first);
            bool same = true;
            for (std::size_t i = 0; i < length; ++i) {
                same = same && static_cast<std::uint8_t>(scrambled[i]) ==
                                   wexonda::ScrambleByte(static_cast<std::uint8_t>(bytes[i]), first + i);
            }
            EXPECT_TRUE(same) << "length " << length << ", first position " << first;
        }
    }
}

TEST_F(DatabaseFiles, UpdatePairsThenThePlainMainDatabase)
{
    mkdb::DatabaseOptions plain;
    plain.scrambled = false;
    Write('D', SmallRecords(), plain);
    std::string error;
    const std::string update = Rec("K1ABC|182=E|184=ANN|197=20080115");
    ASSERT_TRUE(mkdb::WriteUpdatePair(ts.Work(), "200801", {update}, &error)) << error;

    ASSERT_TRUE(wexonda::OpenSuppFiles(S(), "200801"));
    EXPECT_TRUE(S().lookup.ScrambledData);
    EXPECT_EQ(Lookup("K1ABC"), Found(update));

    OpenOn("D:");
    EXPECT_FALSE(S().lookup.ScrambledData);
    EXPECT_EQ(Lookup("K1ABC"), Found(SmallRecords()[1]));

    // Lower-case names on the disk are found too.
    fs::rename(ts.Work() / "200801.DAT", ts.Work() / "200801.dat");
    EXPECT_TRUE(wexonda::OpenSuppFiles(S(), "200801"));

    for (const char* name : {"200802", "", "..", "../work/200801", "work/200801", "C:200801"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(wexonda::OpenSuppFiles(S(), name));
        EXPECT_FALSE(S().lookup.dataSlot.IsOpen());
        EXPECT_FALSE(S().lookup.indexSlot.IsOpen());
    }
}

// Files that change under an open pair (a medium taken out, a file cut
// short) give the read failure, never a fault; the index held in memory
// answers for the version that was opened.
TEST_F(DatabaseFiles, FilesCutShortWhileOpen)
{
    struct Case {
        const char* name;
        const char* file;
        std::uintmax_t keep;  // bytes left
        bool directSlots;     // opened like a tool does, the index read on the disk
        std::string want;
        const char* logLine;
    };
    const std::string k1abc = Found(SmallRecords()[1]);
    const Case cases[] = {
        {"data file emptied", "wexonda.dat", 0, false, "", "!Could not read the data file"},
        {"data file cut to its first byte", "wexonda.dat", 1, false, "", "!Could not read the data file"},
        {"index emptied: the opened version answers", "wexonda.idx", 0, false, k1abc, nullptr},
        {"index emptied, read on the disk", "wexonda.idx", 0, true, "", "!Could not read index line"},
    };
    for (bool scrambled : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (scrambled ? " scrambled" : " plain"));
            mkdb::DatabaseOptions options;
            options.scrambled = scrambled;
            Write('D', SmallRecords(), options);
            if (c.directSlots) {
                ASSERT_TRUE(S().lookup.dataSlot.Open(Ham0('D') / "wexonda.dat"));
                ASSERT_TRUE(S().lookup.indexSlot.Open(Ham0('D') / "wexonda.idx"));
                S().lookup.ScrambledData = scrambled;
                EXPECT_FALSE(HeldIndex());
            } else {
                OpenOn("D:");
                EXPECT_TRUE(HeldIndex());
            }
            ASSERT_EQ(Lookup("K1ABC"), k1abc);

            fs::resize_file(Ham0('D') / c.file, c.keep);
            ClearLog();
            EXPECT_EQ(Lookup("K1ABC"), c.want);
            if (c.logLine != nullptr) {
                ASSERT_FALSE(Log().empty());
                EXPECT_EQ(Log().back().rfind(c.logLine, 0), 0u) << Log().back();
            }
        }
    }
}

// The index held between openings is taken again only for the same version
// of the file: one rewritten in place with the same length, replaced by
// another file or on another drive is read afresh.
TEST_F(DatabaseFiles, IndexHeldInMemoryFollowsTheFile)
{
    // Same lengths: K1ABC and K1ABD, with the same number of fields.
    const std::vector<std::string> first = {Rec("AA1A|182=T"), Rec("K1ABC|182=G")};
    const std::vector<std::string> second = {Rec("AA1A|182=T"), Rec("K1ABD|182=G")};
    struct Case {
        const char* name;
        std::function<void()> change;
        char drive;
    };
    const Case cases[] = {
        {"rewritten in place", [&] {
             std::string error;
             std::optional<mkdb::DatabaseImage> image = mkdb::BuildDatabaseImage(second, true, 1, &error);
             ASSERT_TRUE(image) << error;
             WriteFile(Ham0('D') / "wexonda.dat", image->data);
             WriteFile(Ham0('D') / "wexonda.idx", image->index);
             // Two writes within one tick of a file system's clock can share
             // a modification time; a later edit's time differs.
             fs::last_write_time(Ham0('D') / "wexonda.idx",
                                 fs::last_write_time(Ham0('D') / "wexonda.idx") + std::chrono::seconds(1));
         }, 'D'},
        {"replaced by a new file", [&] { Write('D', second); }, 'D'},
        {"another drive", [&] { Write('C', second); }, 'C'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Ham0('C'));
        fs::remove_all(Ham0('D'));
        Write('D', first);
        OpenOn("D:");
        ASSERT_EQ(Lookup("K1ABC"), Found(first[1]));
        const std::uintmax_t length = fs::file_size(Ham0('D') / "wexonda.idx");

        c.change();
        OpenOn(std::string(1, c.drive) + ":");
        EXPECT_EQ(fs::file_size(Ham0(c.drive) / "wexonda.idx"), length);
        EXPECT_EQ(Lookup("K1ABC"), "");
        EXPECT_EQ(Lookup("K1ABD"), Found(second[1]));
    }
    // A settled file's next opening takes what is held, also when the file
    // is dated a day ahead of the clock. The slots take their versions by
    // the wall clock: the tick is waited out.
    fs::last_write_time(Ham0('C') / "wexonda.idx", fs::file_time_type::clock::now() + std::chrono::hours(24));
    testing_support::WaitOutTheSettleTick({Ham0('C') / "wexonda.idx"});
    OpenOn("C:");
    const std::shared_ptr<const std::string> held = HeldIndex();
    ASSERT_TRUE(held);
    OpenOn("C:");
    EXPECT_EQ(HeldIndex(), held);
}

TEST_F(DatabaseFiles, EmptyUpdateDataFileGivesNoRecord)
{
    WriteFile(ts.Work() / "200801.DAT", "");
    WriteFile(ts.Work() / "200801.IDX", IndexLine("K1ABC", 6));
    ASSERT_TRUE(wexonda::OpenSuppFiles(S(), "200801"));
    EXPECT_EQ(Lookup("K1ABC"), "");
}

// A main index on a medium too slow to read whole in a moment (a CD) is
// searched on the disk, as long as it is that version; one on a fast medium
// is read whole after its first search. The medium is judged by that search.
TEST_F(DatabaseFiles, IndexTooSlowToReadWholeIsSearchedOnTheDisk)
{
    std::vector<std::string> records;
    for (int i = 0; i < 6000; ++i) records.push_back(Rec("W" + std::to_string(100000 + i) + "|184=ANN"));
    Write('D', records);
    const wexonda::IndexPace* pace = &kCd;
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        OpenOn("D:");
        EXPECT_FALSE(HeldIndex());
        for (const std::size_t k : {std::size_t{0}, std::size_t{2999}, std::size_t{5999}}) {
            EXPECT_EQ(Lookup(mkdb::CallOf(records[k]), *pace), Found(records[k]));
        }
        EXPECT_EQ(Lookup("W1"), "");
        EXPECT_EQ(Lookup("W2"), "");
        EXPECT_FALSE(HeldIndex());
        EXPECT_EQ(S().lookup.indexesReadSlowly.size(), 1u);
        // The remembered version is not tried again, whatever the pace.
        pace = &kWarmDisk;
    }
    // A small index is read in one block at its opening, before any pace
    // shows.
    Write('C', SmallRecords());
    OpenOn("C:");
    EXPECT_TRUE(HeldIndex());

    // Another version is tried afresh.
    records.pop_back();
    records.push_back(Rec("W9ZZZ|184=NEW"));
    Write('D', records);
    OpenOn("D:");
    EXPECT_FALSE(HeldIndex());
    EXPECT_EQ(Lookup("W9ZZZ", kWarmDisk), Found(records.back()));
    ASSERT_TRUE(HeldIndex());
    EXPECT_EQ(Lookup("W100000"), Found(records[0]));
    EXPECT_EQ(S().lookup.indexesReadSlowly.size(), 1u);
}

// 650 KB of index: more than one block of every reading.
std::vector<std::string> ManyRecords(std::string_view last)
{
    std::vector<std::string> records;
    for (int i = 0; i < 24999; ++i) records.push_back(Rec("W" + std::to_string(100000 + i) + "|184=ANN"));
    records.push_back(Rec(last));
    return records;
}

// After a lookup searched a slow medium's index on the disk, the index is
// read whole in the background; the opening after that searches the image,
// with the disk search's answers.
TEST_F(DatabaseFiles, SlowMediumIndexIsReadWholeInTheBackground)
{
    const std::vector<std::string> records = ManyRecords("W9ZZZ|184=LAST");
    Write('D', records);
    const std::vector<std::string> calls = {"W1", "W100000", "W112345", "W1123450", "W124998", "W9ZZZ", "ZZ"};
    OpenOn("D:");
    std::vector<std::string> onTheDisk;
    for (const std::string& call : calls) onTheDisk.push_back(Lookup(call, kCd));
    ASSERT_FALSE(HeldIndex());
    EXPECT_TRUE(S().lookup.indexImageReader.StartedFor(S().lookup.indexSlot.Identity()));
    EXPECT_EQ(onTheDisk[1], Found(records[0]));
    EXPECT_EQ(onTheDisk[5], Found(records.back()));
    EXPECT_EQ(onTheDisk[3], "");
    wexonda::CloseFiles(S());

    ASSERT_TRUE(S().lookup.indexImageReader.WaitUntilEnded());
    OpenOn("D:");
    ASSERT_TRUE(HeldIndex());
    for (std::size_t k = 0; k < calls.size(); ++k) EXPECT_EQ(Lookup(calls[k]), onTheDisk[k]) << calls[k];
}

// An image read in the background serves only the version it was read of:
// the file replaced meanwhile is searched as it is now.
TEST_F(DatabaseFiles, BackgroundImageOfAReplacedIndexIsNotUsed)
{
    Write('D', ManyRecords("W9ZZZ|184=OLD"));
    OpenOn("D:");
    EXPECT_NE(Lookup("W9ZZZ", kCd), "");
    ASSERT_FALSE(HeldIndex());
    const wexonda::FileIdentity old = S().lookup.indexSlot.Identity();

    const std::vector<std::string> now = ManyRecords("W9ZZY|184=NEW");
    Write('D', now);
    wexonda::CloseFiles(S());
    ASSERT_TRUE(S().lookup.indexImageReader.WaitUntilEnded());
    OpenOn("D:");
    ASSERT_NE(S().lookup.indexSlot.Identity(), old);
    EXPECT_FALSE(HeldIndex());
    EXPECT_EQ(Lookup("W9ZZZ", kCd), "");
    EXPECT_EQ(Lookup("W9ZZY"), Found(now.back()));
    // The new version's reading has begun instead.
    EXPECT_TRUE(S().lookup.indexImageReader.StartedFor(S().lookup.indexSlot.Identity()));
}

// The main pair's image stays while more monthly images come and go than
// the monthly ones may keep.
TEST_F(DatabaseFiles, MainIndexImageOutlastsTheMonthlyOnes)
{
    Write('D', SmallRecords());
    auto monthOf = [](int month) { return std::to_string(200700 + month); };
    for (int month = 1; month <= 20; ++month) {
        const std::string name = monthOf(month);
        std::string error;
        ASSERT_TRUE(mkdb::WriteUpdatePair(ts.Work(), name, {Rec("K" + name + "|184=ANN")}, &error)) << error;
    }
    // The slots take their versions by the wall clock: the tick is waited
    // out once, for the last file written.
    testing_support::WaitOutTheSettleTick({Ham0('D') / "wexonda.idx", ts.Work() / (monthOf(20) + ".IDX")});
    OpenOn("D:");
    const std::shared_ptr<const std::string> main = HeldIndex();
    ASSERT_TRUE(main);
    for (int month = 1; month <= 20; ++month) {
        const std::string name = monthOf(month);
        ASSERT_TRUE(wexonda::OpenSuppFiles(S(), name));
        ASSERT_TRUE(HeldIndex());
    }
    OpenOn("D:");
    EXPECT_EQ(HeldIndex(), main);
}

// A monthly pair held open from a lookup made moments after it was written
// keeps its image once the tick has passed, though the pair was never
// opened again.
TEST_F(DatabaseFiles, AMonthlyPairHeldSinceItWasYoungSettles)
{
    Write('D', SmallRecords());
    std::string error;
    ASSERT_TRUE(mkdb::WriteUpdatePair(ts.Work(), "200701", {Rec("K1ABC|184=ANN")}, &error)) << error;
    ASSERT_TRUE(wexonda::OpenSuppFiles(S(), "200701"));
    EXPECT_EQ(S().lookup.monthIndexImages.Count(), 0u);
    wexonda::CloseFiles(S());
    ASSERT_EQ(S().lookup.heldUpdatePairs.size(), 1u);

    testing_support::WaitOutTheSettleTick({ts.Work() / "200701.DAT", ts.Work() / "200701.IDX"});
    ASSERT_TRUE(wexonda::OpenSuppFiles(S(), "200701"));
    EXPECT_EQ(S().lookup.heldPairInSlots, "200701");
    EXPECT_EQ(S().lookup.monthIndexImages.Count(), 1u);
}

}  // namespace
