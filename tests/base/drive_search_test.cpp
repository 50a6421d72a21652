// Tests of the database drive search over temporary drives.
#include "wexonda/base/drive_search.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "wexonda/state/session.h"

namespace {

using testing_support::TestSession;
using testing_support::WriteFile;

// Puts a data file into drive/folder/name, modified at local noon of the
// yyyymmdd date.
void PutDatabase(const std::filesystem::path& drive, const std::string& yyyymmdd,
                 const std::string& name = "wexonda.dat", const std::string& folder = "ham0")
{
    // The content is the same for every call; the cases differ only in folder, file name and date,
    // and the date is carried by the file's modification time.
    std::filesystem::path file = drive / folder / name;
    WriteFile(file, "\xB5W1AW\xB6" "E");
    // For "20071115" this gives tm_year 107, tm_mon 10 and tm_mday 15. Noon keeps the moment on
    // the given day even if a daylight-saving shift moves it by an hour, and tm_isdst of -1 lets
    // mktime decide whether that shift applies.
    std::tm local{};
    local.tm_year = std::stoi(yyyymmdd.substr(0, 4)) - 1900;
    local.tm_mon = std::stoi(yyyymmdd.substr(4, 2)) - 1;
    local.tm_mday = std::stoi(yyyymmdd.substr(6, 2));
    local.tm_hour = 12;
    local.tm_isdst = -1;
    std::time_t when = std::mktime(&local);
    // utimensat takes access time then modification time; both get the same moment, and the flags
    // of 0 follow a symbolic link rather than touching it.
    timespec times[2] = {{when, 0}, {when, 0}};
    // Throwing fails the test instead of letting it run on a file with the wrong date.
    if (::utimensat(AT_FDCWD, file.c_str(), times, 0) != 0) throw std::runtime_error("cannot set file time");
}

// Builds an expected drive line of the log, e.g. DriveLine('E', "wexonda.dat") gives "Look for
// wexonda.dat on drive E -- Result: wexonda.dat"; an empty result is a drive that exists but holds
// no database.
std::string DriveLine(char letter, const std::string& result)
{
    return std::string("Look for wexonda.dat on drive ") + letter + " -- Result: " + result;
}

// Counts exact whole-line matches, so a line logged once per scan can be checked against the
// number of scans.
long CountLines(const std::vector<std::string>& lines, const std::string& line)
{
    return std::count(lines.begin(), lines.end(), line);
}

// The full question the prompt must show; the log holds only the shortened form checked in the
// Retry and Cancel tests.
const char* const kQuestion =
    "Could not find the Wexonda CD-ROM.  If the CD-ROM isn't in the CD-ROM drive, please insert it and "
    "press the Retry button.";

// The "same day" case shows a tie goes to E, and the last case shows that dates one day apart
// still decide the winner although both read Nov 2007. The display lists E before C in every case,
// the order of the scan from Z down.
TEST(FindCD, NewestDatabaseWinsAndTiesGoToTheHigherLetter)
{
    struct Case {
        const char* name;
        std::string dateC;
        std::string dateE;
        std::string drive;
        std::string display;
    };
    const std::vector<Case> cases = {
        {"CD a month newer than the hard disk", "20071115", "20071215", "E:",
         "Database found on drive E, dated Dec 2007\r\nDatabase found on drive C, dated Nov 2007\r\n"},
        {"same day", "20071115", "20071115", "E:",
         "Database found on drive E, dated Nov 2007\r\nDatabase found on drive C, dated Nov 2007\r\n"},
        {"hard disk a month newer than the CD", "20080115", "20071215", "C:",
         "Database found on drive E, dated Dec 2007\r\nDatabase found on drive C, dated Jan 2008\r\n"},
        {"newer by a day within the month", "20071116", "20071115", "C:",
         "Database found on drive E, dated Nov 2007\r\nDatabase found on drive C, dated Nov 2007\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drives C, D and E exist; D has no database, so only C and E compete.
        TestSession ts("CDE");
        PutDatabase(ts.Drive('C'), c.dateC);
        PutDatabase(ts.Drive('E'), c.dateE);
        wexonda::Session& session = *ts.session;

        // The drive returned, the lookup's DatabaseDrive and the InputCDROM setting must all
        // agree.
        EXPECT_EQ(wexonda::FindCD(session), c.drive);
        EXPECT_EQ(session.lookup.DatabaseDrive, c.drive);
        EXPECT_EQ(session.settings.InputCDROM, c.drive);
        // One search refreshes the drive box once, not once per drive.
        EXPECT_EQ(ts.view.driveBoxRefreshes, 1);
        EXPECT_EQ(ts.session->display.Text(), c.display);
        // With a database found, no question is asked and the program is not ended.
        EXPECT_TRUE(ts.prompts.shown.empty());
        EXPECT_TRUE(ts.exit.calls.empty());
    }
}

// 26 lines: "FindCD", 21 NoDisk lines for Z to F, the lines for E, D and C, and the closing result
// line. C's result echoes the upper-case name as it is stored on that drive.
TEST(FindCD, LogsOneCompletedLinePerDriveFromZDownToC)
{
    // E: the CD; D: a mapped drive without a database; C: a hard-disk copy
    // whose folder and file are stored in upper case.
    TestSession ts("CDE");
    PutDatabase(ts.Drive('E'), "20071215");
    PutDatabase(ts.Drive('C'), "20071115", "WEXONDA.DAT", "HAM0");

    EXPECT_EQ(wexonda::FindCD(*ts.session), "E:");

    std::vector<std::string> expected = {"FindCD"};
    // Z down to F is 21 letters, all missing from this session.
    for (char letter = 'Z'; letter >= 'F'; --letter) expected.push_back(DriveLine(letter, "NoDisk"));
    expected.push_back(DriveLine('E', "wexonda.dat"));
    expected.push_back(DriveLine('D', ""));
    expected.push_back(DriveLine('C', "WEXONDA.DAT"));
    expected.push_back("Drive letter found by FindCD: E:");
    EXPECT_EQ(ts.log.Lines(), expected);
    EXPECT_EQ(expected.size(), 26u);
    // Every line is complete: nothing is left open after the search.
    EXPECT_EQ(ts.log.content.substr(ts.log.content.size() - 2), "\r\n");
}

TEST(FindCD, FolderNamedLikeTheDataFileIsNoDatabase)
{
    TestSession ts("CD");
    // A directory stands where the data file would be on D.
    std::filesystem::create_directories(ts.Drive('D') / "ham0" / "wexonda.dat");
    PutDatabase(ts.Drive('C'), "20071115");

    EXPECT_EQ(wexonda::FindCD(*ts.session), "C:");
    // D logs once with an empty result, and the display below lists only C.
    EXPECT_EQ(CountLines(ts.log.Lines(), DriveLine('D', "")), 1);
    EXPECT_EQ(ts.session->display.Text(), "Database found on drive C, dated Nov 2007\r\n");
}

TEST(FindCD, WorksWithoutAView)
{
    TestSession ts("CD");
    PutDatabase(ts.Drive('D'), "20071115");
    // With no view attached, the drive box cannot be refreshed, yet the result and setting below
    // are still set.
    ts.session->lookup.driveSearchView = nullptr;

    EXPECT_EQ(wexonda::FindCD(*ts.session), "D:");
    EXPECT_EQ(ts.session->settings.InputCDROM, "D:");
    EXPECT_EQ(ts.session->display.Text(), "Database found on drive D, dated Nov 2007\r\n");
    EXPECT_EQ(ts.view.driveBoxRefreshes, 0);
}

// The user inserts the CD while the question is shown, then presses Retry.
class InsertDiskPrompts final : public platform::Prompts {
public:
    explicit InsertDiskPrompts(std::filesystem::path drive) : drive_(std::move(drive)) {}
    int asked = 0;
    void Message(std::string_view, std::string_view, platform::Icon) override {}
    platform::Answer Ask(std::string_view, platform::Buttons, std::string_view, platform::Icon) override
    {
        // Each question puts the database onto the drive before answering Retry, so the scan after
        // the answer finds it.
        ++asked;
        PutDatabase(drive_, "20071115");
        return platform::Answer::Retry;
    }
    std::optional<std::string> Input(std::string_view, std::string_view, std::string_view, bool) override
    {
        return std::nullopt;
    }

private:
    std::filesystem::path drive_;
};

TEST(FindCD, RetryAfterInsertingTheCDRepeatsTheWholeScan)
{
    TestSession ts("CD");
    // The CD drive is empty: its root is missing until the disk goes in.
    std::filesystem::remove(ts.Drive('D'));
    InsertDiskPrompts prompts(ts.Drive('D'));
    // A session of its own so that these prompts, not the session's default ones, answer the
    // question; the other services come from the test session.
    wexonda::Session session(wexonda::Services{*ts.drives, prompts, ts.opener, ts.exit, ts.log});
    session.lookup.driveSearchView = &ts.view;

    EXPECT_EQ(wexonda::FindCD(session), "D:");
    EXPECT_EQ(prompts.asked, 1);

    std::vector<std::string> lines = ts.log.Lines();
    // Two scans, each opening with "FindCD": the one that fails and the one after Retry.
    EXPECT_EQ(CountLines(lines, "FindCD"), 2);
    // D is NoDisk in the first scan and has the file in the second.
    EXPECT_EQ(CountLines(lines, DriveLine('D', "NoDisk")), 1);
    EXPECT_EQ(CountLines(lines, DriveLine('D', "wexonda.dat")), 1);
    EXPECT_EQ(CountLines(lines, DriveLine('C', "")), 2);
    EXPECT_EQ(CountLines(lines, DriveLine('Z', "NoDisk")), 2);
    auto retry = std::find(lines.begin(), lines.end(), "Retry selected");
    ASSERT_NE(retry, lines.end());
    // The shortened question is logged just before the answer, and the second scan starts just
    // after it.
    EXPECT_EQ(*(retry - 1), "Send 'Could not find the Wexonda CD-ROM...Retry/Cancel' message.");
    EXPECT_EQ(*(retry + 1), "FindCD");
    EXPECT_EQ(lines.back(), "Drive letter found by FindCD: D:");
    // Each scan logs "FindCD" and 24 drive lines, Z to C, so 25; with the question, "Retry
    // selected" and the closing result line, 2 × 25 + 3 = 53.
    EXPECT_EQ(lines.size(), 2u * 25u + 3u);
    EXPECT_EQ(session.display.Text(), "Database found on drive D, dated Nov 2007\r\n");
}

TEST(FindCD, CancelClosesTheFilesAndEndsTheProgram)
{
    TestSession ts("C");
    WriteFile(ts.Work() / "open.dat", "data");
    wexonda::Session& session = *ts.session;
    // Both slots are opened on one file so the test can see the cancel close them.
    ASSERT_TRUE(session.lookup.dataSlot.Open(ts.Work() / "open.dat"));
    ASSERT_TRUE(session.lookup.indexSlot.Open(ts.Work() / "open.dat"));
    // The setting must come through the cancel unchanged, as checked at the end.
    session.settings.InputCDROM = "D:";
    // The first question is answered Retry and every later one Cancel, so two questions are shown.
    ts.prompts.answers = {platform::Answer::Retry};
    ts.prompts.defaultAnswer = platform::Answer::Cancel;

    // Cancel ends the program by this exception: FindCD does not return a drive.
    EXPECT_THROW(wexonda::FindCD(session), platform::ProgramEnded);

    // The exit service is called once, with code 0.
    EXPECT_EQ(ts.exit.calls, std::vector<int>{0});
    EXPECT_FALSE(session.lookup.dataSlot.IsOpen());
    EXPECT_FALSE(session.lookup.indexSlot.IsOpen());
    ASSERT_EQ(ts.prompts.shown.size(), 2u);
    for (const auto& shown : ts.prompts.shown) {
        EXPECT_EQ(shown.kind, "ask");
        EXPECT_EQ(shown.text, kQuestion);
        EXPECT_EQ(shown.title, "Wexonda");
        EXPECT_EQ(shown.buttons, platform::Buttons::RetryCancel);
    }
    std::vector<std::string> lines = ts.log.Lines();
    EXPECT_EQ(CountLines(lines, "FindCD"), 2);
    EXPECT_EQ(CountLines(lines, "Retry selected"), 1);
    EXPECT_EQ(CountLines(lines, "Send 'Could not find the Wexonda CD-ROM...Retry/Cancel' message."), 2);
    EXPECT_EQ(lines.back(), "Cancel selected");
    EXPECT_EQ(session.settings.InputCDROM, "D:");
    // Nothing was found, so nothing was displayed.
    EXPECT_TRUE(ts.session->display.Text().empty());
}

TEST(AskForDatabaseDisk, RetryReturnsTrueWithoutEndingTheProgram)
{
    TestSession ts("C");
    ts.prompts.answers = {platform::Answer::Retry};
    // Retry gives true and logs the question and the answer, nothing more.
    EXPECT_TRUE(wexonda::AskForDatabaseDisk(*ts.session));
    EXPECT_TRUE(ts.exit.calls.empty());
    EXPECT_EQ(ts.log.Lines(), (std::vector<std::string>{
                                  "Send 'Could not find the Wexonda CD-ROM...Retry/Cancel' message.",
                                  "Retry selected"}));
}

// Valid dates give the English three-letter month and the year; 20240229 is valid in a leap year,
// while 20230229, 31 November, month 13, month 00, day 00, lengths of 6, 7 and 9, non-digits, a
// leading space and an empty string all give an empty text.
TEST(MonthYearText, EnglishMonthAndYearOfValidDatesOnly)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"20071115", "Nov 2007"}, {"20000101", "Jan 2000"}, {"19991231", "Dec 1999"},
        {"20240229", "Feb 2024"}, {"20080531", "May 2008"}, {"20230229", ""},
        {"20071131", ""},         {"20071315", ""},         {"20070015", ""},
        {"20071100", ""},         {"200711", ""},           {"2007111", ""},
        {"200711150", ""},        {"2007-11-", ""},         {" 2007111", ""},
        {"", ""},
    };
    for (const auto& [date, text] : cases) {
        EXPECT_EQ(wexonda::MonthYearText(date), text) << date;
    }
}

}  // namespace
