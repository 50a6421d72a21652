// The update status: the due-month table (month and year boundaries, leap
// years, the reverse option that changes none of it), present files, the
// clean-up of superseded files and the drive search when the database cannot
// be dated.
#include "wexonda/updates/update_status.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono;
using testing_support::TestSession;
using testing_support::WriteFile;

namespace fs = std::filesystem;

class FixedClock final : public wexonda::UpdateClock {
public:
    // The date Today returns; each test sets it before auditing, so results never depend on the
    // real date.
    year_month_day today{};
    year_month_day Today() const override { return today; }
};

year_month_day date(int y, unsigned m, unsigned d) { return year_month_day{year{y}, month{m}, day{d}}; }

// The notice is framed by two 60-hyphen lines; kNotice ends in CRLF, while kAllPresent starts with
// one and has none at its end, so tests check the display's tail with ends_with.
const std::string kHyphens(60, '-');
const std::string kNotice =
    "  **One or more Wexonda monthly update files should be available to download from the Internet.  To download "
    "the updates, pull down the Options menu and pick Download Wexonda Updates.\r\n";
const std::string kAllPresent = "\r\nYou have all the available monthly update files!";

// The database file on D:, modified at the local time given.
void DatabaseDated(TestSession& t, int y, int m, int d, int hour = 12, int minute = 0, int second = 0)
{
    // Writes the database file under the session's drive D: and sets both its access and
    // modification times to the given local time.
    const fs::path file = t.Drive('D') / "ham0" / "wexonda.dat";
    WriteFile(file, "x");
    std::tm local{};
    local.tm_year = y - 1900;
    local.tm_mon = m - 1;
    local.tm_mday = d;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies, so the file time matches the
    // wall-clock time given; tm_year counts from 1900 and tm_mon from 0.
    local.tm_isdst = -1;
    std::time_t when = std::mktime(&local);
    // The first timespec is the access time and the second the modification time; flag 0 makes
    // utimensat follow a link at the path.
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

class UpdateStatusTest : public ::testing::Test {
protected:
    // D: is the drive DatabaseDated writes to, so the audit finds the file without a drive search.
    UpdateStatusTest() : ts("CD") { ts.session->lookup.DatabaseDrive = "D:"; }

    // Forwards to the free function for this fixture's session; elsewhere that function is called
    // through :: because this member hides its name.
    void DatabaseDated(int y, int m, int d, int hour = 12, int minute = 0, int second = 0)
    {
        ::DatabaseDated(ts, y, m, d, hour, minute, second);
    }

    // Files placed here are the ones FolderUpdateDirectory lists and removes for the audit.
    void Present(const std::string& name) { WriteFile(ts.Work() / name, "data"); }

    void Run(year_month_day today)
    {
        // The callback counts menu enables; the tests expect one per needed month, so two needed
        // months give menuEnabled 2.
        clock.today = today;
        wexonda::FolderUpdateDirectory directory(ts.Work());
        wexonda::AuditSuppFiles(*ts.session, clock, directory, [this]() { ++menuEnabled; });
    }

    // The non-empty entries as "i:name".
    static std::vector<std::string> Listed(const std::array<std::string, 13>& entries)
    {
        // Slot 0 stays empty in every case shown. Slot 1 holds the database's own month and slot i
        // the month i - 1 later, so a December 2007 database puts March 2008 in slot 4.
        std::vector<std::string> listed;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].empty()) listed.push_back(std::to_string(i) + ":" + entries[i]);
        }
        return listed;
    }

    // The display accumulates across runs, which is why a second run doubles it.
    const std::string& Display() const { return ts.session->display.Text(); }
    const wexonda::UpdateState& Updates() const { return ts.session->updates; }

    TestSession ts;
    FixedClock clock;
    int menuEnabled = 0;
};

