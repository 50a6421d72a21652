// The notes file: showing a callsign's blocks and saving them back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/text_lines.h"
#include "tests/support/file_age.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/notes_scan.h"
#include "tests/support/temp_dir.h"
#include "wexonda/lookup/notes.h"
#include "wexonda/lookup/record.h"
#include "wexonda/lookup/user_files.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ReadFile;
using testing_support::ScanNotes;
using testing_support::SetModifiedAgo;
using testing_support::TestSession;
using testing_support::WriteFile;

class NotesTest : public ::testing::Test {
protected:
    NotesTest() { session().lookup.fields[wexonda::FieldCallsign] = "W1AW"; }

    wexonda::Session& session() { return *test.session; }
    std::filesystem::path notesFile() const { return test.Work() / "notes.txt"; }
    std::filesystem::path rewriteFile() const { return test.Work() / "notes.new"; }

    std::string print(std::string_view target, std::string start = "")
    {
        wexonda::PrintNotes(session(), target, start);
        return start;
    }

    // 5 March 2024, 07:08:09 local time: every field has a leading zero.
    static std::time_t fixedNow()
    {
        std::tm local{};
        local.tm_year = 2024 - 1900;
        local.tm_mon = 2;
        local.tm_mday = 5;
        local.tm_hour = 7;
        local.tm_min = 8;
        local.tm_sec = 9;
        local.tm_isdst = -1;
        return std::mktime(&local);
    }

    void save(std::string_view text) { wexonda::SaveNotes(session(), text, fixedNow()); }

    TestSession test;
};

constexpr const char* kHeading = "\r\n---- NOTES ----\r\n\r\n";

// Lines above the first header, two W1AW blocks, and headers that only look
// like W1AW's.
std::string sampleFile(std::string_view lineEnd, bool endLastLine)
{
    const char* lines[] = {"kept above", "-=-=>>W1AW",  "first",      "second",   "-=-=>>K1ABC",
                           "other",      "-=-=>>w1aw",  "lower case", "-=-=>> W1AW", "blank after marker",
                           "-=-=>>W1AW", "third",       "-=-=>>----"};
    std::string text;
    for (const char* line : lines) {
        if (!text.empty()) text.append(lineEnd);
        text.append(line);
    }
    if (endLastLine) text.append(lineEnd);
    return text;
}

