// Label export to a label text file and a tab-delimited file: the bytes,
// the questions, the name rules and the failures.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
    void Name(const std::string& name) { Prompts().inputs.push_back(name); }
    fs::path Work(const std::string& name) const { return ts.Work() / name; }

    const std::string kSixLines = "\r\nAnn Smith\r\n  12 Main St\r\nSpringfield, VA 22150\r\nUSA\r\n\r\n";
};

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
    for (const platform::Answer answer : {platform::Answer::Yes, platform::Answer::No}) {
        S().printing.LabelOutputFile.clear();
        Prompts().shown.clear();
        WriteFile(Work("old.txt"), "old\r\n");
        Name("old.txt");
        Prompts().answers = {answer};
        MenuPrintToFile_Click(S());
        EXPECT_EQ(Shown("ask"), std::vector<std::string>{"old.txt already exists.  Do you want to overwrite it? "
                                                         "(choosing No appends labels to the end of the file)"});
        EXPECT_EQ(ReadFile(Work("old.txt")), (answer == platform::Answer::Yes ? "" : "old\r\n") + kSixLines);
    }
}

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
    fs::create_directories(Work("folder"));
    Name("folder");
    Prompts().answers = {platform::Answer::No, platform::Answer::Yes};  // no overwrite; then try again
    Name("good.txt");
    MenuPrintToFile_Click(S());
    const std::vector<std::string> asked = Shown("ask");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "Cannot open folder.  Try again?");
    EXPECT_EQ(ReadFile(Work("good.txt")), kSixLines);
    EXPECT_EQ(S().printing.LabelOutputFile, "good.txt");

    // No forgets the name.
    Prompts().shown.clear();
    Name("missing-folder/x.txt");
    Prompts().answers = {platform::Answer::No};
    S().printing.TabOutputFile.clear();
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
        EXPECT_EQ(Shown("message"), std::vector<std::string>{kLookUpFirst});
        EXPECT_EQ(ReadFile(Work("kept.txt")), "");  // overwriting emptied it
        EXPECT_EQ(S().printing.LabelsOut, 0);
    }
}

TEST_F(LabelExport, TabLineOfACallsignOnlyRecordIsTheCallAnd25Tabs)
{
    S().lookup.fields[FieldCallsign] = "K1ABC";
    Name("tab.txt");
    MenuPrintToTabDelimitedFile_Click(S());
    EXPECT_EQ(ReadFile(Work("tab.txt")), "K1ABC" + std::string(25, '\t') + "\r\n");
    EXPECT_EQ(mainView.Caption(), "Labels out:  1\r\ntab.txt");

    // Fields 181 to 205 in order; 206 on are left out.
    S().lookup.fields.Clear();
    for (int tag = 181; tag <= 210; ++tag) S().lookup.fields[tag] = "f" + std::to_string(tag);
    MenuPrintToTabDelimitedFile_Click(S());
    std::string expected = "K1ABC" + std::string(25, '\t') + "\r\n";
    for (int tag = 181; tag <= 205; ++tag) expected += "f" + std::to_string(tag) + "\t";
    expected += "\r\n";
    EXPECT_EQ(ReadFile(Work("tab.txt")), expected);
    EXPECT_EQ(S().printing.TabLabelsOut, 2);
    EXPECT_EQ(S().printing.LabelsOut, 0);

    S().lookup.fields.Clear();
    MenuPrintToTabDelimitedFile_Click(S());
    EXPECT_EQ(Shown("message"), std::vector<std::string>{kLookUpFirst});
}

TEST_F(LabelExport, WhereANameLies)
{
    const fs::path absolute = ts.dir.Path() / "abs.txt";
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
    S().lookup.fields[FieldCallsign] = "K1ABC";
    Name("C:\\tabs.txt");
    MenuPrintToTabDelimitedFile_Click(S());
    EXPECT_TRUE(fs::exists(ts.Drive('C') / "tabs.txt"));
}

TEST_F(LabelExport, AReadOnlyFileIsNotChanged)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
    SetLabel("Ann Smith");
    WriteFile(Work("ro.txt"), "keep\r\n");
    fs::permissions(Work("ro.txt"), fs::perms::owner_read);
    Name("ro.txt");
    Prompts().answers = {platform::Answer::No, platform::Answer::No};
    MenuPrintToFile_Click(S());
    EXPECT_EQ(Shown("ask").back(), "Cannot open ro.txt.  Try again?");
    EXPECT_EQ(ReadFile(Work("ro.txt")), "keep\r\n");
}

}  // namespace
