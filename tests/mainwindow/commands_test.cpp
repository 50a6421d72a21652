// The main window's own commands: clipboard texts, the log copy, the
// reference texts, the About text, Edit Record, Add New, the field-search
// note, Browse Photos, Download and the online-lookups switch.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/mainwindow/fake_main_window.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdb/database_writer.h"
#include "wexonda/lookup/record.h"
#include "wexonda/mainwindow/commands.h"
#include "wexonda/state/session.h"

namespace {

using namespace wexonda;
using testing_support::FakeMainWindow;
using testing_support::TestSession;
using testing_support::WriteFile;

class CommandsTest : public ::testing::Test {
protected:
    // The version and program folder set here appear in the About text and in the missing-log
    // message.
    CommandsTest()
    {
        window.Attach(S());
        S().main.ProgramVersion = "1.0";
        S().main.ProgramFolder = "/opt/wexonda";
    }

    Session& S() { return *ts.session; }
    // Keeps only the text of each message shown, so tests can compare plain strings.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : ts.prompts.shown) texts.push_back(shown.text);
        return texts;
    }

    TestSession ts{"CD"};
    FakeMainWindow window;
};

TEST_F(CommandsTest, CopyPutsTheSelectionEvenWhenEmpty)
{
    // Copy puts the selection on the clipboard as it stands, CR LF included, and also writes an
    // empty selection; each copy sets the clipboard and then records focus.
    window.selection = "HIRAM P MAXIM\r\n225 MAIN ST";
    MenuCopy_Click(S());
    EXPECT_EQ(window.clipboard, "HIRAM P MAXIM\r\n225 MAIN ST");

    window.selection.clear();
    MenuCopy_Click(S());
    EXPECT_EQ(window.clipboard, "");
    EXPECT_EQ(window.trace, (std::vector<std::string>{"clipboard", "focus", "clipboard", "focus"}));
}