TEST_F(UpdateStatusTest, TwoMonthsDueShowTheNotice)
{
    // On 20 January 2008, November and December 2007 are both at least 15 days past their 28th,
    // and January is the current month, so two files are needed.
    DatabaseDated(2007, 11, 15);
    Run(date(2008, 1, 20));
    EXPECT_EQ(Display(), "Database date:  Nov 15, 2007\r\n"
                         "Current Date: Jan 20, 2008\r\n"
                         "*Wexonda update file # 1 needed: 11-2007\r\n"
                         "*Wexonda update file # 2 needed: 12-2007\r\n" +
                             kHyphens + "\r\n" + kNotice + kHyphens + "\r\n");
    EXPECT_THAT(Listed(Updates().NeededFiles), ::testing::ElementsAre("1:200711", "2:200712"));
    EXPECT_TRUE(Listed(Updates().UpdateFiles).empty());
    EXPECT_TRUE(Updates().UpdatesNeeded);
    EXPECT_EQ(menuEnabled, 2);
    // The log writes the database date with month and day unpadded and on a 12-hour clock.
    EXPECT_THAT(ts.log.Lines(), ::testing::ElementsAre("datDate: 11/15/2007 12:00:00 PM"));
}

struct DueCase {
    const char* name;
    year_month_day database;
    year_month_day today;
    int reverse;
    std::vector<std::string> needed;
};

TEST_F(UpdateStatusTest, DueMonthTable)
{
    // Worked example for "year carry": on 20 March 2008, December and January are long due, and
    // February's 28th plus 15 days is 14 March, so three months are due while March is current.
    // "long ago" stops at twelve slots, ending at 200605 though many more months have passed.
    const std::vector<DueCase> cases = {
        // December 2007 is 14 days past its 28th on 11 January, 15 on the 12th.
        {"14 days", date(2007, 11, 15), date(2008, 1, 11), 0, {"1:200711"}},
        {"15 days", date(2007, 11, 15), date(2008, 1, 12), 0, {"1:200711", "2:200712"}},
        // The current month is never due, even past its 28th.
        {"current month", date(2007, 11, 1), date(2007, 11, 30), 0, {}},
        // December's window carries into January of the next year.
        {"year carry", date(2007, 12, 3), date(2008, 3, 20), 0, {"1:200712", "2:200801", "3:200802"}},
        // 28 February + 15 days: 14 March in a leap year, 15 March otherwise.
        {"leap year, 14 days", date(2008, 2, 10), date(2008, 3, 13), 0, {}},
        {"leap year, 15 days", date(2008, 2, 10), date(2008, 3, 14), 0, {"1:200802"}},
        {"common year, 14 days", date(2007, 2, 10), date(2007, 3, 14), 0, {}},
        {"common year, 15 days", date(2007, 2, 10), date(2007, 3, 15), 0, {"1:200702"}},
        {"over the new year", date(2007, 12, 1), date(2008, 1, 12), 0, {"1:200712"}},
        {"long ago: all twelve", date(2005, 6, 1), date(2008, 1, 1), 0,
         {"1:200506", "2:200507", "3:200508", "4:200509", "5:200510", "6:200511", "7:200512", "8:200601",
          "9:200602", "10:200603", "11:200604", "12:200605"}},
        // A greyed box is not the option.
        {"reverse box greyed", date(2007, 11, 15), date(2008, 1, 20), 2, {"1:200711", "2:200712"}},
    };
    for (const DueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh session per case, so no lists or display text carry over from the previous case.
        TestSession t("CD");
        t.session->lookup.DatabaseDrive = "D:";
        // The database date is unpacked from year_month_day into the plain numbers DatabaseDated
        // takes.
        t.session->settings.CheckReverseMonthDay = c.reverse;
        ::DatabaseDated(t, static_cast<int>(c.database.year()), static_cast<int>(unsigned{c.database.month()}),
                        static_cast<int>(unsigned{c.database.day()}));
        clock.today = c.today;
        wexonda::FolderUpdateDirectory directory(t.Work());
        int enabled = 0;
        wexonda::AuditSuppFiles(*t.session, clock, directory, [&enabled]() { ++enabled; });
        const wexonda::UpdateState& updates = t.session->updates;
        const std::string& text = t.session->display.Text();
        EXPECT_EQ(Listed(updates.NeededFiles), c.needed);
        // UpdatesNeeded is true exactly when some month is due, and the menu callback runs once
        // per due month.
        EXPECT_EQ(updates.UpdatesNeeded, !c.needed.empty());
        EXPECT_EQ(enabled, static_cast<int>(c.needed.size()));
        // With nothing due, the display ends in the all-present line; otherwise it ends in the
        // framed notice.
        if (c.needed.empty()) {
            EXPECT_TRUE(text.ends_with(kAllPresent));
        } else {
            EXPECT_TRUE(text.ends_with(kHyphens + "\r\n" + kNotice + kHyphens + "\r\n"));
        }
    }
}

