// The copy utility without its window: finding the CD, the destination and
// its free space, the copy of single files and folders, and whole runs with
// their endings.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sarvello/core/copy_run.h"
#include "sarvello/core/form_logic.h"
#include "tests/sarvello/sarvello_fixture.h"
#include "tests/support/file_size_limit.h"

namespace {

namespace fs = std::filesystem;
using namespace sarvello;
using platform::Answer;
using platform::Icon;
using testing_support::ReadFile;
using testing_support::SarvelloFixture;
using testing_support::WriteFile;

// Reads a file's stat record for the time and mode checks. A failed stat is recorded as a test
// failure, but the zero-filled record is still returned, so later checks fail instead of reading
// garbage.
struct stat StatOf(const fs::path& file)
{
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info;
}

// Checks that FindSourceCD matches the program folder and marker file in any letter case. It also
// checks that a mapped folder that does not exist is passed over without any prompt.
TEST(FindSourceCdTest, SearchesFromZDownAndSkipsDrivesThatCannotBeRead)
{
    SarvelloFixture f;
    // D: is mapped to a folder that is not there; F: has the folder but no
    // marker; E: has it (in another letter case).
    fs::rename(f.Drive('E') / "wexonda" / "sarvello.exe", f.Drive('E') / "wexonda" / "SarVello.EXE");
    // The file is renamed first, while its folder still has the old name. Reversing the two
    // renames would look for the file under a folder name that no longer exists.
    fs::rename(f.Drive('E') / "wexonda", f.Drive('E') / "WEXONDA");
    fs::create_directories(f.Drive('F') / "wexonda");
    // The map is a semicolon-separated list of letter=path pairs, plus the temporary folder. This
    // map holds only D:, E: and F:.
    platform::DriveMap drives("D=" + f.Drive('D').string() + ";E=" + f.Drive('E').string() +
                                  ";F=" + f.Drive('F').string(),
                              f.dir.Path());
    // A separate state is needed because f.state's map has no F:.
    Sarvello state(drives, f.prompts, f.exit);
    EXPECT_EQ(FindSourceCD(state), "E:");
    EXPECT_TRUE(f.prompts.shown.empty());

    // A second CD higher up wins.
    WriteFile(f.Drive('F') / "wexonda" / "sarvello.exe", "marker");
    // Both E: and F: now hold the marker, and F: is returned. This agrees with a search that
    // starts at Z and goes down.
    EXPECT_EQ(FindSourceCD(state), "F:");
}

TEST(FindSourceCdTest, RetriesUntilCancelledThenEndsTheProgram)
{
    SarvelloFixture f;
    fs::remove(f.Drive('E') / "wexonda" / "sarvello.exe");
    // Each answer is taken by one prompt. Retry makes FindSourceCD search again, and Cancel ends
    // the program.
    f.prompts.answers = {Answer::Retry, Answer::Cancel};
    // Ending the program is seen as a thrown ProgramEnded, which lets the test go on to inspect
    // the fakes afterwards.
    EXPECT_THROW(FindSourceCD(*f.state), platform::ProgramEnded);
    // Two prompts were shown, one for each failed search.
    ASSERT_EQ(f.prompts.shown.size(), 2u);
    for (const auto& shown : f.prompts.shown) {
        EXPECT_EQ(shown.text, kNoCd);
        EXPECT_EQ(shown.buttons, platform::Buttons::RetryCancel);
    }
    // The exit hook is called once, with code 0, even though the user cancelled.
    EXPECT_EQ(f.exit.calls, std::vector<int>{0});
}

TEST(CommandLineTest, OnlyExactlyAutoIsAnAutomaticRun)
{
    struct Case {
        std::vector<const char*> args;
        std::string line;
        bool automatic;
    };
    // JoinCommandLine drops the program name and joins the remaining arguments with single spaces.
    // An empty third argument therefore gives "AUTO " with a trailing space, which no longer
    // counts as automatic. The match is also case-sensitive, so "auto" does not count.
    const std::vector<Case> cases = {
        {{"sarvello"}, "", false},
        {{"sarvello", "AUTO"}, "AUTO", true},
        {{"sarvello", "auto"}, "auto", false},
        {{"sarvello", "AUTO", ""}, "AUTO ", false},
        {{"sarvello", "AUTO", "X"}, "AUTO X", false},
    };
    SarvelloFixture f;
    for (const Case& c : cases) {
        // The argument vector is passed like argc and argv: a count and a pointer to the const
        // char* array.
        f.state->CommandLine = JoinCommandLine(static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(f.state->CommandLine, c.line);
        EXPECT_EQ(IsAuto(*f.state), c.automatic) << c.line;
    }
}

TEST(DestinationTest, TextsBecomeDriveTexts)
{
    // The box text is trimmed and upper-cased. A lone character gets a colon ("c" to "C:"), and a
    // blank box becomes "!". "1:" and "C:\\" pass through unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"c", "C:"}, {" d: ", "D:"}, {"", "!"}, {"   ", "!"}, {"1:", "1:"}, {"!", "!:"}, {"C:\\", "C:\\"},
    };
    for (const auto& [box, drive] : cases) EXPECT_EQ(DestinationDrive(box), drive) << '"' << box << '"';
}

TEST(DestinationTest, FreeSpaceTextsThroughTheQuery)
{
    struct Case {
        std::string box;
        DiskFree free;
        double result;
        std::string status;
    };
    // The result is the product of the three DiskFree numbers: 2 x 512 x 1000 = 1,024,000, and 1 x
    // 4096 x 524288 = 4,294,967,296. The result never exceeds 4,294,967,296, as the 4096 x 2^40
    // case shows. The status gains "At least" from 2,147,155,968 up, while 2,147,155,967 is shown
    // plainly.
    const std::vector<Case> cases = {
        {"C:", {1, 1, 2147155967}, 2147155967.0, "2,147,155,967 bytes available on C:"},
        {"C:", {1, 1, 2147155968}, 2147155968.0, "At least 2,147,155,968 bytes available on C:"},
        {"C:", {1, 1, 2147483647}, 2147483647.0, "At least 2,147,483,647 bytes available on C:"},
        {"C:", {1, 4096, 524288}, 4294967296.0, "At least 4,294,967,296 bytes available on C:"},
        {"C:", {1, 4096, 1ull << 40}, 4294967296.0, "At least 4,294,967,296 bytes available on C:"},
        {"C:", {1, 512, 0}, 0.0, "0 bytes available on C:"},
        {"c", {2, 512, 1000}, 1024000.0, "1,024,000 bytes available on C:"},
        {" d: ", {1, 1, 5}, 5.0, "5 bytes available on D:"},
    };
    SarvelloFixture f;
    for (const Case& c : cases) {
        std::string asked;
        f.state->diskFree = [&](const platform::DriveMap&, std::string_view drive) -> std::optional<DiskFree> {
            asked = drive;
            return c.free;
        };
        f.view.destination = c.box;
        EXPECT_EQ(CalculateDiskSpace(*f.state), c.result) << c.box;
        EXPECT_EQ(f.view.status, c.status);
        EXPECT_EQ(asked, DestinationDrive(c.box));
    }
}

TEST(DestinationTest, TheSystemQueryTakesOnlyAMappedLetterAndAColon)
{
    SarvelloFixture f;
    f.state->diskFree = nullptr;
    // With diskFree null, CalculateDiskSpace refuses, with -1, anything other than a mapped letter
    // plus a colon whose folder exists. The status names the text as typed, and an empty box
    // leaves the status empty.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"", ""},  // the empty box: nothing shown
        {"!", "!: is not a valid drive letter."},
        {"Q:", "Q: is not a valid drive letter."},
        {"1:", "1: is not a valid drive letter."},
        {"D:", "D: is not a valid drive letter."},  // mapped, but not there
        {"C:\\", "C:\\ is not a valid drive letter."},
        {"CC", "CC is not a valid drive letter."},
    };
    for (const auto& [box, status] : refused) {
        f.view.destination = box;
        EXPECT_EQ(CalculateDiskSpace(*f.state), -1) << box;
        EXPECT_EQ(f.view.status, status);
    }
    f.view.destination = "c";
    // The real free space of C:'s folder cannot be predicted, so only a non-negative result and
    // the status ending are checked.
    EXPECT_GE(CalculateDiskSpace(*f.state), 0);
    EXPECT_TRUE(f.view.status.ends_with(" bytes available on C:")) << f.view.status;
}

