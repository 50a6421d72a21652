// The start-up's checks on the found drive (the hard-disk copy, the drive in
// use, the newer-program offer, the picture folders, the update status and
// the online note) and the start-up tip.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/mkdb/database_writer.h"
#include "wexonda/mainwindow/startup.h"
#include "wexonda/mainwindow/startup_tip.h"
#include "wexonda/state/session.h"

namespace {

using namespace wexonda;
using testing_support::TestSession;
using testing_support::WriteFile;

namespace fs = std::filesystem;

// Fixed opening of the older-copy warning; the test appends the rest of the expected text to it.
constexpr const char* kWarningBefore = "Warning:  An old (";

// Each test gets a TestSession with drives C and D, reached through ts.Drive, together with its
// recorded prompts, log and exit calls.
class DriveChecksTest : public ::testing::Test {
protected:
    Session& S() { return *ts.session; }

    // A database with its data file dated yyyymmdd on drive letter.
    void WriteDatabase(char letter, const std::string& date)
    {
        // A failed ASSERT here ends only this helper, not the calling test.
        std::string error;
        std::optional<std::string> record = mkdb::RecordFromLine("W1AW|184=HIRAM", &error);
        ASSERT_TRUE(record) << error;
        mkdb::DatabaseOptions options;
        // This is the database's date that the drive checks read; for example, "20071115" shows as
        // Nov 2007 in the warning.
        options.mtime = date;
        ASSERT_TRUE(mkdb::WriteDatabase(ts.Drive(letter) / "ham0", {*record}, options, &error)) << error;
    }

    // One file in each of the flags, maps and photos folders is enough for all three picture
    // checks to find something.
    void WritePictures(char letter)
    {
        WriteFile(ts.Drive(letter) / "ham0" / "flags" / "us.gif", "GIF89a");
        WriteFile(ts.Drive(letter) / "ham0" / "maps" / "us.gif", "GIF89a");
        WriteFile(ts.Drive(letter) / "ham0" / "photos" / "photos.txt", "W1AW\r\n");
    }

    // Used for the program files, whose modification dates decide the newer-program notice.
    void WriteDated(const fs::path& file, const std::string& date)
    {
        WriteFile(file, "MZ");
        std::string error;
        ASSERT_TRUE(mkdb::SetModificationDate(file, date, &error)) << error;
    }

    void Run()
    {
        // Each call of the callback counts as one request to enable downloads, so a test can see
        // whether the update check made one.
        CheckDatabaseDrive(S(), [this]() { ++downloadEnabled; });
    }

    std::vector<std::string> PromptTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : ts.prompts.shown) texts.push_back(shown.text);
        return texts;
    }

    bool Logged(const std::string& line) const
    {
        // Matches whole log lines only, not substrings.
        for (const std::string& l : ts.log.Lines()) {
            if (l == line) return true;
        }
        return false;
    }

    TestSession ts{"CD"};
    int downloadEnabled = 0;
};

TEST_F(DriveChecksTest, HardDriveDatabase)
{
    WriteDatabase('C', "20261101");
    WritePictures('C');
    // A lowercase drive letter; the display must echo it as given, "c:", not uppercased.
    S().lookup.DatabaseDrive = "c:";
    Run();
    const std::string& display = S().display.Text();
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(display.rfind("Running from hard drive.\r\nUsing database found on drive c:\r\n", 0), 0u) << display;
    EXPECT_TRUE(ts.prompts.shown.empty());
}