TEST_F(UpdateStatusTest, ReverseOptionLeavesTheDueMonthsAsTheyAre)
{
    struct Case {
        year_month_day today;
        std::vector<std::string> needed;
    };
    // Days on both sides of the 13th, where a swapped day and month would
    // either be no date or a date in a later month.
    const std::vector<Case> cases = {
        {date(2008, 1, 1), {"1:200711"}},
        {date(2008, 1, 11), {"1:200711"}},
        {date(2008, 1, 12), {"1:200711", "2:200712"}},
        {date(2008, 1, 13), {"1:200711", "2:200712"}},
        {date(2008, 1, 20), {"1:200711", "2:200712"}},
        {date(2008, 3, 5), {"1:200711", "2:200712", "3:200801"}},
        {date(2008, 3, 31), {"1:200711", "2:200712", "3:200801", "4:200802"}},
        {date(2008, 9, 12), {"1:200711", "2:200712", "3:200801", "4:200802", "5:200803", "6:200804", "7:200805",
                              "8:200806", "9:200807", "10:200808"}},
    };
    // Worked examples: 12 January is 15 days after 28 December, so December joins November. 5
    // March is before 14 March, February's due day in 2008, so only three months are due. 12
    // September is 15 days after 28 August, so ten months are due.
    for (const Case& c : cases) {
        // Each date runs with the option off and on, and both must give the same list.
        for (int reverse : {0, 1}) {
            SCOPED_TRACE(std::to_string(static_cast<unsigned>(c.today.month())) + "/" +
                         std::to_string(static_cast<unsigned>(c.today.day())) + " reverse " +
                         std::to_string(reverse));
            TestSession t("CD");
            t.session->lookup.DatabaseDrive = "D:";
            t.session->settings.CheckReverseMonthDay = reverse;
            ::DatabaseDated(t, 2007, 11, 15);
            clock.today = c.today;
            wexonda::FolderUpdateDirectory directory(t.Work());
            int enabled = 0;
            wexonda::AuditSuppFiles(*t.session, clock, directory, [&enabled]() { ++enabled; });
            EXPECT_EQ(Listed(t.session->updates.NeededFiles), c.needed);
            EXPECT_EQ(enabled, static_cast<int>(c.needed.size()));
            // UpdatesNeeded holds for every date here, because November is already due on the
            // earliest one.
            EXPECT_TRUE(t.session->updates.UpdatesNeeded);
        }
    }
}

TEST_F(UpdateStatusTest, ReverseOptionShowsTheDateTextItself)
{
    // With the option on, the database line is unchanged, the current date line becomes
    // "01-20-2008" after two spaces, and the due months stay the same.
    ts.session->settings.CheckReverseMonthDay = 1;
    DatabaseDated(2007, 11, 15);
    Run(date(2008, 1, 20));
    EXPECT_EQ(Display(), "Database date:  Nov 15, 2007\r\n"
                         "Current Date:  01-20-2008\r\n"
                         "*Wexonda update file # 1 needed: 11-2007\r\n"
                         "*Wexonda update file # 2 needed: 12-2007\r\n" +
                             kHyphens + "\r\n" + kNotice + kHyphens + "\r\n");
    EXPECT_EQ(menuEnabled, 2);
}