TEST_F(NotesTest, ShowsEveryBlockOfTheCallsignAndNothingElse)
{
    struct Case {
        const char* name;
        std::string lineEnd;
        bool endLastLine;
    };
    const Case cases[] = {{"CR LF", "\r\n", true}, {"LF only", "\n", true}, {"no final line end", "\r\n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(notesFile(), sampleFile(c.lineEnd, c.endLastLine));

        EXPECT_EQ(print("DisplayText", "RECORD"),
                  std::string("RECORD") + kHeading + "first\r\nsecond\r\n" + kHeading + "third\r\n");
        EXPECT_EQ(print("TextNotes", "typed\r\n"), "typed\r\nfirst\r\nsecond\r\nthird\r\n");
        EXPECT_EQ(print("Elsewhere", "untouched"), "untouched");
    }
}

TEST_F(NotesTest, MissingOrEmptyFileShowsNothing)
{
    EXPECT_EQ(print("DisplayText", "RECORD"), "RECORD");
    WriteFile(notesFile(), "");
    EXPECT_EQ(print("DisplayText", "RECORD"), "RECORD");
    EXPECT_EQ(print("TextNotes"), "");
}

TEST_F(NotesTest, FirstSaveCreatesTheBlockAndThreeLinesComeBack)
{
    save("line one\r\nline two\r\nline three");
    EXPECT_EQ(ReadFile(notesFile()), "-=-=>>W1AW\r\nline one\r\nline two\r\nline three\r\n-=-=>>----\r\n");
    EXPECT_FALSE(std::filesystem::exists(rewriteFile()));
    EXPECT_EQ(print("TextNotes"), "line one\r\nline two\r\nline three\r\n");
    EXPECT_EQ(print("DisplayText"), std::string(kHeading) + "line one\r\nline two\r\nline three\r\n");
}

TEST_F(NotesTest, FirstSaveWritesEvenAnEmptyText)
{
    save("");
    EXPECT_EQ(ReadFile(notesFile()), "-=-=>>W1AW\r\n\r\n-=-=>>----\r\n");
}

TEST_F(NotesTest, SavingReplacesTheLinesOfEveryBlockOfTheCallsign)
{
    WriteFile(notesFile(), sampleFile("\r\n", true));
    save("new notes");
    const std::string dated = "Notes edited on 03-05-2024, 07:08:09\r\n";
    EXPECT_EQ(ReadFile(notesFile()), "kept above\r\n"
                                     "-=-=>>W1AW\r\nnew notes\r\n" + dated +
                                         "-=-=>>K1ABC\r\nother\r\n"
                                         "-=-=>>w1aw\r\nlower case\r\n"
                                         "-=-=>> W1AW\r\nblank after marker\r\n"
                                         "-=-=>>W1AW\r\nnew notes\r\n" + dated + "-=-=>>----\r\n");
    EXPECT_FALSE(std::filesystem::exists(rewriteFile()));
    // The dated line reads back as an ordinary note line.
    EXPECT_EQ(print("TextNotes"), "new notes\r\n" + dated + "new notes\r\n" + dated);
}

// A typed line that looks like a header stays a note line: written as it
// stood, it would open a block and hand the lines below it to K1ABC.
TEST_F(NotesTest, TypedHeaderLineStaysANoteOfThisCallsign)
{
    const struct {
        const char* name;
        bool fileExists;
    } cases[] = {{"existing block", true}, {"first save", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(notesFile());
        if (c.fileExists) WriteFile(notesFile(), "-=-=>>W1AW\r\nold\r\n-=-=>>K1ABC\r\nother\r\n");
        save("-=-=>>K1ABC\r\nmine\n-=-=>>----");

        EXPECT_EQ(print("TextNotes"), std::string(" -=-=>>K1ABC\r\nmine\r\n -=-=>>----\r\n") +
                                          (c.fileExists ? "Notes edited on 03-05-2024, 07:08:09\r\n" : ""));
        session().lookup.fields[wexonda::FieldCallsign] = "K1ABC";
        EXPECT_EQ(print("TextNotes"), c.fileExists ? "other\r\n" : "");
        session().lookup.fields[wexonda::FieldCallsign] = "W1AW";
    }
}

TEST_F(NotesTest, BlankTextKeepsTheHeaderWithoutADatedLine)
{
    WriteFile(notesFile(), "-=-=>>W1AW\r\nold\r\n-=-=>>----\r\n");
    save("  ");
    EXPECT_EQ(ReadFile(notesFile()), "-=-=>>W1AW\r\n  \r\n-=-=>>----\r\n");
}

TEST_F(NotesTest, NewBlockIsAppendedOnlyForAText)
{
    const std::string before = "above\r\n-=-=>>K1ABC\r\nother\r\n-=-=>>----\r\n";
    WriteFile(notesFile(), before);
    save(" ");
    EXPECT_EQ(ReadFile(notesFile()), before);

    save("hello");
    EXPECT_EQ(ReadFile(notesFile()),
              before + "-=-=>>W1AW\r\nhello\r\nEdited on 03-05-2024, 07:08:09\r\n-=-=>>----\r\n");
}

TEST_F(NotesTest, EmptyFileGetsANewBlockOrStaysEmpty)
{
    WriteFile(notesFile(), "");
    save("");
    EXPECT_EQ(ReadFile(notesFile()), "");
    EXPECT_TRUE(std::filesystem::exists(notesFile()));

    save("x");
    EXPECT_EQ(ReadFile(notesFile()), "-=-=>>W1AW\r\nx\r\nEdited on 03-05-2024, 07:08:09\r\n-=-=>>----\r\n");
}

// A record saved without notes, or with the blank notes its block holds,
// changes nothing: the file is not rewritten (the same file, its bytes and
// date as they were), so nothing another program saved since is replaced.
TEST_F(NotesTest, ASaveThatChangesNothingLeavesTheFileAsItIs)
{
    struct Case {
        const char* name;
        std::string before;
        const char* text;
    };
    const Case cases[] = {
        {"no block, no notes", "above\r\n-=-=>>K1ABC\r\nother\r\n-=-=>>----\r\n", ""},
        {"lf only, blank notes", "above\n-=-=>>K1ABC\nother\n", "   "},
        {"unended last line", "-=-=>>K1ABC\r\nother", ""},
        {"the blank block it has", "-=-=>>W1AW\r\n\r\n-=-=>>----\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(notesFile(), c.before);
        const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, notesFile().c_str(), old, 0), 0);
        struct stat before {};
        ASSERT_EQ(::stat(notesFile().c_str(), &before), 0);
        EXPECT_TRUE(wexonda::SaveNotes(session(), c.text, fixedNow()));
        struct stat after {};
        ASSERT_EQ(::stat(notesFile().c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_sec, old[1].tv_sec);
        EXPECT_EQ(ReadFile(notesFile()), c.before);
    }
}

// Another program's notes are safe only while the lock is held: a save that
// cannot have it writes nothing, and never through what holds its name.
TEST_F(NotesTest, NoLockNoSave)
{
    const std::string before = "-=-=>>W1AW\r\nold\r\n-=-=>>----\r\n";
    WriteFile(notesFile(), before);
    const std::filesystem::path nowhere = test.dir.Path() / "nowhere";
    std::filesystem::create_symlink(nowhere, test.Work() / wexonda::kUserFilesLockFile);
    EXPECT_FALSE(wexonda::SaveNotes(session(), "new", fixedNow()));
    EXPECT_EQ(ReadFile(notesFile()), before);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    EXPECT_NE(test.log.content.find("Could not lock the user files"), std::string::npos);
}

TEST_F(NotesTest, LfOnlyFileIsRewrittenWithCrLf)
{
    WriteFile(notesFile(), "above\n-=-=>>W1AW\nold\n-=-=>>----\n");
    save("new");
    EXPECT_EQ(ReadFile(notesFile()),
              "above\r\n-=-=>>W1AW\r\nnew\r\nNotes edited on 03-05-2024, 07:08:09\r\n-=-=>>----\r\n");
}

TEST_F(NotesTest, FailedRewriteKeepsTheOldFile)
{
    const std::string before = "-=-=>>W1AW\r\nold\r\n-=-=>>----\r\n";
    WriteFile(notesFile(), before);
    {
        // A full disk: the rewrite file cannot be written.
        testing_support::FileSizeLimit full(0);
        save("new");
    }
    EXPECT_EQ(ReadFile(notesFile()), before);
    // The log says which step failed and why.
    EXPECT_NE(test.log.content.find("Could not save notes.txt: cannot write notes.new."), std::string::npos);
    EXPECT_NE(test.log.content.find(": File too large"), std::string::npos);
}

// Root writes into any folder by its power to override file permissions;
// while this lives, that power is out of effect for the calling thread, so a
// folder's mode holds for root as for any other user.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[CAP_DAC_OVERRIDE / 32].effective &= ~(1u << (CAP_DAC_OVERRIDE % 32));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutPermissionOverride()
    {
        if (lowered_) ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

TEST_F(NotesTest, UnwritableFolderKeepsNotesByteIdentical)
{
    const std::string before = "above\r\n-=-=>>W1AW\r\nold\r\n";
    WriteFile(notesFile(), before);
    ::chmod(test.Work().c_str(), 0555);
    {
        WithoutPermissionOverride asAnyUser;
        // The folder really refuses a new file, whoever runs the test.
        const std::filesystem::path probe = test.Work() / "probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
        ASSERT_LT(fd, 0) << "the folder took a new file";
        EXPECT_FALSE(wexonda::SaveNotes(session(), "new", fixedNow()));
    }
    ::chmod(test.Work().c_str(), 0755);
    EXPECT_EQ(ReadFile(notesFile()), before);
    EXPECT_FALSE(std::filesystem::exists(rewriteFile()));
}

TEST_F(NotesTest, UnreadableNotesFileIsLeftAlone)
{
    // A folder where the file should be: nothing shown, nothing written over it.
    std::filesystem::create_directory(notesFile());
    EXPECT_EQ(print("DisplayText", "RECORD"), "RECORD");
    save("new");
    EXPECT_TRUE(std::filesystem::is_directory(notesFile()));
    EXPECT_FALSE(std::filesystem::exists(rewriteFile()));
}

// The seeds of the notes fuzz target: the file, then the callsign shown.
std::vector<std::pair<std::string, std::string>> fuzzSeeds()
{
    const std::string separator = "\n#~#\n";
    std::vector<std::pair<std::string, std::string>> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(WEXONDA_NOTES_SEEDS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t end = bytes.find(separator);
        std::string call;
        if (end != std::string::npos) {
            const std::size_t start = end + separator.size();
            call = bytes.substr(start, bytes.find(separator, start) - start);
            call = call.substr(0, call.find_first_of("\r\n"));
        }
        seeds.emplace_back(bytes.substr(0, end), call);
    }
    return seeds;
}

// Files made of header-like and note lines with every kind of line end:
// repeated and empty callsigns, headers differing by case or a blank, a
// header as the last line with or without its end, lone CRs inside lines.
std::vector<std::string> generatedFiles()
{
    const char* lines[] = {"-=-=>>W1AW", "-=-=>>K1ABC", "-=-=>>", "-=-=>>----", "-=-=>> W1AW", "-=-=>>w1aw",
                           "-=-=>",      "note",        "",       " ",          "-=-=>>W1AW\r", "a\rb"};
    const char* ends[] = {"\r\n", "\n", "\r", "\r\r\n"};
    std::mt19937 random(20240305);
    std::vector<std::string> files;
    for (int i = 0; i < 300; ++i) {
        std::string file;
        const int count = static_cast<int>(random() % 12);
        for (int k = 0; k < count; ++k) {
            file += lines[random() % std::size(lines)];
            if (k + 1 < count || random() % 2 == 0) file += ends[random() % std::size(ends)];
        }
        files.push_back(file);
    }
    return files;
}

std::set<std::string> headerCallsigns(std::string_view file)
{
    std::set<std::string> calls = {"", "NOPE", "W1AW", "K1ABC"};
    platform::ForEachLine(file, [&](std::string_view line) {
        if (line.starts_with("-=-=>>")) calls.emplace(line.substr(6));
    });
    return calls;
}

// The index of a file kept between displays gives exactly the blocks, in
// the order, that a walk over the whole file finds.
TEST_F(NotesTest, KeptIndexShowsWhatAWalkOverTheFileShows)
{
    std::vector<std::pair<std::string, std::string>> cases = fuzzSeeds();
    ASSERT_FALSE(cases.empty());
    for (const std::string& file : generatedFiles()) cases.emplace_back(file, "W1AW");
    // Every version settled, so that its index is kept.
    session().lookup.notes.SetClock(testing_support::ClockAnHourAhead());
    std::chrono::seconds age = 10min;
    for (const auto& [file, seedCall] : cases) {
        SCOPED_TRACE(::testing::PrintToString(file));
        WriteFile(notesFile(), file);
        // Each version another age, so that no two written within one stamp
        // of the clock share an identity.
        SetModifiedAgo(notesFile(), age += 1s);
        std::set<std::string> calls = headerCallsigns(file);
        calls.insert(seedCall);
        for (int pass = 0; pass < 2; ++pass) {
            for (const std::string& call : calls) {
                session().lookup.fields[wexonda::FieldCallsign] = call;
                ASSERT_EQ(print("DisplayText", "R"), "R" + ScanNotes(file, call, true)) << call;
                ASSERT_EQ(print("TextNotes"), ScanNotes(file, call, false)) << call;
            }
        }
    }
}

TEST_F(NotesTest, ChangedFileIsReadAgain)
{
    const std::string first = "-=-=>>W1AW\r\nfirst\r\n";
    const std::string second = "-=-=>>W1AW\r\nother\r\n";
    // Rewritten in place with the same size: first a settled file that
    // changes, then one written and changed again at once (within one stamp
    // of the clock it may keep its identity).
    session().lookup.notes.SetClock(testing_support::ClockAnHourAhead());
    WriteFile(notesFile(), first);
    EXPECT_EQ(print("TextNotes"), "first\r\n");
    EXPECT_EQ(session().lookup.notes.Count(), 1u);
    session().lookup.notes.SetClock(platform::WallClockNow);
    testing_support::WaitForTheNextStamp(notesFile());
    WriteFile(notesFile(), second);
    EXPECT_EQ(print("TextNotes"), "other\r\n");
    WriteFile(notesFile(), first);
    EXPECT_EQ(print("TextNotes"), "first\r\n");
    EXPECT_EQ(session().lookup.notes.Count(), 0u);

    // A settled file rewritten in place at the same size with its time put
    // back is read again.
    session().lookup.notes.SetClock(testing_support::ClockAnHourAhead());
    EXPECT_EQ(print("TextNotes"), "first\r\n");
    EXPECT_EQ(session().lookup.notes.Count(), 1u);
    testing_support::RewriteInPlaceKeepingTime(notesFile(), second);
    EXPECT_EQ(print("TextNotes"), "other\r\n");
    session().lookup.notes.SetClock(platform::WallClockNow);

    // Replaced by another file; then gone; then unreadable.
    save("saved");
    EXPECT_EQ(print("TextNotes"), "saved\r\nNotes edited on 03-05-2024, 07:08:09\r\n");
    std::filesystem::remove(notesFile());
    EXPECT_EQ(print("TextNotes"), "");
    std::filesystem::create_directory(notesFile());
    EXPECT_EQ(print("TextNotes"), "");
    EXPECT_EQ(test.log.Lines().back(), "Could not read notes.txt");
}

}  // namespace