// The four cases are set against a D: copy dated 20071115. An October C: copy warns, while a
// same-date copy, a newer copy or no C: copy does not. The warning names months only, "Oct 2007"
// and "Nov 2007".
TEST_F(DriveChecksTest, OlderHardDiskCopyWarnsOnlyWhenItIsOlder)
{
    struct Case {
        const char* hardDisk;  // date of the C: copy, "" for none
        bool warned;
    };
    for (const Case& c : std::vector<Case>{{"20071031", true}, {"20071115", false}, {"20080101", false}, {"", false}}) {
        SCOPED_TRACE(c.hardDisk);
        // A fresh session per case keeps one case's C: copy out of the next.
        TestSession t{"CD"};
        std::string error;
        std::optional<std::string> record = mkdb::RecordFromLine("W1AW|184=HIRAM", &error);
        ASSERT_TRUE(record);
        mkdb::DatabaseOptions options;
        options.mtime = "20071115";
        ASSERT_TRUE(mkdb::WriteDatabase(t.Drive('D') / "ham0", {*record}, options, &error)) << error;
        // An empty date means no C: copy is written.
        if (*c.hardDisk != '\0') {
            options.mtime = c.hardDisk;
            ASSERT_TRUE(mkdb::WriteDatabase(t.Drive('C') / "ham0", {*record}, options, &error)) << error;
        }
        t.session->lookup.DatabaseDrive = "D:";
        CheckDatabaseDrive(*t.session, []() {});

        if (c.warned) {
            ASSERT_EQ(t.prompts.shown.size(), 1u);
            const auto& box = t.prompts.shown[0];
            EXPECT_EQ(box.kind, "message");
            EXPECT_EQ(box.icon, platform::Icon::Exclamation);
            EXPECT_EQ(box.title, "Wexonda");
            EXPECT_EQ(box.text, std::string(kWarningBefore) +
                                    "Oct 2007) Wexonda database is installed on your C: drive, but a newer database "
                                    "(Nov 2007) is on your D: drive.  Be sure to install the latest version of "
                                    "Wexonda so you will have updated data.");
        } else {
            EXPECT_TRUE(t.prompts.shown.empty());
        }
        // Whatever the C: copy, the display starts with the D: database line.
        EXPECT_EQ(t.session->display.Text().rfind("Using database found on drive D:\r\n", 0), 0u);
    }
}

// D: has no database here, so the check logs that, searches again with FindCD and adopts C:. The
// D: setup program dated 2008 is newer than the C: one dated 2007, yet no prompt may appear.
TEST_F(DriveChecksTest, DriveWithoutDatabaseSearchesAgainAndStillLooksForPictures)
{
    WriteDatabase('C', "20261101");
    WritePictures('C');
    // A newer program on D: must not be offered when D: has no database.
    WriteDated(ts.Drive('C') / "wexonda" / "wexonda.exe", "20070101");
    WriteDated(ts.Drive('D') / "wexonda" / "setup" / "wexonda.exe", "20080101");
    S().lookup.DatabaseDrive = "D:";
    Run();

    const std::vector<std::string> lines = ts.log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Database not found on drive D:");
    EXPECT_EQ(lines[1], "FindCD");
    EXPECT_TRUE(Logged("Drive letter found by FindCD: C:"));
    EXPECT_EQ(S().lookup.DatabaseDrive, "C:");
    const std::string& display = S().display.Text();
    // After the second search the display gets neither drive line.
    EXPECT_EQ(display.find("Using database"), std::string::npos);
    EXPECT_EQ(display.find("Running from hard drive."), std::string::npos);
    EXPECT_TRUE(ts.prompts.shown.empty());
    // The picture checks run on the drive the second search found.
    EXPECT_TRUE(Logged("Look for flags"));
    EXPECT_TRUE(Logged("Look for photos"));
    // C: has all three picture folders, so no flags miss is logged.
    EXPECT_FALSE(Logged("  Flags NOT found"));
}