TEST_F(UpdateStatusTest, PresentFilesAreFoundNeverNeeded)
{
    // On 20 January 2008 only December 2007 is due, and its files are present; January is current
    // and March lies ahead, so nothing is needed.
    DatabaseDated(2007, 12, 3);
    Present("200712.DAT");
    Present("200712.IDX");
    // Only a data file exists for March, yet it is still reported found, despite its lower-case
    // extension.
    Present("200803.dat");  // a future month, in lower case
    Run(date(2008, 1, 20));
    EXPECT_EQ(Display(), "Database date:  Dec 03, 2007\r\n"
                         "Current Date: Jan 20, 2008\r\n"
                         "Wexonda update file # 1 found: 12-2007\r\n"
                         "Wexonda update file # 4 found: 03-2008\r\n" +
                             kAllPresent);
    EXPECT_THAT(Listed(Updates().UpdateFiles), ::testing::ElementsAre("1:200712", "4:200803"));
    EXPECT_TRUE(Listed(Updates().NeededFiles).empty());
    EXPECT_FALSE(Updates().UpdatesNeeded);
    EXPECT_EQ(menuEnabled, 0);
}

TEST_F(UpdateStatusTest, SupersededFilesAreDeletedAndNothingElse)
{
    // The window runs from September 2007, the database month in slot 1, through August 2008;
    // months before it are superseded.
    DatabaseDated(2007, 9, 20);
    const std::vector<std::string> superseded = {"200705.DAT", "200705.idx", "200612.dat", "200612.IDX"};
    // Names that are not six digits with a .DAT or .IDX extension must stay, as must 199912.DAT
    // and the lone 200704.IDX.
    const std::vector<std::string> kept = {
        "200812.DAT", "200812.IDX",                       // beyond the window
        "200709.DAT", "200709.IDX",                       // the window's first month
        "200705.txt", "20070.DAT", "2007055.DAT", "2007a5.DAT", "200705.DAT.bak", "abc.DAT", "199912.DAT",
        "200704.IDX",                                     // an index without its data file
        "wexonda.cfg", "notes.txt",
    };
    for (const std::string& name : superseded) Present(name);
    for (const std::string& name : kept) Present(name);
    fs::create_directory(ts.Work() / "200703.DAT");  // a folder is not a file

    // On 1 October 2007 nothing is due, since September's 28th plus 15 days is 13 October.
    Run(date(2007, 10, 1));
    for (const std::string& name : superseded) EXPECT_FALSE(fs::exists(ts.Work() / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(ts.Work() / name)) << name;
    EXPECT_TRUE(fs::is_directory(ts.Work() / "200703.DAT"));

    const std::string& text = Display();
    EXPECT_NE(text.find("Unneeded file deleted: 05-2007\r\n"), std::string::npos);
    EXPECT_NE(text.find("Unneeded file deleted: 12-2006\r\n"), std::string::npos);
    // December 2008 is beyond the window, so no deletion line names it.
    EXPECT_EQ(text.find("Unneeded file deleted: 12-2008"), std::string::npos);
    EXPECT_NE(text.find("Wexonda update file # 1 found: 09-2007\r\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with(kAllPresent));
}

// The directory seam: a listing the test controls and the removals it sees.
class RecordingDirectory final : public wexonda::UpdateDirectory {
public:
    // Returns the names verbatim and records removals without deleting anything, so names no real
    // folder would list, with path separators or spaces, can be tried.
    std::vector<std::string> names;
    std::vector<std::string> removed;
    std::vector<std::string> FileNames() override { return names; }
    void Remove(const std::string& name) override { removed.push_back(name); }
};

TEST_F(UpdateStatusTest, OnlySixDigitMonthlyNamesAreEverRemoved)
{
    DatabaseDated(2007, 9, 20);
    RecordingDirectory directory;
    // Only the first three names are six digits with a .DAT or .IDX extension; the rest have path
    // parts, too few digits, a hyphen or spaces.
    directory.names = {"200705.DAT", "200705.idx", "200705.IDX", "../200705.DAT", "200705.DAT/x",
                       "20070.DAT",  "2007-5.DAT", "200705 .DAT", " 200705.DAT", "200705.DAT "};
    clock.today = date(2007, 10, 1);
    // An empty callback is enough, because nothing is due on 1 October for a September database.
    wexonda::AuditSuppFiles(*ts.session, clock, directory, {});
    // All three are removed in listing order, including both letter cases of the index.
    EXPECT_THAT(directory.removed, ::testing::ElementsAre("200705.DAT", "200705.idx", "200705.IDX"));
}

TEST_F(UpdateStatusTest, UnreadableDatabaseRunsTheDriveSearch)
{
    DatabaseDated(2007, 11, 15);
    // The database is on D:, but the session points at a drive that does not exist.
    ts.session->lookup.DatabaseDrive = "E:";  // no such drive
    Run(date(2008, 1, 20));
    // The search corrects the drive without a prompt and logs "FindCD"; the audit then dates the
    // database and lists the due months as usual.
    EXPECT_EQ(ts.session->lookup.DatabaseDrive, "D:");
    EXPECT_THAT(ts.log.Lines(), ::testing::Contains("FindCD"));
    EXPECT_THAT(ts.log.Lines(), ::testing::Contains("datDate: 11/15/2007 12:00:00 PM"));
    EXPECT_TRUE(ts.prompts.shown.empty());
    EXPECT_THAT(Listed(Updates().NeededFiles), ::testing::ElementsAre("1:200711", "2:200712"));
}

TEST_F(UpdateStatusTest, NoDatabaseAnywhereEndsThroughTheDriveSearch)
{
    // No database file is written anywhere, so the drive search fails and the queued Cancel
    // answers its prompt.
    ts.session->lookup.DatabaseDrive = "D:";
    ts.prompts.answers.push_back(platform::Answer::Cancel);
    clock.today = date(2008, 1, 20);
    wexonda::FolderUpdateDirectory directory(ts.Work());
    EXPECT_THROW(wexonda::AuditSuppFiles(*ts.session, clock, directory, {}), platform::ProgramEnded);
    // The program ends through one exit call with status 0, surfacing as ProgramEnded.
    EXPECT_THAT(ts.exit.calls, ::testing::ElementsAre(0));
}

TEST_F(UpdateStatusTest, GeneralDateAndAgainGiveTheSameLists)
{
    // The database is dated 00:07:09 on 5 March, which the log shows as 12:07:09 AM.
    DatabaseDated(2007, 3, 5, 0, 7, 9);
    Present("200704.DAT");
    // On 1 June, March and April are due, being 15 days past their 28th, while May is not due
    // until 12 June; April's file is present, so March is needed and April found.
    Run(date(2007, 6, 1));
    const auto needed = Updates().NeededFiles;
    const auto files = Updates().UpdateFiles;
    const std::string first = Display();
    Run(date(2007, 6, 1));
    EXPECT_EQ(Updates().NeededFiles, needed);
    EXPECT_EQ(Updates().UpdateFiles, files);
    // A second run rebuilds the same lists, while the display text is appended rather than
    // cleared.
    EXPECT_EQ(Display(), first + first);
    EXPECT_THAT(Listed(needed), ::testing::ElementsAre("1:200703"));
    EXPECT_THAT(Listed(files), ::testing::ElementsAre("2:200704"));
    EXPECT_THAT(ts.log.Lines(), ::testing::ElementsAre("datDate: 3/5/2007 12:07:09 AM", "datDate: 3/5/2007 12:07:09 AM"));
}

}  // namespace
