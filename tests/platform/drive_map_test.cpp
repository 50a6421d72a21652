// Drive letters, the current drive and the resolution of drive paths.
#include "platform/drive_map.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/file_age.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::DriveMap;
using Status = platform::DriveMap::Status;
using testing_support::TempDir;
using testing_support::WriteFile;

// Sets or unsets an environment variable for one test and restores it.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~EnvironmentOverride()
    {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// C: and D: as folders of a temporary directory, the working directory
// inside C:, and a database folder on D: with mixed-case names.
class DriveMapTest : public ::testing::Test {
protected:
    DriveMapTest()
    {
        WriteFile(D() / "ham0" / "wexonda.dat", "data");
        WriteFile(D() / "ham0" / "199901.IDX", "index");
        WriteFile(D() / "photos" / "K" / "W1AW-.JPG", "jpeg");
        WriteFile(C() / "ham0" / "country.dat", "countries");
        WriteFile(Work() / "wexonda.usr", "user");
        fs::create_directories(dir.Path() / "empty");
    }

    fs::path C() const { return dir.Path() / "C"; }
    fs::path D() const { return dir.Path() / "D"; }
    fs::path Work() const { return C() / "work"; }
    std::string DriveTable() const { return "C=" + C().string() + ";D=" + D().string(); }

    TempDir dir;
};

TEST_F(DriveMapTest, DriveTableParsing)
{
    const std::string a = (dir.Path() / "a").string();
    const std::string b = (dir.Path() / "b").string();
    DriveMap drives(" c = " + a + " ;;D=;garbage;=x;EF=" + a + ";G=relative/path;e=" + a + ";E=" + b + ";", Work());
    EXPECT_EQ(drives.Root('C'), fs::path(a));
    EXPECT_EQ(drives.Root('c'), fs::path(a));
    EXPECT_EQ(drives.Root('E'), fs::path(b)) << "a later entry for a letter wins";
    EXPECT_EQ(drives.Root('D'), std::nullopt);
    EXPECT_EQ(drives.Root('F'), std::nullopt);
    EXPECT_EQ(drives.Root('G'), std::nullopt);
    EXPECT_EQ(drives.Root('Z'), std::nullopt);

    // A table without any usable entry maps nothing rather than the defaults.
    DriveMap broken("nonsense", Work());
    for (char letter = 'A'; letter <= 'Z'; ++letter) EXPECT_EQ(broken.Root(letter), std::nullopt) << letter;
}

TEST_F(DriveMapTest, ResolutionTable)
{
    DriveMap drives(DriveTable(), Work());
    struct Case {
        std::string path;
        Status status;
        fs::path expected;  // for Ok and NotFound
    };
    const Case cases[] = {
        {"D:\\ham0\\wexonda.dat", Status::Ok, D() / "ham0" / "wexonda.dat"},
        {"d:/ham0/wexonda.dat", Status::Ok, D() / "ham0" / "wexonda.dat"},
        {"D:\\\\ham0//\\wexonda.dat\\", Status::Ok, D() / "ham0" / "wexonda.dat"},
        {"D:\\HAM0\\WEXONDA.DAT", Status::Ok, D() / "ham0" / "wexonda.dat"},
        {"D:\\ham0\\199901.idx", Status::Ok, D() / "ham0" / "199901.IDX"},
        {"D:\\Photos\\k\\w1aw-.jpg", Status::Ok, D() / "photos" / "K" / "W1AW-.JPG"},
        {"D:", Status::Ok, D()},
        {"D:\\", Status::Ok, D()},
        {"D:ham0", Status::Ok, D() / "ham0"},
        // The current drive holds the working directory: C:.
        {"\\ham0\\COUNTRY.DAT", Status::Ok, C() / "ham0" / "country.dat"},
        {"/ham0", Status::Ok, C() / "ham0"},
        {"\\", Status::Ok, C()},
        // Relative to the working directory.
        {"WEXONDA.USR", Status::Ok, Work() / "wexonda.usr"},
        {"wexonda.usr", Status::Ok, Work() / "wexonda.usr"},
        // Missing components: where they would be.
        {"D:\\ham0\\wexonda.ast", Status::NotFound, D() / "ham0" / "wexonda.ast"},
        {"D:\\HAM0\\new\\Deeper.txt", Status::NotFound, D() / "ham0" / "new" / "Deeper.txt"},
        {"notes.txt", Status::NotFound, Work() / "notes.txt"},
        {"D:\\ham0\\wexonda.dat\\inside", Status::NotFound, D() / "ham0" / "wexonda.dat" / "inside"},
        // No disk: unmapped letter.
        {"Q:\\ham0\\wexonda.dat", Status::NoDisk, {}},
        {"q:", Status::NoDisk, {}},
        // Rejected forms.
        {"", Status::Rejected, {}},
        {"..", Status::Rejected, {}},
        {"D:\\..\\C\\ham0", Status::Rejected, {}},
        {"D:\\ham0\\..\\ham0\\wexonda.dat", Status::Rejected, {}},
        {"..\\wexonda.usr", Status::Rejected, {}},
        {"D:\\.\\ham0", Status::Rejected, {}},
        {"D:\\ham0\\...", Status::Rejected, {}},
        {"D:\\ham0\\C:\\x", Status::Rejected, {}},
        {"D:\\ham0\\file:stream", Status::Rejected, {}},
        {"\\\\server\\share\\x", Status::Rejected, {}},
        {"//server/share", Status::Rejected, {}},
        {std::string("D:\\ham0\\wexonda.dat") + '\0' + ".txt", Status::Rejected, {}},
        {std::string(1, '\0'), Status::Rejected, {}},
        {std::string("Q:\\a\\..", 7), Status::Rejected, {}},
    };
    for (const Case& c : cases) {
        DriveMap::Resolution found = drives.Resolve(c.path);
        EXPECT_EQ(found.status, c.status) << "path \"" << c.path << "\"";
        EXPECT_EQ(found.path, c.expected) << "path \"" << c.path << "\"";
    }
}

// The path as written, worked out without the disk: what Resolve gives when
// every component exists exactly so.
TEST_F(DriveMapTest, ExactPathIsThePathAsWritten)
{
    DriveMap drives(DriveTable(), Work());
    struct Case {
        std::string path;
        std::optional<fs::path> expected;
    };
    const Case cases[] = {
        {"D:\\HAM0\\Not\\There.dat", D() / "HAM0" / "Not" / "There.dat"},
        {"d:/ham0//wexonda.dat", D() / "ham0" / "wexonda.dat"},
        {"D:", D()},
        {"\\ham0\\x", C() / "ham0" / "x"},
        {"wexonda.usr", Work() / "wexonda.usr"},
        {"Q:\\ham0\\wexonda.dat", std::nullopt},
        {"D:\\ham0\\..\\x", std::nullopt},
        {"\\\\server\\share", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<std::string> exact = drives.ExactPath(c.path);
        EXPECT_EQ(exact.has_value(), c.expected.has_value()) << "path \"" << c.path << "\"";
        if (exact && c.expected) {
            EXPECT_EQ(fs::path(*exact), *c.expected) << "path \"" << c.path << "\"";
        }
    }
    // Where it names an existing entry, Resolve agrees.
    EXPECT_EQ(fs::path(drives.ExactPath("D:\\ham0\\wexonda.dat").value()), drives.Resolve("D:\\ham0\\wexonda.dat").path);
}

TEST_F(DriveMapTest, MissingRootIsNoDisk)
{
    DriveMap drives(DriveTable() + ";E=" + (dir.Path() / "not-there").string(), Work());
    EXPECT_EQ(drives.Resolve("E:\\ham0\\wexonda.dat").status, Status::NoDisk);
    EXPECT_EQ(drives.Resolve("E:").status, Status::NoDisk);
    // The folder appears: the same map now finds the disk.
    fs::create_directories(dir.Path() / "not-there");
    EXPECT_EQ(drives.Resolve("E:\\ham0\\wexonda.dat").status, Status::NotFound);
}

TEST_F(DriveMapTest, CaseInsensitiveChoiceIsDeterministicAndExactWins)
{
    WriteFile(D() / "mix" / "Foo.txt", "1");
    WriteFile(D() / "mix" / "FOO.TXT", "2");
    WriteFile(D() / "mix" / "foo.Txt", "3");
    DriveMap drives(DriveTable(), Work());
    EXPECT_EQ(drives.Resolve("D:\\mix\\Foo.txt").path, D() / "mix" / "Foo.txt");
    EXPECT_EQ(drives.Resolve("D:\\mix\\foo.Txt").path, D() / "mix" / "foo.Txt");
    // No exact match: the first in byte order.
    DriveMap::Resolution found = drives.Resolve("D:\\mix\\fOO.txt");
    EXPECT_EQ(found.status, Status::Ok);
    EXPECT_EQ(found.path, D() / "mix" / "FOO.TXT");
}

TEST_F(DriveMapTest, LettersOutsideAsciiMatchExactlyOnly)
{
    WriteFile(D() / "caf\xc3\xa9.txt", "x");
    DriveMap drives(DriveTable(), Work());
    EXPECT_EQ(drives.Resolve("D:\\CAF\xc3\xa9.TXT").status, Status::Ok);
    EXPECT_EQ(drives.Resolve("D:\\CAF\xc3\x89.TXT").status, Status::NotFound);
}

TEST_F(DriveMapTest, SymbolicLinksInsideARootAreFollowed)
{
    fs::create_directory_symlink(D() / "ham0", D() / "Link");
    DriveMap drives(DriveTable(), Work());
    DriveMap::Resolution found = drives.Resolve("D:\\link\\WEXONDA.DAT");
    EXPECT_EQ(found.status, Status::Ok);
    EXPECT_EQ(found.path, D() / "Link" / "wexonda.dat");
    // A dangling link is not a match for a case-insensitive name.
    fs::create_symlink(D() / "gone", D() / "Dangling");
    EXPECT_EQ(drives.Resolve("D:\\dangling").status, Status::NotFound);
}

// The listings behind case-insensitive matches are kept per folder version:
// an entry added, removed or renamed is seen at the next resolution.
TEST_F(DriveMapTest, CaseInsensitiveMatchFollowsTheFolder)
{
    const fs::path folder = D() / "pics";
    DriveMap drives(DriveTable(), Work());
    auto match = [&] {
        DriveMap::Resolution found = drives.Resolve("D:\\pics\\W1aw.jpg");
        return found.status == Status::Ok ? found.path.filename().string() : std::string("none");
    };
    const struct {
        const char* name;
        const char* add;
        const char* remove;
        const char* expected;
    } steps[] = {
        {"a folder", "w1aw.jpg", nullptr, "w1aw.jpg"},
        {"an earlier name added", "W1AW.jpg", nullptr, "W1AW.jpg"},
        {"removed", nullptr, "W1AW.jpg", "w1aw.jpg"},
        {"renamed", "W1AW.JPG", "w1aw.jpg", "W1AW.JPG"},
        {"gone", nullptr, "W1AW.JPG", "none"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.add) WriteFile(folder / step.add, "jpeg");
        if (step.remove) fs::remove(folder / step.remove);
        EXPECT_EQ(match(), step.expected);
        EXPECT_EQ(match(), step.expected);
    }

    // A kept listing (its folder settled: the tick waited out once) still
    // asks whether a link's target exists, and a rename is seen.
    fs::create_symlink(D() / "elsewhere.jpg", folder / "K1ABC.jpg");
    testing_support::WaitOutTheSettleTick({folder});
    EXPECT_EQ(drives.Resolve("D:\\pics\\k1abc.jpg").status, Status::NotFound);
    WriteFile(D() / "elsewhere.jpg", "jpeg");
    EXPECT_EQ(drives.Resolve("D:\\pics\\k1abc.jpg").path, folder / "K1ABC.jpg");
    fs::rename(folder / "K1ABC.jpg", folder / "k1abc.JPG");
    EXPECT_EQ(drives.Resolve("D:\\pics\\k1abc.jpg").path, folder / "k1abc.JPG");
}

TEST_F(DriveMapTest, CurrentDrive)
{
    EXPECT_EQ(DriveMap(DriveTable(), Work()).CurrentDrive(), 'C');
    EXPECT_EQ(DriveMap(DriveTable(), D() / "ham0").CurrentDrive(), 'D');
    EXPECT_EQ(DriveMap(DriveTable(), D()).CurrentDrive(), 'D');
    // Outside every root: C:.
    EXPECT_EQ(DriveMap("D=" + D().string(), dir.Path() / "empty").CurrentDrive(), 'C');
    // A folder whose name only starts like a root's is not inside it.
    fs::create_directories(dir.Path() / "Dx");
    EXPECT_EQ(DriveMap(DriveTable(), dir.Path() / "Dx").CurrentDrive(), 'C');
    // Reached through a link, or with "." and "..": compared canonically.
    fs::create_directory_symlink(D(), dir.Path() / "to-d");
    EXPECT_EQ(DriveMap(DriveTable(), dir.Path() / "to-d" / "ham0").CurrentDrive(), 'D');
    EXPECT_EQ(DriveMap(DriveTable(), C() / ".." / "D" / "." / "ham0").CurrentDrive(), 'D');
    EXPECT_EQ(DriveMap("E=" + (dir.Path() / "to-d").string(), D() / "ham0").CurrentDrive(), 'E');
    // Nested roots: the innermost holding the working directory.
    EXPECT_EQ(DriveMap("C=" + dir.Path().string() + ";F=" + D().string(), D() / "ham0").CurrentDrive(), 'F');
    // A relative path uses the current drive's root.
    DriveMap onD(DriveTable(), D() / "photos");
    EXPECT_EQ(onD.Resolve("\\ham0\\wexonda.dat").path, D() / "ham0" / "wexonda.dat");
    EXPECT_EQ(onD.Resolve("k\\w1aw-.jpg").path, D() / "photos" / "K" / "W1AW-.JPG");
}

TEST_F(DriveMapTest, ExplicitTableStaysOnRescan)
{
    EnvironmentOverride drivesVariable("WEXONDA_DRIVES", "C=" + D().string());
    DriveMap drives(DriveTable(), Work());
    drives.Rescan();
    EXPECT_EQ(drives.Root('C'), C());
    EXPECT_EQ(drives.Root('D'), D());
}

TEST_F(DriveMapTest, FromEnvironmentReadsTheVariableAgainOnRescan)
{
    EnvironmentOverride drivesVariable("WEXONDA_DRIVES", "C=" + C().string());
    DriveMap drives = DriveMap::FromEnvironment(Work());
    EXPECT_EQ(drives.Root('C'), C());
    EXPECT_EQ(drives.Root('D'), std::nullopt);
    EXPECT_EQ(drives.WorkDir(), Work());

    ::setenv("WEXONDA_DRIVES", DriveTable().c_str(), 1);
    EXPECT_EQ(drives.Root('D'), std::nullopt) << "read only when asked";
    drives.Rescan();
    EXPECT_EQ(drives.Root('D'), D());
    EXPECT_EQ(drives.Resolve("D:\\ham0\\wexonda.dat").status, Status::Ok);
}

// The hard-disk default follows XDG_DATA_HOME, then HOME; the media folders
// are the machine's own and not looked at here (USER names nobody).
TEST_F(DriveMapTest, DefaultHardDiskAndRescan)
{
    EnvironmentOverride drivesVariable("WEXONDA_DRIVES", std::nullopt);
    EnvironmentOverride user("USER", "wexonda-test-no-such-user");
    EnvironmentOverride home("HOME", (dir.Path() / "home").string());
    EnvironmentOverride dataHome("XDG_DATA_HOME", (dir.Path() / "data").string());
    const fs::path hardDisk = dir.Path() / "data" / "wexonda" / "C";

    DriveMap drives = DriveMap::FromEnvironment(Work());
    EXPECT_EQ(drives.Root('C'), std::nullopt) << "a missing root gets no letter";
    EXPECT_EQ(drives.Resolve("C:\\x").status, Status::NoDisk);

    fs::create_directories(hardDisk);
    EXPECT_EQ(drives.Root('C'), std::nullopt);
    drives.Rescan();
    EXPECT_EQ(drives.Root('C'), hardDisk);
    EXPECT_EQ(DriveMap("", Work()).Root('C'), hardDisk);
    EXPECT_EQ(DriveMap("  ", Work()).Root('C'), hardDisk);

    // Without XDG_DATA_HOME (or with a relative one): HOME/.local/share.
    const fs::path homeDisk = dir.Path() / "home" / ".local" / "share" / "wexonda" / "C";
    fs::create_directories(homeDisk);
    ::setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(DriveMap("", Work()).Root('C'), homeDisk);
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DriveMap("", Work()).Root('C'), homeDisk);
}

}  // namespace