TEST_F(DriveChecksTest, NewerProgramIsNamedAndTheStartUpGoesOn)
{
    WriteDatabase('D', "20261101");
    WritePictures('D');
    S().lookup.DatabaseDrive = "D:";
    const fs::path installed = ts.Drive('C') / "wexonda" / "wexonda.exe";
    const fs::path offered = ts.Drive('D') / "wexonda" / "setup" / "wexonda.exe";
    const std::string notice =
        "A newer, updated version of this Wexonda Callsign Lookup software was found on the Wexonda CD "
        "(D:\\wexonda\\setup\\wexonda.exe).  Please install the newer software.";

    struct Case {
        const char* installed;  // "" for no program on the current drive
        const char* offered;    // "" for none on the database drive
        bool told;
    };
    // Only the first case, installed 20070101 against offered 20070102, is strictly older and
    // tells. Equal or newer installed copies, a missing installed program and a missing offered
    // one stay silent.
    for (const Case& c : std::vector<Case>{{"20070101", "20070102", true},
                                           {"20070102", "20070102", false},
                                           {"20070103", "20070102", false},
                                           {"", "20070102", false},
                                           {"20070101", "", false}}) {
        SCOPED_TRACE(std::string(c.installed) + " / " + c.offered);
        // The fixture's session is shared by all cases, so each pass deletes both programs and
        // clears prompts, log and display. The error_code overload of remove reports a missing
        // file instead of throwing.
        std::error_code ignored;
        fs::remove(installed, ignored);
        fs::remove(offered, ignored);
        if (*c.installed != '\0') WriteDated(installed, c.installed);
        if (*c.offered != '\0') WriteDated(offered, c.offered);
        ts.prompts.shown.clear();
        ts.log.content.clear();
        S().display.Set("");
        Run();
        // No case may end the program.
        EXPECT_EQ(ts.exit.calls.size(), 0u);
        ASSERT_EQ(ts.prompts.shown.size(), c.told ? 1u : 0u);
        if (c.told) {
            // A message with only an OK button: nothing is offered that
            // this program could not do.
            EXPECT_EQ(ts.prompts.shown[0].kind, "message");
            EXPECT_EQ(ts.prompts.shown[0].text, notice);
            EXPECT_EQ(ts.prompts.shown[0].title, "Wexonda");
            EXPECT_EQ(ts.prompts.shown[0].icon, platform::Icon::Information);
        }
        // The start-up went on past the notice.
        EXPECT_TRUE(Logged("AuditSuppFiles"));
        EXPECT_NE(S().display.Text().find("Using database found on drive D:\r\n"), std::string::npos);
    }
}

TEST_F(DriveChecksTest, MissingPicturesAreLoggedAndNotedInOrder)
{
    // There is no WritePictures call here, so all three folders are missing.
    WriteDatabase('D', "20261101");
    S().lookup.DatabaseDrive = "D:";
    Run();

    // Keeps only the picture lines: those starting "Look for" or holding "NOT found".
    std::vector<std::string> pictureLines;
    for (const std::string& line : ts.log.Lines()) {
        if (line.rfind("Look for", 0) == 0 || line.find("NOT found") != std::string::npos) pictureLines.push_back(line);
    }
    // Each folder's "Look for" line is followed by its indented miss line, in flags, maps, photos
    // order. The display instead uses "Photographs not found" with a lowercase "not".
    EXPECT_EQ(pictureLines, (std::vector<std::string>{"Look for flags", "  Flags NOT found", "Look for maps",
                                                      "  Maps NOT found", "Look for photos", "  Photos NOT found"}));
    EXPECT_NE(S().display.Text().find("Using database found on drive D:\r\n"
                                      "Flags NOT found on D:\r\n"
                                      "Maps NOT found on D:\r\n"
                                      "Photographs not found on D:\r\n"),
              std::string::npos)
        << S().display.Text();
}

TEST_F(DriveChecksTest, OnePictureFolderMissing)
{
    WriteDatabase('D', "20261101");
    WritePictures('D');
    // Only the maps folder is removed, so only its note may appear.
    fs::remove_all(ts.Drive('D') / "ham0" / "maps");
    S().lookup.DatabaseDrive = "D:";
    Run();
    const std::string& display = S().display.Text();
    EXPECT_EQ(display.find("Flags NOT found"), std::string::npos);
    EXPECT_NE(display.find("Maps NOT found on D:\r\n"), std::string::npos);
    EXPECT_EQ(display.find("Photographs not found"), std::string::npos);
}

