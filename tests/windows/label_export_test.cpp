// Label export to a label text file and a tab-delimited file: the bytes,
// the questions, the name rules and the failures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/printing_test_support.h"
#include "wexonda/windows/label_export.h"
#include "wexonda/windows/label_printing.h"

namespace {

namespace fs = std::filesystem;
using namespace wexonda;
using printing_test::PrintingFixture;
using testing_support::ReadFile;
using testing_support::WriteFile;

class LabelExport : public PrintingFixture {
protected:
    // Queues a reply for the next input prompt; replies are used in the order pushed, so a test
    // that needs a second name after a retry pushes it second.
    void Name(const std::string& name) { Prompts().inputs.push_back(name); }
    // Bare names resolve to the work directory, as the bare.txt case of WhereANameLies shows, so
    // this is where an export to a plain name lands.
    fs::path Work(const std::string& name) const { return ts.Work() / name; }

    // What SetLabel("Ann Smith") exports as one label: six lines, each ended by CRLF, with an
    // empty first and last line and the street's two leading blanks kept.
    const std::string kSixLines = "\r\nAnn Smith\r\n  12 Main St\r\nSpringfield, VA 22150\r\nUSA\r\n\r\n";
};

// The first click asks for the name. The second click reuses the remembered name, so it asks
// nothing, shows no overwrite question and appends, which leaves the block in the file twice. One
// beep per exported label follows the single input prompt, and the caption shows the count 2 and
// the file name.
TEST_F(LabelExport, FirstExportCreatesTheFileAndTheSecondAppendsWithoutAsking)
{
    SetLabel("Ann Smith");
    S().lookup.LabelLines[5] = "USA  ";  // trailing blanks are kept
    Name("labels.txt");
    MenuPrintToFile_Click(S());
    MenuPrintToFile_Click(S());
    const std::string one = "\r\nAnn Smith\r\n  12 Main St\r\nSpringfield, VA 22150\r\nUSA  \r\n\r\n";
    EXPECT_EQ(ReadFile(Work("labels.txt")), one + one);
    ASSERT_EQ(Prompts().shown.size(), 3u);
    EXPECT_EQ(Prompts().shown[0].kind, "input");
    EXPECT_EQ(Prompts().shown[0].text, "Please enter label file name.");
    EXPECT_EQ(Prompts().shown[1].kind, "beep");
    EXPECT_EQ(Prompts().shown[2].kind, "beep");
    EXPECT_EQ(mainView.Caption(), "Labels out:  2\r\nlabels.txt");
    EXPECT_EQ(S().printing.LabelsOut, 2);
}

TEST_F(LabelExport, AnExistingFileIsEmptiedOnYesAndAppendedToOnNo)
{
    SetLabel("Ann Smith");
    // Each pass clears the remembered name and rewrites old.txt, so both answers start from the
    // same five bytes and a fresh name prompt.
    for (const platform::Answer answer : {platform::Answer::Yes, platform::Answer::No}) {
        S().printing.LabelOutputFile.clear();
        Prompts().shown.clear();
        WriteFile(Work("old.txt"), "old\r\n");
        Name("old.txt");
        Prompts().answers = {answer};
        MenuPrintToFile_Click(S());
        EXPECT_EQ(Shown("ask"), std::vector<std::string>{"old.txt already exists.  Do you want to overwrite it? "
                                                         "(choosing No appends labels to the end of the file)"});
        // Yes empties the file before writing; No keeps "old\r\n" in front of the new label.
        EXPECT_EQ(ReadFile(Work("old.txt")), (answer == platform::Answer::Yes ? "" : "old\r\n") + kSixLines);
    }
}

// Cancel (nullopt) and an empty string each leave no name, so the second click asks again; no file
// question, no caption and no remembered name follow.
TEST_F(LabelExport, CancelOrAnEmptyNameDoesNothingAndAsksAgainNextTime)
{
    SetLabel("Ann Smith");
    Prompts().inputs = {std::nullopt, std::string()};
    MenuPrintToFile_Click(S());
    MenuPrintToFile_Click(S());
    EXPECT_EQ(Shown("input").size(), 2u);
    EXPECT_TRUE(Shown("ask").empty());
    EXPECT_TRUE(S().printing.LabelOutputFile.empty());
    EXPECT_TRUE(mainView.printedCaptions.empty());
}

TEST_F(LabelExport, AFileThatCannotBeOpenedAsksToTryAgainWithANewName)
{
    SetLabel("Ann Smith");
    // A directory named folder exists, so the overwrite question comes first and only the open
    // after it fails.
    fs::create_directories(Work("folder"));
    Name("folder");
    Prompts().answers = {platform::Answer::No, platform::Answer::Yes};  // no overwrite; then try again
    // Used after the Yes to try again; the export then succeeds and remembers good.txt.
    Name("good.txt");
    MenuPrintToFile_Click(S());
    const std::vector<std::string> asked = Shown("ask");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "Cannot open folder.  Try again?");
    EXPECT_EQ(ReadFile(Work("good.txt")), kSixLines);
    EXPECT_EQ(S().printing.LabelOutputFile, "good.txt");