// Form_Load fills the source caption with the drive where the CD was found. The status comes from
// the fixture's query: 1 x 4096 x 500000 = 2,048,000,000 bytes.
TEST(FormLogicTest, LoadShowsTheCdAndTheFreeSpace)
{
    SarvelloFixture f;
    Form_Load(*f.state);
    EXPECT_EQ(f.view.source, " (Wexonda CD-ROM found on E:) ");
    EXPECT_EQ(f.view.status, "2,048,000,000 bytes available on C:");
}

TEST(FormLogicTest, TheKeyFilterUpperCasesLettersAndDropsOtherCharacters)
{
    // Lower-case letters come back 32 lower in ASCII, which is their upper-case form ('a' 97 to
    // 'A' 65).
    for (char c = 'a'; c <= 'z'; ++c) EXPECT_EQ(TextDestination_KeyPress(c), static_cast<char>(c - 32));
    for (char c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(TextDestination_KeyPress(c), c);
    EXPECT_EQ(TextDestination_KeyPress(':'), ':');
    // Digits, space, slashes and punctuation other than the colon return nullopt, so the key is
    // dropped.
    for (char c : std::string("0129 \\/!.;-")) EXPECT_EQ(TextDestination_KeyPress(c), std::nullopt) << c;
}

TEST(FormLogicTest, UncheckingTheDatabaseWarnsAndBothWaysRecomputeTheSpace)
{
    SarvelloFixture f;
    int queries = 0;
    // The stub counts the queries. Each click, ticked or not, recomputes the space, giving two
    // queries in all.
    f.state->diskFree = [&](const platform::DriveMap&, std::string_view) -> std::optional<DiskFree> {
        ++queries;
        return DiskFree{1, 1, 10};
    };
    CheckSarvellobase_Click(*f.state, false);
    ASSERT_EQ(f.Messages(), std::vector<std::string>{std::string(kDatabaseUncheckedWarning)});
    CheckSarvellobase_Click(*f.state, true);
    // Ticking the box again adds no prompt, so only the single warning from unticking remains.
    EXPECT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_EQ(queries, 2);
}

TEST(FormLogicTest, AutoShowsTheInstruction)
{
    SarvelloFixture f;
    // With the fixture's empty command line, no instruction is shown. Only "AUTO" brings up the
    // information box.
    ShowAutoInstruction(*f.state);
    EXPECT_TRUE(f.prompts.shown.empty());
    f.state->CommandLine = "AUTO";
    ShowAutoInstruction(*f.state);
    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_EQ(f.prompts.shown[0].text, kAutoInstruction);
    EXPECT_EQ(f.prompts.shown[0].icon, Icon::Information);
}

TEST(PiecePlanTest, BarValuesFollowThePieces)
{
    // range lists from..to inclusive in the given steps, and withEnd appends the final value. For
    // 1050 bytes this gives 10, 20, ..., 1040, then 1050.
    auto range = [](std::int64_t from, std::int64_t to, std::int64_t step) {
        std::vector<std::int64_t> values;
        for (std::int64_t v = from; v <= to; v += step) values.push_back(v);
        return values;
    };
    auto withEnd = [](std::vector<std::int64_t> values, std::int64_t end) {
        values.push_back(end);
        return values;
    };
    struct Case {
        std::int64_t size;
        std::vector<std::int64_t> bars;
    };
    // Zero bytes draw nothing, and one byte draws 1 twice. For 100 bytes the values are 1 to 99,
    // then 100. For 101 bytes they are 1 to 100, then 101.
    const std::vector<Case> cases = {
        {0, {}},
        {1, {1, 1}},
        {100, withEnd(range(1, 99, 1), 100)},
        {101, withEnd(range(1, 100, 1), 101)},
        {1050, withEnd(range(10, 1040, 10), 1050)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(PiecePlan(c.size), c.bars);

        // The copy draws the same values and writes the same bytes.
        SarvelloFixture f;
        // A new fixture is built for each case, so bars, statuses and earlier copies from one size
        // do not carry into the next.
        const std::string bytes = testing_support::PatternBytes(static_cast<std::size_t>(c.size), 7);
        WriteFile(f.Drive('E') / "ham0" / "wexonda.dat", bytes);
        // The copy runs with true as its last argument. Each ShowBar call is recorded as a (total,
        // done) pair, and the total must equal the file size every time.
        ASSERT_TRUE(CopyFile(*f.state, "\\ham0\\", "wexonda.dat", "\\ham0\\", "C:", true));
        EXPECT_EQ(ReadFile(f.Drive('C') / "ham0" / "wexonda.dat"), bytes);
        std::vector<std::int64_t> shown;
        for (const auto& [total, done] : f.view.bars) {
            EXPECT_EQ(total, c.size);
            shown.push_back(done);
        }
        EXPECT_EQ(shown, c.bars);
        // After the pieces, the bar is cleared once. The status goes from "Copying wexonda.dat..."
        // back to an empty text.
        EXPECT_EQ(f.view.barClears, 1);
        EXPECT_EQ(f.view.statuses, (std::vector<std::string>{"Copying wexonda.dat...", ""}));
    }
}

TEST(CopyFileTest, KeepsAccessAndWriteTimesToTheNanosecond)
{
    SarvelloFixture f;
    const fs::path source = f.Drive('E') / "wexonda" / "rst.txt";
    // utimensat takes access time first, then modification time. Non-zero nanosecond parts catch a
    // copy that keeps only whole seconds.
    const struct timespec times[2] = {{1000000000, 123456789}, {1600000000, 987654321}};
    // Flags 0 follows symlinks, so the times are set on the source file itself.
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    ASSERT_TRUE(CopyFile(*f.state, "\\wexonda\\", "rst.txt", "\\wexonda\\", "C:", false));
    const struct stat copied = StatOf(f.Drive('C') / "wexonda" / "rst.txt");
    EXPECT_EQ(copied.st_atim.tv_sec, times[0].tv_sec);
    EXPECT_EQ(copied.st_atim.tv_nsec, times[0].tv_nsec);
    EXPECT_EQ(copied.st_mtim.tv_sec, times[1].tv_sec);
    EXPECT_EQ(copied.st_mtim.tv_nsec, times[1].tv_nsec);
    EXPECT_TRUE(f.prompts.shown.empty());
    // A read-only CD's mode is not copied: a new file is 0644 less the umask.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // The umask can only be read by setting it, so the test sets 022 and restores the old mask at
    // once. The expected mode is 0644 less the mask bits: a mask of 022 gives 0644, and a mask of
    // 077 gives 0600.
    EXPECT_EQ(copied.st_mode & 07777, 0644 & ~mask);
}

TEST(CopyFileTest, OverwritesAReadOnlyCopyAndLeavesItWritable)
{
    SarvelloFixture f;
    const fs::path target = f.Drive('C') / "wexonda" / "cwpro.txt";
    // The old copy is longer than the source and is then made read-only (0444). The copy must
    // still succeed, match the source exactly, and leave the owner write bit set.
    WriteFile(target, "an older and much longer copy of the text");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    ASSERT_TRUE(CopyFile(*f.state, "\\wexonda\\", "cwpro.txt", "\\wexonda\\", "C:", false));
    EXPECT_EQ(ReadFile(target), ReadFile(f.Drive('E') / "wexonda" / "cwpro.txt"));
    EXPECT_NE(StatOf(target).st_mode & S_IWUSR, 0u);
}

// Whatever the destination held before (nothing, an empty file, fewer,
// as many or more bytes), the copy ends as the source, byte for byte.
TEST(CopyFileTest, TheTargetEndsAsTheSourceWhateverItHeldBefore)
{
    // SIZE_MAX marks "no file before" because it is never used as a size here.
    constexpr std::size_t kNone = SIZE_MAX;
    SarvelloFixture f;
    const fs::path source = f.Drive('E') / "ham0" / "wexonda.dat";
    const fs::path target = f.Drive('C') / "ham0" / "wexonda.dat";
    unsigned seed = 1;
    // Source sizes are 0, 1, 3000 and 3 << 20 = 3,145,728 bytes.
    for (const std::size_t sourceSize : {std::size_t{0}, std::size_t{1}, std::size_t{3000}, std::size_t{3} << 20}) {
        // The old target is absent, empty, one byte, the same size, one byte longer, or three
        // times the size plus 5000. The longer cases catch a copy that writes over the old bytes
        // without cutting off the tail.
        for (const std::size_t oldSize : {kNone, std::size_t{0}, std::size_t{1}, sourceSize, sourceSize + 1,
                                          sourceSize * 3 + 5000}) {
            SCOPED_TRACE(std::to_string(sourceSize) + " bytes over " +
                         (oldSize == kNone ? std::string("no file") : std::to_string(oldSize)));
            // Each source and each old file get a fresh seed, so their bytes differ.
            const std::string bytes = testing_support::PatternBytes(sourceSize, ++seed);
            WriteFile(source, bytes);
            std::error_code error;
            // The error_code overload keeps a missing target from throwing.
            fs::remove(target, error);
            if (oldSize != kNone) WriteFile(target, testing_support::PatternBytes(oldSize, ++seed));
            ASSERT_TRUE(CopyFile(*f.state, "\\ham0\\", "wexonda.dat", "\\ham0\\", "C:", false));
            EXPECT_EQ(fs::file_size(target), sourceSize);
            // EXPECT_TRUE with == reports only true or false. EXPECT_EQ would print both
            // multi-megabyte strings on a failure.
            EXPECT_TRUE(ReadFile(target) == bytes);
        }
    }
}

TEST(CopyFileTest, ReusesAnEntryInAnyCaseAndNamesANewOneAsTheCd)
{
    // The CD now spells RST.TXT and HAM0 in upper case, and the hard disk already has
    // Wexonda/Phonetic.Txt. The copies reuse the existing Wexonda folder and the Phonetic.Txt
    // entry under their own spelling. New entries (RST.TXT, the HAM0 folder) take the CD's
    // spelling, and no lower-case wexonda or ham0 is made.
    SarvelloFixture f;
    fs::rename(f.Drive('E') / "wexonda" / "rst.txt", f.Drive('E') / "wexonda" / "RST.TXT");
    fs::rename(f.Drive('E') / "ham0", f.Drive('E') / "HAM0");
    WriteFile(f.Drive('C') / "Wexonda" / "Phonetic.Txt", "old");

    ASSERT_TRUE(CopyFile(*f.state, "\\wexonda\\", "rst.txt", "\\wexonda\\", "C:", false));
    ASSERT_TRUE(CopyFile(*f.state, "\\wexonda\\", "phonetic.txt", "\\wexonda\\", "C:", false));
    ASSERT_TRUE(CopyFile(*f.state, "\\ham0\\", "wc.dat", "\\ham0\\", "C:", false));
    EXPECT_TRUE(fs::is_regular_file(f.Drive('C') / "Wexonda" / "RST.TXT"));
    EXPECT_EQ(ReadFile(f.Drive('C') / "Wexonda" / "Phonetic.Txt"), ReadFile(f.Drive('E') / "wexonda" / "phonetic.txt"));
    EXPECT_TRUE(fs::is_regular_file(f.Drive('C') / "HAM0" / "wc.dat"));
    EXPECT_FALSE(fs::exists(f.Drive('C') / "wexonda"));
    EXPECT_FALSE(fs::exists(f.Drive('C') / "ham0"));
}

TEST(CopyFileTest, TheSourceItselfIsNotTruncated)
{
    SarvelloFixture f;
    // C: and E: are one folder under two letters.
    platform::DriveMap same("C=" + f.Drive('E').string() + ";E=" + f.Drive('E').string(), f.dir.Path());
    // A separate state is built over this map, wired like the fixture's with the view and source
    // CD set by hand.
    Sarvello state(same, f.prompts, f.exit);
    state.view = &f.view;
    state.CopySource = "E:";
    const std::string before = ReadFile(f.Drive('E') / "wexonda" / "rst.txt");
    // CopyFile refuses with false. The source keeps its bytes, and the status stays empty.
    EXPECT_FALSE(CopyFile(state, "\\wexonda\\", "rst.txt", "\\wexonda\\", "C:", true));
    EXPECT_EQ(ReadFile(f.Drive('E') / "wexonda" / "rst.txt"), before);
    EXPECT_EQ(f.view.status, "");
}

TEST(CopyFileTest, MissingAndNonFileSourcesFail)
{
    SarvelloFixture f;
    // A FIFO is made beside wc.dat and then moved onto its name, so the listed file exists but is
    // not a regular file.
    ASSERT_EQ(::mkfifo((f.Drive('E') / "ham0" / "wc.dat.pipe").c_str(), 0644), 0);
    fs::remove(f.Drive('E') / "ham0" / "wc.dat");
    fs::rename(f.Drive('E') / "ham0" / "wc.dat.pipe", f.Drive('E') / "ham0" / "wc.dat");
    EXPECT_FALSE(CopyFile(*f.state, "\\ham0\\", "wc.dat", "\\ham0\\", "C:", false));
    EXPECT_FALSE(CopyFile(*f.state, "\\ham0\\", "nothere.dat", "\\ham0\\", "C:", false));
    EXPECT_FALSE(CopyFile(*f.state, "\\ham0\\", "wexonda.dat", "\\ham0\\", "Q:", false));
    // None of the three failures (a non-file source, a missing source, an unmapped destination Q:)
    // leaves a descriptor open; both are -1 afterwards.
    EXPECT_EQ(f.state->sourceFd, -1);
    EXPECT_EQ(f.state->targetFd, -1);
}

TEST(CopyFolderTest, CopiesRegularFilesOnlyInNameOrder)
{
    SarvelloFixture f;
    // The folder is given a FIFO, a dot file, a subfolder, a symlink to K1ABA.txt and a name
    // containing a backslash. Only the two real biographies must be copied.
    const fs::path folder = f.Drive('E') / "ham0" / "bios" / "A";
    ASSERT_EQ(::mkfifo((folder / "PIPE.txt").c_str(), 0644), 0);
    WriteFile(folder / ".hidden", "x");
    WriteFile(folder / "sub" / "N1SUB.txt", "x");
    fs::create_symlink(folder / "K1ABA.txt", folder / "LINK.txt");
    WriteFile(folder / "back\\slash.txt", "x");

    ASSERT_TRUE(CopyFolder(*f.state, "\\ham0\\bios\\A\\", "\\ham0\\bios\\A\\", "C:"));
    std::vector<std::string> copied;
    for (const auto& entry : fs::directory_iterator(f.Drive('C') / "ham0" / "bios" / "A")) {
        copied.push_back(entry.path().filename().string());
    }
    // directory_iterator order is unspecified, so the names are sorted before comparing. The copy
    // order itself is checked through the statuses.
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, (std::vector<std::string>{"K1ABA.txt", "W2XYA.txt"}));
    // Each status names the full CD path with backslashes, K1ABA before W2XYA, and the status ends
    // empty.
    EXPECT_EQ(f.view.statuses, (std::vector<std::string>{"Copying E:\\ham0\\bios\\A\\K1ABA.txt",
                                                         "Copying E:\\ham0\\bios\\A\\W2XYA.txt", ""}));
    const std::int64_t first = static_cast<std::int64_t>(fs::file_size(folder / "K1ABA.txt"));
    const std::int64_t total = first + static_cast<std::int64_t>(fs::file_size(folder / "W2XYA.txt"));
    EXPECT_EQ(f.state->FolderTotal, total);
    // FolderTotal is the sum of the two copied sizes. The bar shows the running total after each
    // file: first the first file's size, then the whole.
    EXPECT_EQ(f.view.bars, (std::vector<std::pair<std::int64_t, std::int64_t>>{{total, first}, {total, total}}));
}

TEST(CopyFolderTest, AMissingFolderIsEmptyAndAnUnreadableOneFails)
{
    SarvelloFixture f;
    // A source folder that does not exist counts as empty and succeeds.
    EXPECT_TRUE(CopyFolder(*f.state, "\\ham0\\nothing\\", "\\ham0\\nothing\\", "C:"));
    // A file where the folder should be cannot be listed.
    WriteFile(f.Drive('E') / "ham0" / "notafolder", "x");
    // A regular file at the folder's path cannot be listed, so CopyFolder returns false.
    EXPECT_FALSE(CopyFolder(*f.state, "\\ham0\\notafolder\\", "\\ham0\\notafolder\\", "C:"));
}

TEST(RunCopyTest, RefusesBadDestinations)
{
    struct Case {
        std::string box;
        std::string message;
    };
    // A digit, an empty box and a backslash give kNotALetter. An unmapped Q: and the
    // three-character "CD:" give kInvalidDrive.
    const std::vector<Case> cases = {
        {"1:", std::string(kNotALetter)},
        {"", std::string(kNotALetter)},
        {"\\", std::string(kNotALetter)},
        {"Q:", std::string(kInvalidDrive)},
        {"CD:", std::string(kInvalidDrive)},
    };
    for (const Case& c : cases) {
        SarvelloFixture f;
        f.view.destination = c.box;
        RunCopy(*f.state);
        EXPECT_EQ(f.Messages(), std::vector<std::string>{c.message}) << c.box;
        // After a refusal, the box is reset to "C:" and the caption is "&Copy Files", and nothing
        // reaches C:.
        EXPECT_EQ(f.view.destination, "C:");
        EXPECT_EQ(f.view.caption, "&Copy Files");
        EXPECT_FALSE(fs::exists(f.Drive('C') / "wexonda"));
    }
}

TEST(RunCopyTest, RefusesWhenTheEstimatesExceedTheFreeSpace)
{
    SarvelloFixture f;
    // The free space is 1 x 1 x 1000 = 1000 bytes, far below the estimate.
    f.state->diskFree = [](const platform::DriveMap&, std::string_view) -> std::optional<DiskFree> {
        return DiskFree{1, 1, 1000};
    };
    f.view.maps = false;
    RunCopy(*f.state);
    // The message gives the need and the free space with digit grouping, the drive as "C:", and
    // advice to free space or untick options.
    EXPECT_EQ(f.Messages(), std::vector<std::string>{
                                "You don't have enough space to copy the Wexonda files to your hard drive.  You "
                                "need 410,000,000 bytes, but you only have 1,000 bytes free on C:   Free up some "
                                "drive space or uncheck one or more options."});
    EXPECT_FALSE(fs::exists(f.Drive('C') / "wexonda"));
}

TEST(RunCopyTest, EveryBoxTickedCopiesEverythingAndEndsTheProgram)
{
    SarvelloFixture f;
    // The installed program is as new as the CD's: no reminder.
    WriteFile(f.Drive('C') / "wexonda" / "wexonda.exe", "installed");
    // With every box ticked, the run ends the program with exit code 0. The single completion
    // message shows that no install reminder follows, because C: already holds wexonda.exe.
    EXPECT_THROW(RunCopy(*f.state), platform::ProgramEnded);
    EXPECT_EQ(f.exit.calls, std::vector<int>{0});
    EXPECT_EQ(f.Messages(), std::vector<std::string>{std::string(kCompleteWithDatabase)});
    // The caption is "Copy Database" when the run ends.
    EXPECT_EQ(f.view.caption, "Copy Database");
    for (const char* file : {"wexonda/tallyham.txt", "wexonda/qslburos.txt", "ham0/wexonda.dat", "ham0/uscoun.dat",
                             "ham0/bios/A/K1ABA.txt", "ham0/bios/1/KA0AA1.txt", "ham0/photos/photos.txt",
                             "ham0/photos/A/K1ABA.jpg", "ham0/flags/us.gif", "ham0/maps/us.gif"}) {
        // Each listed file must match the CD byte for byte and be a regular file on C:.
        EXPECT_EQ(ReadFile(f.Drive('C') / file), ReadFile(f.Drive('E') / file)) << file;
        EXPECT_TRUE(fs::is_regular_file(f.Drive('C') / file)) << file;
    }
    // The marker is not in the list.
    EXPECT_FALSE(fs::exists(f.Drive('C') / "wexonda" / "sarvello.exe"));
    // Both descriptors are closed even though the run ended by throwing ProgramEnded.
    EXPECT_EQ(f.state->sourceFd, -1);
    EXPECT_EQ(f.state->targetFd, -1);
}

TEST(RunCopyTest, NoBoxTickedCopiesTextsAndBiographiesAndRemindsOfTheProgram)
{
    SarvelloFixture f;
    // Every option is unticked. The texts and biographies are still copied, and the database,
    // photos and maps are not.
    f.view.database = f.view.flags = f.view.maps = f.view.photos = false;
    // The flags folder is missing on this CD: not ticked, not needed.
    fs::remove_all(f.Drive('E') / "ham0" / "flags");
    EXPECT_THROW(RunCopy(*f.state), platform::ProgramEnded);
    ASSERT_EQ(f.Messages(), (std::vector<std::string>{std::string(kCompleteWithoutDatabase),
                                                      std::string(kInstallLatest)}));
    // C: has no wexonda.exe here, so the second message is the reminder, shown with a critical
    // icon.
    EXPECT_EQ(f.prompts.shown[1].icon, Icon::Critical);
    EXPECT_TRUE(fs::is_regular_file(f.Drive('C') / "wexonda" / "rst.txt"));
    EXPECT_TRUE(fs::is_regular_file(f.Drive('C') / "ham0" / "bios" / "A" / "W2XYA.txt"));
    EXPECT_FALSE(fs::exists(f.Drive('C') / "ham0" / "wexonda.dat"));
    EXPECT_FALSE(fs::exists(f.Drive('C') / "ham0" / "photos"));
    EXPECT_FALSE(fs::exists(f.Drive('C') / "ham0" / "maps"));
}

TEST(RunCopyTest, AMissingFlagsFolderSucceeds)
{
    SarvelloFixture f;
    // Flags stay ticked while their folder is missing. The run still finishes and goes on to copy
    // the maps. AUTO keeps any message boxes from needing scripted answers.
    fs::remove_all(f.Drive('E') / "ham0" / "flags");
    f.state->CommandLine = "AUTO";
    EXPECT_THROW(RunCopy(*f.state), platform::ProgramEnded);
    EXPECT_TRUE(fs::is_regular_file(f.Drive('C') / "ham0" / "maps" / "us.gif"));
}

TEST(RunCopyTest, AutoEndsWithoutAnyMessage)
{
    SarvelloFixture f;
    f.state->CommandLine = "AUTO";
    // An automatic run ends with exit code 0 and shows no box at all.
    EXPECT_THROW(RunCopy(*f.state), platform::ProgramEnded);
    EXPECT_TRUE(f.prompts.shown.empty());
    EXPECT_EQ(f.exit.calls, std::vector<int>{0});
}

TEST(RunCopyTest, AMissingListedFileFailsTheRunAndTheWindowStays)
{
    SarvelloFixture f;
    // Removing one listed database file makes that file's copy fail part-way through the list.
    fs::remove(f.Drive('E') / "ham0" / "wxi.dat");
    RunCopy(*f.state);
    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_EQ(f.prompts.shown[0].text, kCopyFailed);
    EXPECT_EQ(f.prompts.shown[0].title, kCopyFailedTitle);
    EXPECT_EQ(f.prompts.shown[0].icon, Icon::Critical);
    // A failure does not end the program. The caption returns to "Copy Database", and running is
    // false, so the window can start a new run.
    EXPECT_TRUE(f.exit.calls.empty());
    EXPECT_EQ(f.view.caption, "Copy Database");
    EXPECT_FALSE(f.state->running);
    // Files before it stay.
    EXPECT_TRUE(fs::is_regular_file(f.Drive('C') / "ham0" / "wexonda.idx"));
}

TEST(RunCopyTest, TheCdItselfAsDestinationFailsAndLeavesItAlone)
{
    SarvelloFixture f;
    const std::string before = ReadFile(f.Drive('E') / "wexonda" / "tallyham.txt");
    // "e" normalises to E:, the CD itself. The run fails with kCopyFailed, and the CD's files keep
    // their bytes.
    f.view.destination = "e";
    RunCopy(*f.state);
    EXPECT_EQ(f.Messages(), std::vector<std::string>{std::string(kCopyFailed)});
    EXPECT_EQ(ReadFile(f.Drive('E') / "wexonda" / "tallyham.txt"), before);
    EXPECT_EQ(f.view.caption, "Copy Database");
}

TEST(RunCopyTest, StopDuringTheDataFileLeavesItShortAndShowsOnlyTheWarning)
{
    // 40 << 20 = 41,943,040 bytes, large enough that the data file's copy spans many yields.
    constexpr std::size_t kDatSize = 40 << 20;
    SarvelloFixture f(kDatSize);
    const fs::path target = f.Drive('C') / "ham0" / "wexonda.dat";
    std::string captionWhileRunning;
    f.view.onYield = [&]() {
        std::error_code error;
        // The handler waits until the data file's status is shown and its target has bytes. The
        // error_code form of file_size returns an error instead of throwing while the file is
        // absent. The nested RunCopy call acts as the Stop press.
        if (f.view.status != "Copying wexonda.dat..." || fs::file_size(target, error) == 0 || error) return;
        captionWhileRunning = f.view.caption;
        RunCopy(*f.state);
    };
    RunCopy(*f.state);
    // During a run, the button caption is "Stop".
    EXPECT_EQ(captionWhileRunning, "Stop");
    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_EQ(f.prompts.shown[0].text, kStopped);
    EXPECT_EQ(f.prompts.shown[0].icon, Icon::Exclamation);
    EXPECT_EQ(f.view.caption, "Copy Database");
    EXPECT_TRUE(f.exit.calls.empty());
    const auto copied = fs::file_size(f.Drive('C') / "ham0" / "wexonda.dat");
    EXPECT_GT(copied, 0u);
    // The stopped copy holds some but not all of the data file. The file listed after it,
    // wexonda.idx, is never started.
    EXPECT_LT(copied, kDatSize);
    EXPECT_FALSE(fs::exists(f.Drive('C') / "ham0" / "wexonda.idx"));
    EXPECT_EQ(f.state->sourceFd, -1);
    EXPECT_EQ(f.state->targetFd, -1);

    // The window stays; the next press is a new run.
    f.view.onYield = nullptr;
    // AUTO lets the second run finish without a completion box. The second run writes the full
    // 41,943,040 bytes.
    f.state->CommandLine = "AUTO";
    EXPECT_THROW(RunCopy(*f.state), platform::ProgramEnded);
    EXPECT_EQ(fs::file_size(f.Drive('C') / "ham0" / "wexonda.dat"), kDatSize);
}

// A stopped copy over an earlier, longer copy keeps only what this run
// wrote: the start of the source, none of the old bytes after it.
TEST(RunCopyTest, StopOverALongerCopyLeavesOnlyTheNewStart)
{
    constexpr std::size_t kDatSize = 40 << 20;
    SarvelloFixture f(kDatSize);
    const fs::path target = f.Drive('C') / "ham0" / "wexonda.dat";
    // The old target is 1 MiB longer than the source, so any leftover old bytes would show as a
    // longer file or a mismatch.
    WriteFile(target, testing_support::PatternBytes(kDatSize + (1 << 20), 5));
    f.view.onYield = [&]() {
        // The stopRequested guard makes the nested RunCopy, which acts as Stop, fire only once.
        // The open targetFd shows the data file is being written.
        if (f.view.status == "Copying wexonda.dat..." && f.state->targetFd >= 0 && !f.state->stopRequested) {
            RunCopy(*f.state);
        }
    };
    RunCopy(*f.state);
    EXPECT_EQ(f.Messages(), std::vector<std::string>{std::string(kStopped)});
    const std::string copied = ReadFile(target);
    EXPECT_GT(copied.size(), 0u);
    EXPECT_LT(copied.size(), kDatSize);
    // The result must be exactly a prefix of the source, with none of the old 41 MiB file's tail
    // after it.
    EXPECT_TRUE(copied == ReadFile(f.Drive('E') / "ham0" / "wexonda.dat").substr(0, copied.size()));
}

TEST(RunCopyTest, ExitDuringARunClosesItsFilesAndEndsTheProgram)
{
    // 2 << 20 = 2,097,152 bytes gives at least one yield while wexonda.dat is open.
    SarvelloFixture f(2 << 20);
    bool sawOpenFiles = false;
    // Quit is pressed from inside the copy while the target is open. The run then ends the program
    // with exit 0, closes both descriptors, clears running and shows no prompt.
    f.view.onYield = [&]() {
        if (f.view.status != "Copying wexonda.dat..." || f.state->targetFd < 0) return;
        sawOpenFiles = true;
        CommandQuit_Click(*f.state);
    };
    EXPECT_THROW(RunCopy(*f.state), platform::ProgramEnded);
    EXPECT_TRUE(sawOpenFiles);
    EXPECT_EQ(f.exit.calls, std::vector<int>{0});
    EXPECT_TRUE(f.prompts.shown.empty());
    EXPECT_EQ(f.state->sourceFd, -1);
    EXPECT_EQ(f.state->targetFd, -1);
    EXPECT_FALSE(f.state->running);
}

// A write that fails part-way (as on a full disk) ends in the failure box.
// The size limit applies to the whole process, so the run is in a child.
TEST(RunCopyTest, AFailingWriteEndsInTheFailureBox)
{
    SarvelloFixture f(1 << 20);
    // The test forks so the file size limit binds only the child. The parent stays unaffected and
    // learns the outcome from the exit status.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 1;
        {
            // A 64 << 10 = 65,536 byte limit lets the small database files through but stops
            // wexonda.dat's 1 MiB part-way. The limit is lifted when the block ends, before the
            // checks.
            testing_support::FileSizeLimit limit(64 << 10);
            RunCopy(*f.state);
        }
        const auto& shown = f.prompts.shown;
        // The child exits 0 only if every check passes: one failure box with its title, no exit
        // call, caption "Copy Database", and the small countrys file present on C:.
        if (shown.size() == 1 && shown[0].text == kCopyFailed && shown[0].title == kCopyFailedTitle &&
            f.exit.calls.empty() && f.view.caption == "Copy Database" &&
            fs::is_regular_file(f.Drive('C') / "ham0" / "countrys")) {
            status = 0;
        }
        ::_exit(status);
    }
    int status = 0;
    // The test waits for this child. WIFEXITED rules out a child ended by a signal before the
    // status is read.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