TEST_F(DriveChecksTest, UpdateStatusFollowsThePictureChecksAndEnablesDownload)
{
    // A database years old: its later months are due.
    WriteDatabase('D', "20200115");
    WritePictures('D');
    S().lookup.DatabaseDrive = "D:";
    Run();
    const std::vector<std::string> lines = ts.log.Lines();
    // Both indexes start at lines.size(), meaning not found, so the ASSERT_LT checks below prove
    // each line was logged; a repeated line leaves its last index.
    std::size_t photos = lines.size();
    std::size_t audit = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "Look for photos") photos = i;
        if (lines[i] == "AuditSuppFiles") audit = i;
    }
    ASSERT_LT(photos, lines.size());
    ASSERT_LT(audit, lines.size());
    EXPECT_LT(photos, audit);
    // Guards the read of the line after AuditSuppFiles.
    ASSERT_LT(audit + 1, lines.size());
    // The log line gives month/day/year without leading zeros, 1/15/2020 for 20200115, while the
    // display spells the date "Jan 15, 2020" after two spaces.
    EXPECT_EQ(lines[audit + 1].rfind("datDate: 1/15/2020", 0), 0u);
    EXPECT_GT(downloadEnabled, 0);
    EXPECT_TRUE(S().updates.UpdatesNeeded);
    EXPECT_NE(S().display.Text().find("Database date:  Jan 15, 2020\r\n"), std::string::npos);
}

TEST_F(DriveChecksTest, OnlineLookupsNoteOnlyWhenSwitchedOn)
{
    WriteDatabase('D', "20261101");
    WritePictures('D');
    // The note, with its two leading line breaks, must be the very end of the display.
    const std::string note = "\r\n\r\nWexonda Online Lookups are enabled (toggle in the Options menu.)\r\n";
    for (bool on : {false, true}) {
        S().display.Set("");
        // Display and drive are reset each pass so the second run starts as the first did.
        S().lookup.DatabaseDrive = "D:";
        S().settings.MenuOnlineLookups = on;
        Run();
        const std::string& display = S().display.Text();
        // The size test comes first because std::string::compare throws when its position is past
        // the end.
        const bool ends = display.size() >= note.size() && display.compare(display.size() - note.size(), note.size(), note) == 0;
        EXPECT_EQ(ends, on) << display;
    }
}

TEST(StartupTipTest, TipsOffShowNothingAndCancelSwitchesThemOff)
{
    TestSession ts;
    Session& session = *ts.session;
    session.settings.CheckTips = 0;
    ShowStartupTip(session, 1000);
    EXPECT_TRUE(ts.prompts.shown.empty());

    session.settings.CheckTips = 1;
    // Answers are used in order: OK for the first shown tip keeps CheckTips at 1, and Cancel for
    // the second sets it to 0.
    ts.prompts.answers = {platform::Answer::Ok, platform::Answer::Cancel};
    ShowStartupTip(session, 1000);
    EXPECT_EQ(session.settings.CheckTips, 1);
    ShowStartupTip(session, 1000);
    EXPECT_EQ(session.settings.CheckTips, 0);
    ASSERT_EQ(ts.prompts.shown.size(), 2u);
    const auto& box = ts.prompts.shown[0];
    EXPECT_EQ(box.kind, "ask");
    EXPECT_EQ(box.title, "Did you know?");
    EXPECT_EQ(box.icon, platform::Icon::Information);
    EXPECT_EQ(box.buttons, platform::Buttons::OkCancel);
    // The text is the tip drawn for second 1000, followed by two carriage returns and the Cancel
    // hint.
    EXPECT_EQ(box.text, std::string(StartupTipText(StartupTipNumber(1000))) +
                            "\r\r(click Cancel to block further 'Did you know' messages)");
}

TEST(StartupTipTest, EveryTipCanBeDrawnAndNoOtherNumber)
{
    std::set<int> drawn;
    // Steps of 7 seconds through one day, 0 to 86394, give 12343 samples. Every drawn number must
    // lie in 1..kStartupTipCount, and together the samples must cover every tip.
    for (unsigned second = 0; second < 86400; second += 7) {
        const int n = StartupTipNumber(second);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, kStartupTipCount);
        drawn.insert(n);
    }
    EXPECT_EQ(drawn.size(), static_cast<std::size_t>(kStartupTipCount));
    // Numbers outside the tips, such as 0 and 10, give empty text.
    EXPECT_EQ(StartupTipText(0), "");
    EXPECT_EQ(StartupTipText(10), "");
    EXPECT_EQ(StartupTipText(5), "Double-click an e-mail address to send e-mail to that person.");
}

}  // namespace