    // No forgets the name.
    Prompts().shown.clear();
    // The parent folder does not exist, so there is no overwrite question: the only question is
    // the retry, and No to it clears the remembered tab name.
    Name("missing-folder/x.txt");
    Prompts().answers = {platform::Answer::No};
    S().printing.TabOutputFile.clear();
    // A callsign is needed, since a record with no fields only gives kLookUpFirst.
    S().lookup.fields[FieldCallsign] = "K1ABC";
    MenuPrintToTabDelimitedFile_Click(S());
    EXPECT_EQ(Shown("ask"), std::vector<std::string>{"Cannot open missing-folder/x.txt.  Try again?"});
    EXPECT_TRUE(S().printing.TabOutputFile.empty());
}

TEST_F(LabelExport, NoRecordIsToldAfterTheFileWasOpened)
{
    for (const char* line2 : {"", "NO MATCH K9ZZ\r\n"}) {
        S().printing.LabelOutputFile.clear();
        Prompts().shown.clear();
        S().lookup.LabelLines = {};
        S().lookup.LabelLines[2] = line2;
        WriteFile(Work("kept.txt"), "old\r\n");
        Name("kept.txt");
        Prompts().answers = {platform::Answer::Yes};
        MenuPrintToFile_Click(S());
        // The message comes after the Yes to overwrite, so the file was already opened and
        // emptied; nothing is written and nothing is counted.
        EXPECT_EQ(Shown("message"), std::vector<std::string>{kLookUpFirst});
        EXPECT_EQ(ReadFile(Work("kept.txt")), "");  // overwriting emptied it
        EXPECT_EQ(S().printing.LabelsOut, 0);
    }
}

// A tab line is 25 fields, each followed by a tab, and then CRLF; with only the callsign set, the
// line is the call and 25 tabs. The name is asked once and the caption counts 1.
TEST_F(LabelExport, TabLineOfACallsignOnlyRecordIsTheCallAnd25Tabs)
{
    S().lookup.fields[FieldCallsign] = "K1ABC";
    Name("tab.txt");
    MenuPrintToTabDelimitedFile_Click(S());
    EXPECT_EQ(ReadFile(Work("tab.txt")), "K1ABC" + std::string(25, '\t') + "\r\n");
    EXPECT_EQ(mainView.Caption(), "Labels out:  1\r\ntab.txt");

    // Fields 181 to 205 in order; 206 on are left out.
    S().lookup.fields.Clear();
    // Tags 206 to 210 are set too, so the expectation can show they are left out.
    for (int tag = 181; tag <= 210; ++tag) S().lookup.fields[tag] = "f" + std::to_string(tag);
    // No name is queued: the remembered tab.txt is appended to without asking.
    MenuPrintToTabDelimitedFile_Click(S());
    std::string expected = "K1ABC" + std::string(25, '\t') + "\r\n";
    for (int tag = 181; tag <= 205; ++tag) expected += "f" + std::to_string(tag) + "\t";
    expected += "\r\n";
    EXPECT_EQ(ReadFile(Work("tab.txt")), expected);
    // Tab exports keep their own count; the label-file count stays 0.
    EXPECT_EQ(S().printing.TabLabelsOut, 2);
    EXPECT_EQ(S().printing.LabelsOut, 0);

    // With all fields cleared the record counts as empty and the lookup message is shown.
    S().lookup.fields.Clear();
    MenuPrintToTabDelimitedFile_Click(S());
    EXPECT_EQ(Shown("message"), std::vector<std::string>{kLookUpFirst});
}