TEST_F(CommandsTest, CopyNameAndAddressGivesSixLines)
{
    S().lookup.LabelLines = {"zero", "", "HIRAM P MAXIM, W1AW", "225 MAIN ST", "NEWINGTON, CT 06111", "", "six"};
    MenuCopyNameAndAddress_Click(S());
    EXPECT_EQ(window.clipboard, "\r\nHIRAM P MAXIM, W1AW\r\n225 MAIN ST\r\nNEWINGTON, CT 06111\r\n\r\nsix\r\n");

    S().lookup.LabelLines = {};
    MenuCopyNameAndAddress_Click(S());
    EXPECT_EQ(window.clipboard, "\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST_F(CommandsTest, CopyAllInformationKeepsCrLf)
{
    // The display text is copied byte for byte, including the doubled CR LF at its end.
    S().display.Set(" W1AW\r\n HIRAM\r\n\r\n");
    MenuCopyAllInformation_Click(S());
    EXPECT_EQ(window.clipboard, " W1AW\r\n HIRAM\r\n\r\n");
}

TEST_F(CommandsTest, CopyLogReadsLinesWithCrLf)
{
    // Lines ending in LF, in a lone CR, in CR LF, or not ended at all, all come back ending in CR
    // LF.
    WriteFile(ts.Work() / "wexonda.log", "DATE: 01-02-2026\r\nTIME: 10:00:00\nlone cr\rlast");
    MenuCopyLog_Click(S());
    EXPECT_EQ(window.clipboard, "DATE: 01-02-2026\r\nTIME: 10:00:00\r\nlone cr\r\nlast\r\n");
    EXPECT_TRUE(ts.prompts.shown.empty());
}

TEST_F(CommandsTest, CopyLogWithoutLogNamesTheProgramFolderAndEmptiesTheClipboard)
{
    // With no wexonda.log written, the message names the fixture's program folder and the
    // clipboard is set to empty.
    MenuCopyLog_Click(S());
    EXPECT_EQ(Messages(), std::vector<std::string>{"wexonda.log not found in /opt/wexonda"});
    EXPECT_EQ(window.clipboard, "");
}

// The commands that open a file of the program folder.
struct ProgramFolderCommand {
    void (*command)(Session&);
    const char* file;
};
const std::vector<ProgramFolderCommand> kProgramFolderCommands = {
    {&MenuCWProsigns_Click, "cwpro.txt"},   {&MenuPhonetic_Click, "phonetic.txt"},
    {&MenuQSignals_Click, "qsignals.txt"},  {&MenuQSLBureaus_Click, "qslburos.txt"},
    {&MenuRST_Click, "rst.txt"},            {&MenuOXBELHelp_Click, "WEXONDA.DOC"},
    {&MenuViewTally_Click, "tallyham.txt"},
};

TEST_F(CommandsTest, ProgramFolderFilesOpenAsFilesFromTheDriveBox)
{
    for (const ProgramFolderCommand& c : kProgramFolderCommands) {
        SCOPED_TRACE(c.file);
        // Each file sits in D:'s wexonda folder; with InputCDROM "D:" the command opens that path
        // and also changes DatabaseDrive from "C:" to "D:".
        const std::filesystem::path file = ts.Drive('D') / "wexonda" / c.file;
        WriteFile(file, "text\r\n");
        ts.opener.files.clear();
        S().lookup.DatabaseDrive = "C:";
        S().settings.InputCDROM = "D:";
        c.command(S());
        EXPECT_EQ(S().lookup.DatabaseDrive, "D:");
        EXPECT_EQ(ts.opener.files, std::vector<std::filesystem::path>{file});

        // A drive with no such file opens nothing and says nothing.
        ts.opener.files.clear();
        S().settings.InputCDROM = "C:";
        c.command(S());
        EXPECT_TRUE(ts.opener.files.empty());
    }
    EXPECT_TRUE(ts.opener.urls.empty());
    EXPECT_TRUE(ts.prompts.shown.empty());
}

// A desktop with no program for the file: only the tally says so; a missing
// tally still says nothing.
TEST_F(CommandsTest, OnlyTheTallyTellsThatNoProgramOpensIt)
{
    // The opener reports that it opens no files; each command still hands its path over once, but
    // only the tally reports the failure.
    ts.opener.opensFiles = false;
    S().settings.InputCDROM = "D:";
    for (const ProgramFolderCommand& c : kProgramFolderCommands) {
        SCOPED_TRACE(c.file);
        WriteFile(ts.Drive('D') / "wexonda" / c.file, "text\r\n");
        ts.prompts.shown.clear();
        c.command(S());
        ASSERT_EQ(ts.opener.files.size(), 1u);
        ts.opener.files.clear();
        if (c.command == &MenuViewTally_Click) {
            EXPECT_EQ(Messages(),
                      std::vector<std::string>{"Could not open tallyham.txt.  No program is set up to open it."});
        } else {
            EXPECT_TRUE(Messages().empty());
        }
    }

    // A missing tally on C: opens nothing and stays silent.
    ts.prompts.shown.clear();
    S().settings.InputCDROM = "C:";
    MenuViewTally_Click(S());
    EXPECT_TRUE(ts.opener.files.empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CommandsTest, DriveBoxTextNeverTurnsIntoAnAddress)
{
    // A web address, a mailto text and a parent-directory path in the drive box lead to no address
    // and no file being opened.
    for (const char* drive : {"http://example.com/", "mailto:joe@example.com?", "../"}) {
        S().settings.InputCDROM = drive;
        MenuCWProsigns_Click(S());
        MenuViewTally_Click(S());
    }
    EXPECT_TRUE(ts.opener.urls.empty());
    EXPECT_TRUE(ts.opener.files.empty());
}

TEST_F(CommandsTest, AboutNamesVersionDriveAndDatabaseDate)
{
    // The database date is the modification time of ham0/wexonda.dat on the database drive;
    // 20261101 is shown as "11/1/2026 12:00:00 PM", and the drive letter appears without its
    // colon.
    const std::filesystem::path data = ts.Drive('D') / "ham0" / "wexonda.dat";
    WriteFile(data, "x");
    std::string error;
    ASSERT_TRUE(mkdb::SetModificationDate(data, "20261101", &error)) << error;
    S().lookup.DatabaseDrive = "D:";
    MenuAboutOxbel_Click(S());
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Wexonda CD-ROM software\r\nVersion 1.0\r\n\r\nCurrent database drive letter: D\r\n"
                              "Wexonda database date: 11/1/2026 12:00:00 PM\r\n\r\n"});
}

TEST_F(CommandsTest, AboutWithEmptyDriveUsesTheCurrentDrive)
{
    // The working directory lies on no mapped drive, so the current drive is C:.
    const std::filesystem::path data = ts.Drive('C') / "ham0" / "wexonda.dat";
    WriteFile(data, "x");
    std::string error;
    ASSERT_TRUE(mkdb::SetModificationDate(data, "20071115", &error)) << error;
    // The empty drive prints as nothing after "letter: ", while the date is still read from C:.
    S().lookup.DatabaseDrive = "";
    EXPECT_EQ(AboutText(S()),
              "Wexonda CD-ROM software\r\nVersion 1.0\r\n\r\nCurrent database drive letter: \r\n"
              "Wexonda database date: 11/15/2007 12:00:00 PM\r\n\r\n");
}

TEST_F(CommandsTest, AboutWithUnreadableDateSaysSo)
{
    // With the date unreadable, the text says "not readable" and still ends with CR LF CR LF.
    S().lookup.DatabaseDrive = "E:";  // no such drive
    const std::string about = AboutText(S());
    EXPECT_NE(about.find("Current database drive letter: E\r\nWexonda database date: not readable"),
              std::string::npos);
    EXPECT_EQ(about.substr(about.size() - 4), "\r\n\r\n");
}

TEST(GeneralDateTextTest, TwelveHourClock)
{
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 2;
    // tm_isdst -1 lets mktime work out daylight time, so the clock hour set below is the one
    // shown.
    local.tm_isdst = -1;
    struct Case {
        int hour, minute, second;
        const char* text;
    };
    // Hour 0 shows as 12 AM, 12 as 12 PM and 23 as 11 PM; hours, months and days have no leading
    // zero, while minutes and seconds always have two digits.
    for (const Case& c : std::vector<Case>{{0, 0, 0, "1/2/2026 12:00:00 AM"},
                                           {9, 5, 7, "1/2/2026 9:05:07 AM"},
                                           {12, 30, 0, "1/2/2026 12:30:00 PM"},
                                           {23, 59, 59, "1/2/2026 11:59:59 PM"}}) {
        std::tm at = local;
        at.tm_hour = c.hour;
        at.tm_min = c.minute;
        at.tm_sec = c.second;
        EXPECT_EQ(GeneralDateText(std::mktime(&at)), c.text);
    }
}

TEST_F(CommandsTest, EditRecordThreeCases)
{
    struct Case {
        const char* type;
        const char* message;  // "" for none
        bool editor;
    };
    // An empty type says there is nothing to edit; "IL" and "L" refuse as unlisted; "Il" with a
    // lower-case l and "I" open the editor, and every case records focus first.
    const std::vector<Case> cases = {
        {"", "Nothing to edit.  Choose 'Add New' to add a new record.", false},
        {"IL", "Cannot edit record - individual has requested not to be listed.", false},
        {"L", "Cannot edit record - individual has requested not to be listed.", false},
        {"Il", "", true},
        {"I", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ts.prompts.shown.clear();
        window.trace.clear();
        S().lookup.fields[FieldRecordType] = c.type;
        MenuEditRecord_Click(S());
        const std::string message = c.message;
        EXPECT_EQ(Messages(), message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message});
        std::vector<std::string> expected{"focus"};
        if (c.editor) expected.push_back("editor");
        EXPECT_EQ(window.trace, expected);
    }
}

TEST_F(CommandsTest, AddNewClearsTheRecordDisplayAndPhotoBeforeTheEditor)
{
    // Add New empties each field from kFirstTag to kLastTag and the display, hides the photo, and
    // only then opens the editor.
    S().lookup.fields[FieldCallsign] = "W1AW";
    S().lookup.fields[FieldRecordType] = "I";
    S().display.Set("W1AW\r\n");
    MenuAddNew_Click(S());
    for (int tag = kFirstTag; tag <= kLastTag; ++tag) EXPECT_EQ(S().lookup.fields[tag], "");
    EXPECT_EQ(S().display.Text(), "");
    EXPECT_EQ(window.trace, (std::vector<std::string>{"photo hidden", "editor"}));
}

TEST_F(CommandsTest, FieldSearchNoteOnlyOnceAndOnlyWhenOnline)
{
    // While offline, Advanced Search shows no note and leaves NoteShown false, though it still
    // opens the field search.
    ButtonAdvancedSearch_Click(S());
    EXPECT_TRUE(ts.prompts.shown.empty());
    EXPECT_FALSE(S().main.NoteShown);

    // With online lookups on and the menu ticked, the first of the two field-search entries shows
    // the note once, as an Information message titled "Wexonda", and NoteShown stays true so the
    // second shows nothing.
    MenuOnlineLookups_Click(S());
    EXPECT_TRUE(S().settings.MenuOnlineLookups);
    EXPECT_TRUE(window.onlineTicked);
    ButtonAdvancedSearch_Click(S());
    MenuFieldSearch_Click(S());
    ASSERT_EQ(ts.prompts.shown.size(), 1u);
    EXPECT_EQ(ts.prompts.shown[0].text,
              "Note:  The Field Search searches the local CD-ROM database, not the Internet Wexonda database.");
    EXPECT_EQ(ts.prompts.shown[0].icon, platform::Icon::Information);
    EXPECT_EQ(ts.prompts.shown[0].title, "Wexonda");
    EXPECT_TRUE(S().main.NoteShown);
    // Each of the three opens records focus and then "field search", whether online or not.
    EXPECT_EQ(window.trace, (std::vector<std::string>{"focus", "field search", "focus", "field search", "focus",
                                                      "field search"}));

    // A second toggle turns both the setting and the tick off again.
    MenuOnlineLookups_Click(S());
    EXPECT_FALSE(S().settings.MenuOnlineLookups);
    EXPECT_FALSE(window.onlineTicked);
}

TEST_F(CommandsTest, BrowsePhotosNeedsThePhotoList)
{
    // Photos are looked for as ham0/PHOTOS/photos.txt on the database drive; without that file a
    // message is shown and the window does nothing, and with it the browser opens between busy and
    // idle.
    S().lookup.DatabaseDrive = "D:";
    MenuBrowsePhotos_Click(S());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Could not find photos directory.  Maybe you copied the "
                                                   "database to your hard drive, but not the photos?"});
    EXPECT_TRUE(window.trace.empty());

    ts.prompts.shown.clear();
    WriteFile(ts.Drive('D') / "ham0" / "PHOTOS" / "photos.txt", "W1AW\r\n");
    MenuBrowsePhotos_Click(S());
    EXPECT_TRUE(ts.prompts.shown.empty());
    EXPECT_EQ(window.trace, (std::vector<std::string>{"busy", "photo browser", "idle"}));
}

TEST_F(CommandsTest, DownloadOpensTheUpdatesOnlyWhenNeeded)
{
    // UpdatesNeeded starts false, so Download only shows the "all files" message.
    MenuDownload_Click(S());
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "You have all the available monthly files as of right now.  Monthly update files are "
                              "released around the middle of each following month.  For example, the August "
                              "updates file would be available for download by the middle of September."});
    EXPECT_TRUE(window.trace.empty());

    S().updates.UpdatesNeeded = true;
    MenuDownload_Click(S());
    // Once UpdatesNeeded is set, Download opens the updates window without a new message; the
    // single message counted is the earlier one.
    EXPECT_EQ(ts.prompts.shown.size(), 1u);
    EXPECT_EQ(window.trace, std::vector<std::string>{"updates"});
}

TEST_F(CommandsTest, ConfigurationAndLabelSetupShowTheirWindows)
{
    // Configure and Label Setup each open only their own window, in call order.
    MenuConfigure_Click(S());
    MenuLabelSetup_Click(S());
    EXPECT_EQ(window.trace, (std::vector<std::string>{"configuration", "label layout"}));
}

}  // namespace
