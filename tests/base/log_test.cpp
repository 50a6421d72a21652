// Tests of the log file and of opening documents.
#include "wexonda/base/log.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"
#include "wexonda/base/document.h"
#include "wexonda/state/session.h"

namespace {

using testing_support::ReadFile;
using testing_support::TestSession;
using testing_support::WriteFile;

constexpr std::int64_t kPathCheck = wexonda::FileLogSink::kPathCheckMilliseconds;

// A session of the test drives whose log is a real file in the working
// folder, on a clock the test moves.
struct FileLogSession {
    explicit FileLogSession(std::filesystem::path file = {})
        : sink(file.empty() ? ts.Work() / "wexonda.log" : std::move(file), [this] { return now; }),
          session(wexonda::Services{*ts.drives, ts.prompts, ts.opener, ts.exit, sink})
    {
    }
    std::string Content() const { return ReadFile(sink.File()); }
    // Long enough for the sink to check again that its file is still the log.
    void WaitForPathCheck() { now += kPathCheck; }

    TestSession ts;
    std::int64_t now = 1'000'000;
    wexonda::FileLogSink sink;
    wexonda::Session session;
};

TEST(FileLog, EveryWriteIsOnDiskAtOnceAndLinesAppend)
{
    FileLogSession log;
    wexonda::WriteLog(log.session, "FindCD");
    EXPECT_EQ(log.Content(), "FindCD\r\n");

    wexonda::WriteLogStart(log.session, "Look for wexonda.dat on drive Z");
    EXPECT_EQ(log.Content(), "FindCD\r\nLook for wexonda.dat on drive Z");
    wexonda::WriteLog(log.session, " -- Result: NoDisk");
    wexonda::WriteLog(log.session, "");
    wexonda::WriteLog(log.session, "\xB5W1AW\xB6" "E");
    EXPECT_EQ(log.Content(),
              "FindCD\r\nLook for wexonda.dat on drive Z -- Result: NoDisk\r\n\r\n\xB5W1AW\xB6" "E\r\n");
}

TEST(FileLog, AppendsToWhatIsThereAndSurvivesTheFileGoingAway)
{
    FileLogSession log;
    WriteFile(log.sink.File(), "DATE: 11-15-2007\r\n");
    wexonda::WriteLog(log.session, "LookupCall W1AW");
    // A second writer on the same file interleaves: nothing is held back.
    wexonda::FileLogSink other(log.sink.File());
    other.Append("other\r\n");
    wexonda::WriteLog(log.session, "Finished LookupCall");
    EXPECT_EQ(log.Content(), "DATE: 11-15-2007\r\nLookupCall W1AW\r\nother\r\nFinished LookupCall\r\n");

    std::filesystem::remove(log.sink.File());
    log.WaitForPathCheck();
    wexonda::WriteLog(log.session, "after");
    EXPECT_EQ(log.Content(), "after\r\n");
}

// The log stays open between writes; a log removed, replaced or moved away
// meanwhile is found again at the path at the next check, so nothing more
// goes to a file nobody reads.
TEST(FileLog, ARemovedOrReplacedLogIsOpenedAgain)
{
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> change;
        std::string after;  // the content at the path after one more line
    };
    const std::vector<Case> cases = {
        {"removed", [](const std::filesystem::path& file) { std::filesystem::remove(file); }, "next\r\n"},
        {"replaced by a rename over it",
         [](const std::filesystem::path& file) {
             WriteFile(file.parent_path() / "new.log", "new\r\n");
             std::filesystem::rename(file.parent_path() / "new.log", file);
         },
         "new\r\nnext\r\n"},
        {"moved away and created anew",
         [](const std::filesystem::path& file) {
             std::filesystem::rename(file, file.parent_path() / "old.log");
             WriteFile(file, "fresh\r\n");
         },
         "fresh\r\nnext\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileLogSession log;
        wexonda::WriteLog(log.session, "first");
        c.change(log.sink.File());
        log.WaitForPathCheck();
        wexonda::WriteLog(log.session, "next");
        EXPECT_EQ(log.Content(), c.after);
        wexonda::WriteLog(log.session, "last");
        EXPECT_EQ(log.Content(), c.after + "last\r\n");
    }
}

// Within the interval after a check the lines go to the open file, even
// one removed meanwhile; from the interval on, or when the clock went back,
// the path is checked and the log opened again.
TEST(FileLog, ThePathIsCheckedOnceItsIntervalHasPassed)
{
    struct Case {
        const char* name;
        std::int64_t elapsed;  // since the last check
        bool checked;
    };
    const std::vector<Case> cases = {
        {"at once", 0, false},
        {"just within the interval", kPathCheck - 1, false},
        {"at the interval", kPathCheck, true},
        {"the clock went back", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileLogSession log;
        wexonda::WriteLog(log.session, "first");
        std::filesystem::remove(log.sink.File());
        log.now += c.elapsed;
        wexonda::WriteLog(log.session, "next");
        EXPECT_EQ(std::filesystem::exists(log.sink.File()), c.checked);
        if (c.checked) {
            EXPECT_EQ(log.Content(), "next\r\n");
        }
    }
}

// A process killed outright, at any moment, leaves every line it logged:
// each line is in the file when WriteLog returns.
TEST(FileLog, EveryLoggedLineSurvivesTheProcessBeingKilled)
{
    FileLogSession log;
    auto line = [](std::uint32_t number) { return "LookupCall W" + std::to_string(number) + "AW"; };
    int acknowledged[2];
    ASSERT_EQ(::pipe(acknowledged), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(acknowledged[0]);
        for (std::uint32_t number = 0;; ++number) {
            wexonda::WriteLog(log.session, line(number));
            if (::write(acknowledged[1], &number, sizeof number) != sizeof number) ::_exit(1);
        }
    }
    ::close(acknowledged[1]);
    // Killed while it logs on, some hundred lines in.
    std::uint32_t last = 0;
    for (int i = 0; i < 300; ++i) ASSERT_EQ(::read(acknowledged[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    for (std::uint32_t number; ::read(acknowledged[0], &number, sizeof number) == sizeof number;) last = number;
    ::close(acknowledged[0]);

    std::string logged;
    for (std::uint32_t number = 0; number <= last; ++number) logged += line(number) + "\r\n";
    const std::string content = log.Content();
    ASSERT_EQ(content.substr(0, logged.size()), logged);
    // At most the line it was writing when killed, and that one whole.
    const std::string rest = content.substr(logged.size());
    EXPECT_TRUE(rest.empty() || rest == line(last + 1) + "\r\n") << rest;

    // The next start empties the log.
    wexonda::StartLog(log.session, 0);
    EXPECT_EQ(log.Content().rfind("DATE: ", 0), 0u);
    EXPECT_EQ(log.Content().find("LookupCall"), std::string::npos);
}

TEST(FileLog, ResetReplacesTheContent)
{
    FileLogSession log;
    wexonda::WriteLog(log.session, "old line");
    log.sink.Reset("");
    EXPECT_TRUE(std::filesystem::exists(log.sink.File()));
    EXPECT_EQ(log.Content(), "");
    log.sink.Reset("new\r\n");
    wexonda::WriteLog(log.session, "next");
    EXPECT_EQ(log.Content(), "new\r\nnext\r\n");
}

TEST(FileLog, WritesThatCannotBeMadeAreDropped)
{
    testing_support::TempDir dir;
    std::filesystem::path file = dir.Path() / "missing" / "wexonda.log";
    FileLogSession log(file);
    EXPECT_NO_THROW(wexonda::WriteLog(log.session, "line"));
    EXPECT_NO_THROW(wexonda::StartLog(log.session, 0));
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Runs with TZ set to UTC and puts the old zone back afterwards.
class UtcZone {
public:
    UtcZone()
    {
        if (const char* zone = std::getenv("TZ")) old_ = zone;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~UtcZone()
    {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> old_;
};

TEST(StartLog, EmptiesTheLogAndWritesDateAndTimeLines)
{
    UtcZone utc;
    struct Case {
        std::time_t now;
        std::string content;
    };
    const std::vector<Case> cases = {
        {1195161845, "DATE: 11-15-2007\r\nTIME: 21:24:05\r\n"},
        {1199243045, "DATE: 01-02-2008\r\nTIME: 03:04:05\r\n"},
    };
    for (const Case& c : cases) {
        FileLogSession log;
        wexonda::WriteLog(log.session, "from the last run");
        wexonda::StartLog(log.session, c.now);
        EXPECT_EQ(log.Content(), c.content);
        wexonda::WriteLog(log.session, "winVersion: x");
        EXPECT_EQ(log.Content(), c.content + "winVersion: x\r\n");
    }
}

TEST(OpenDocument, AddressesGoToTheOpenerAndPathsResolveOnTheDrives)
{
    struct Case {
        std::string target;
        std::vector<std::string> urls;
        std::vector<std::string> files;  // relative to the temporary root
    };
    const std::vector<Case> cases = {
        {"http://www.example.com/x?a=1", {"http://www.example.com/x?a=1"}, {}},
        {"HTTPS://example.com", {"HTTPS://example.com"}, {}},
        {"mailto:w1aw@example.com", {"mailto:w1aw@example.com"}, {}},
        {"MailTo:w1aw@example.com", {"MailTo:w1aw@example.com"}, {}},
        {"D:\\WEXONDA\\Readme.TXT", {}, {"D/wexonda/readme.txt"}},
        {"d:/wexonda/readme.txt", {}, {"D/wexonda/readme.txt"}},
        {"notes.txt", {}, {"work/notes.txt"}},
        {"D:\\wexonda\\missing.txt", {}, {}},
        {"Q:\\wexonda\\readme.txt", {}, {}},
        {"D:\\wexonda\\..\\wexonda\\readme.txt", {}, {}},
        {"file:///etc/passwd", {}, {}},
        {"javascript:alert(1)", {}, {}},
        {"http:/example.com", {}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        TestSession ts("CD");
        WriteFile(ts.Drive('D') / "wexonda" / "readme.txt", "text");
        WriteFile(ts.Work() / "notes.txt", "notes");

        wexonda::OpenDocument(*ts.session, c.target);

        EXPECT_EQ(ts.opener.urls, c.urls);
        ASSERT_EQ(ts.opener.files.size(), c.files.size());
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            EXPECT_TRUE(std::filesystem::equivalent(ts.opener.files[i], ts.dir.Path() / c.files[i]))
                << ts.opener.files[i];
        }
        EXPECT_TRUE(ts.prompts.shown.empty());
    }
}

}  // namespace