TEST_F(LabelExport, WhereANameLies)
{
    const fs::path absolute = ts.dir.Path() / "abs.txt";
    // Each name with the path it maps to; nullopt means the name is refused. A drive letter maps
    // into ts.Drive with either slash and either case of letter, and the file name keeps its case.
    // An unknown drive, or a .. that climbs above the drive, is refused.
    struct Case {
        std::string name;
        std::optional<fs::path> path;
    } cases[] = {
        {"bare.txt", ts.Work() / "bare.txt"},
        {absolute.string(), absolute},
        {"C:\\labels.txt", ts.Drive('C') / "labels.txt"},
        {"c:/Labels.TXT", ts.Drive('C') / "Labels.TXT"},
        {"Q:\\x.txt", std::nullopt},
        {"C:\\..\\x.txt", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExportPath(S(), c.name), c.path) << c.name;
    }
    // The same mapping holds for a real export: the tab file is created under the C drive's
    // directory.
    S().lookup.fields[FieldCallsign] = "K1ABC";
    Name("C:\\tabs.txt");
    MenuPrintToTabDelimitedFile_Click(S());
    EXPECT_TRUE(fs::exists(ts.Drive('C') / "tabs.txt"));
}

// Whichever way it is opened (appending to a known name, emptying or
// appending after the question), a target no process can open as a file,
// even as root, is left as it was and its name is forgotten.
TEST_F(LabelExport, ATargetThatCannotBeOpenedIsLeftAsItWasWhicheverWayItIsOpened)
{
    SetLabel("Ann Smith");
    fs::create_directories(Work("folder"));
    WriteFile(Work("folder") / "inside.txt", "keep\r\n");
    // Answers are used in order. For an asked name, the first answers the overwrite question,
    // which appears because folder exists, and the last refuses a new name. A known name gets no
    // overwrite question, so its only answer is the No to retry.
    struct Case {
        const char* how;
        std::string knownName;  // empty: asked for
        std::vector<platform::Answer> answers;
    } cases[] = {
        {"emptied after Yes", "", {platform::Answer::Yes, platform::Answer::No}},
        {"appended to after No", "", {platform::Answer::No, platform::Answer::No}},
        {"known name appended to", "folder", {platform::Answer::No}},
        {"known name under a missing folder", "missing/labels.txt", {platform::Answer::No}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Prompts().shown.clear();
        S().printing.LabelOutputFile = c.knownName;
        // Asked cases queue the name on each pass, since a refused target clears the remembered
        // name.
        if (c.knownName.empty()) Name("folder");
        Prompts().answers.assign(c.answers.begin(), c.answers.end());
        MenuPrintToFile_Click(S());
        const std::string name = c.knownName.empty() ? "folder" : c.knownName;
        EXPECT_EQ(Shown("ask").back(), "Cannot open " + name + ".  Try again?");
        EXPECT_TRUE(S().printing.LabelOutputFile.empty());
        EXPECT_EQ(S().printing.LabelsOut, 0);
        // Nothing was written, so there is no beep.
        EXPECT_TRUE(Shown("beep").empty());
        EXPECT_TRUE(fs::is_directory(Work("folder")));
        EXPECT_EQ(ReadFile(Work("folder") / "inside.txt"), "keep\r\n");
        // The missing folder of the last case is not created.
        EXPECT_FALSE(fs::exists(Work("missing")));
    }
}

// A write that fails is told and counted as nothing: no caption, no beep,
// and the name stays for the next try.
TEST_F(LabelExport, AFailedWriteIsToldAndCountsNothing)
{
    SetLabel("Ann Smith");
    S().lookup.fields[FieldCallsign] = "K1ABC";
    WriteFile(Work("full.txt"), "old\r\n");
    S().printing.LabelOutputFile = "full.txt";
    S().printing.TabOutputFile = "full.txt";
    {
        // "old\r\n" is five bytes, so the limit lets no byte be added. Both names are already
        // known, so none of the three clicks asks for input.
        testing_support::FileSizeLimit full(5);  // no room past what the file holds
        MenuPrintToFile_Click(S());
        MenuPrintToTabDelimitedFile_Click(S());
        MenuPrintToFile_Click(S());
    }
    // One message per click, the tab export included.
    EXPECT_EQ(Shown("message"), std::vector<std::string>(3, "Could not write full.txt."));
    EXPECT_TRUE(Shown("input").empty());
    EXPECT_TRUE(Shown("beep").empty());
    EXPECT_TRUE(mainView.printedCaptions.empty());
    EXPECT_EQ(S().printing.LabelsOut, 0);
    EXPECT_EQ(S().printing.TabLabelsOut, 0);
    EXPECT_EQ(S().printing.LabelOutputFile, "full.txt");
    EXPECT_EQ(S().printing.TabOutputFile, "full.txt");
    // The failed writes left the old contents whole.
    EXPECT_EQ(ReadFile(Work("full.txt")), "old\r\n");
}

// A name that is no regular file (a FIFO, with or without a reader, or a
// device) is refused at once: the export never waits on it and writes
// nothing to it, and the user is offered a new name.
TEST_F(LabelExport, ATargetThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    SetLabel("Ann Smith");
    S().lookup.fields[FieldCallsign] = "K1ABC";
    const fs::path fifo = Work("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    struct Case {
        const char* how;
        std::string name;
        bool known;  // the name was given earlier; else asked for now
        bool withReader;
        void (*run)(wexonda::Session&);
        // Selects which remembered name, label or tab, the case seeds and checks, so one loop
        // covers both menu commands.
        std::string PrintingState::*kept;
    } cases[] = {
        {"FIFO without a reader, known name", fifo.string(), true, false, MenuPrintToFile_Click,
         &PrintingState::LabelOutputFile},
        {"FIFO without a reader, asked for", "pipe", false, false, MenuPrintToTabDelimitedFile_Click,
         &PrintingState::TabOutputFile},
        {"FIFO with a reader", "pipe", true, true, MenuPrintToFile_Click, &PrintingState::LabelOutputFile},
        {"a device", "/dev/null", true, false, MenuPrintToTabDelimitedFile_Click, &PrintingState::TabOutputFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Prompts().shown.clear();
        // Known names are the FIFO's full path or /dev/null; the asked case uses the bare name,
        // which resolves into the work directory.
        S().printing.*c.kept = c.known ? c.name : "";
        if (!c.known) Name(c.name);
        Prompts().answers = {platform::Answer::No, platform::Answer::No};  // append; no new name
        // Nonblocking, so opening the read end does not wait for a writer; only the with-reader
        // case opens it.
        const int reader = c.withReader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        ASSERT_EQ(reader >= 0, c.withReader);

        c.run(S());

        ASSERT_FALSE(Shown("ask").empty());
        EXPECT_EQ(Shown("ask").back(), "Cannot open " + c.name + ".  Try again?");
        // The refused name is forgotten, whether it was seeded or asked for.
        EXPECT_EQ(S().printing.*c.kept, "");
        EXPECT_TRUE(Shown("beep").empty());
        EXPECT_TRUE(mainView.printedCaptions.empty());
        if (reader >= 0) {
            char byte = 0;
            EXPECT_EQ(::read(reader, &byte, 1), 0);  // no writer left, nothing written
            ::close(reader);
        }
    }
    // Neither count moved over all four cases.
    EXPECT_EQ(S().printing.LabelsOut + S().printing.TabLabelsOut, 0);
}

// A disk that fills part-way through a label: the file is cut back to what
// it held, so no half label stays at its end, and the next export, with
// room again, appends a whole one to the same name.
TEST_F(LabelExport, AFailedAppendLeavesTheFileAsItWas)
{
    SetLabel("Ann Smith");
    S().lookup.fields[FieldCallsign] = "K1ABC";
    const std::string old = "old\r\n";
    struct Case {
        const char* name;
        void (*run)(wexonda::Session&);
        std::string added;
    } cases[] = {
        {"labels.txt", MenuPrintToFile_Click, kSixLines},
        {"tabs.txt", MenuPrintToTabDelimitedFile_Click, "K1ABC" + std::string(25, '\t') + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prompts().shown.clear();
        mainView.printedCaptions.clear();
        WriteFile(Work(c.name), old);
        Name(c.name);
        Prompts().answers = {platform::Answer::No};  // append
        {
            // The limit is eight bytes: room for three bytes of the new label past the five old
            // ones, so the write fails part-way.
            testing_support::FileSizeLimit full(old.size() + 3);
            c.run(S());
        }
        // The three bytes that did fit were cut off again.
        EXPECT_EQ(ReadFile(Work(c.name)), old);
        EXPECT_EQ(Shown("message"), std::vector<std::string>{"Could not write " + std::string(c.name) + "."});
        EXPECT_TRUE(mainView.printedCaptions.empty());

        // No name is queued and no answer is left: the name was kept, so the retry appends without
        // asking, now with no size limit.
        c.run(S());
        EXPECT_EQ(ReadFile(Work(c.name)), old + c.added);
        // The failed attempt was not counted, so the count is 1.
        EXPECT_EQ(mainView.Caption(), "Labels out:  1\r\n" + std::string(c.name));
        EXPECT_EQ(Shown("beep").size(), 1u);
    }
}

}  // namespace
