// The update dialogue and the download run against scripted servers on
// 127.0.0.1: the login's bytes, the replies, the reports, the transfer's
// classification and a signed archive installed end to end.
#include "wexonda/updates/internet_updates.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QTcpServer>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/qt_http_getter.h"
#include "platform/qt/qt_line_socket.h"
#include "platform/server_text.h"
#include "tests/support/database_builder.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/fake_update_server.h"
#include "tests/support/temp_dir.h"
#include "tools/sign_update/update_signer.h"
#include "wexonda/lookup/lookup.h"
#include "wexonda/state/session.h"
#include "wexonda/updates/download_file.h"
#include "wexonda/updates/ui/qt_event_loop.h"
#include "wexonda/updates/update_status.h"

namespace {

using namespace std::chrono;
using testing_support::FakeHttpServer;
using testing_support::FakeUpdateServer;
using testing_support::ReadFile;
using testing_support::TestSession;
using testing_support::WriteFile;
using wexonda::InternetUpdates;

namespace fs = std::filesystem;

// Expected text for a connection that nothing accepts; the tests compare the status against it
// with an "Error #: 10061, " prefix and the log's last line with an "Error:  10061: " prefix.
const std::string kRefused =
    "Could not establish connection.  Possible Internet congestion, please try again later.";
// Ends the status of a run that finished. The status piles up lines, so this one carries its own
// CRLF like the lines before it.
const std::string kComplete = "Downloading complete.  Check the blue main Wexonda window for details.\r\n";

// Spins the event loop until done() or the time is up.
bool SpinUntil(const std::function<bool()>& done, int milliseconds = 10000)
{
    // The deadline is fixed once, and done() is checked before the clock, so a condition that
    // already holds returns true even when no time is left.
    const auto end = steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Between checks the wait callable is called with 5, so the loop polls done() in short steps
    // while sockets and posted calls get to run.
    const auto wait = wexonda::QtEventWait();
    while (!done()) {
        if (steady_clock::now() > end) return false;
        wait(5);
    }
    return true;
}

void Spin(int milliseconds)
{
    // done() never holds, so this always spends the whole time and its false result is dropped;
    // tests use it to let late events such as a server's close arrive.
    SpinUntil([] { return false; }, milliseconds);
}

// A port on 127.0.0.1 with no listener.
std::uint16_t ClosedPort()
{
    // Listening on port 0 lets the system pick a free port. Closing the probe right after reading
    // the port leaves it with no listener, so a connect to it is refused.
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const std::uint16_t port = probe.serverPort();
    probe.close();
    return port;
}

// Keeps the last status and the longest status ever set. The flood test needs the longest one
// because later statuses overwrite a long text before the test can look at it.
class RecordingUpdatesView final : public wexonda::UpdatesView {
public:
    void SetStatus(std::string_view text) override
    {
        status.assign(text);
        longestStatus = std::max(longestStatus, text.size());
    }
    void SetGetUpdatesEnabled(bool enabled) override { getUpdatesEnabled = enabled; }
    void SetCloseEnabled(bool enabled) override { closeEnabled = enabled; }
    std::string status;
    std::size_t longestStatus = 0;
    // Starting values before the dialogue sets them: Get Updates off and Close on, so a test only
    // sees the dialogue's own changes.
    bool getUpdatesEnabled = false;
    bool closeEnabled = true;
};

// Sockets that only record what they were asked to do.
class RecordingSockets final : public platform::LineSocketFactory {
public:
    // One call list shared by every socket this factory makes. Make ignores the events object, so
    // no reply ever comes back and a dialogue built on these sockets stops after connect and send.
    std::vector<std::string> calls;
    std::unique_ptr<platform::LineSocket> Make(platform::LineSocketEvents&) override
    {
        return std::make_unique<Socket>(calls);
    }

private:
    class Socket final : public platform::LineSocket {
    public:
        explicit Socket(std::vector<std::string>& calls) : calls_(calls) {}
        void Connect(std::string_view host, std::uint16_t) override { calls_.push_back("connect " + std::string(host)); }
        void Send(std::string_view bytes) override { calls_.push_back("send " + std::string(bytes)); }
        void Close() override {}
        // Reports every socket as closed from the start.
        bool IsClosed() const override { return true; }

    private:
        std::vector<std::string>& calls_;
    };
};

// A 64-byte reply body whose response is the HTTP text given.
std::string HttpReply(int status, const std::string& body, bool withLength = true)
{
    // Builds the raw response as a status line with reason "X", "Connection: close", and a
    // Content-Length equal to the body's size unless withLength is false. For example,
    // HttpReply(404, 2000 'p') gives those headers, a blank line and the 2000 bytes.
    std::string head = "HTTP/1.1 " + std::to_string(status) + " X\r\nConnection: close\r\n";
    if (withLength) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return head + "\r\n" + body;
}

class InternetUpdatesTest : public ::testing::Test {
protected:
    InternetUpdatesTest()
    {
        // Qt sockets and the event waits need the application object. The database file on drive D
        // is dated 5 November 2007, which the first question shows as "Nov 2007" and the login
        // carries as 200711.
        testing_support::CoreApplication();
        S().lookup.DatabaseDrive = "D:";
        S().site.UpdateServerHost = "127.0.0.1";
        DatabaseDated(2007, 11, 5);
    }
    // The body runs before any member is destroyed, so the dialogue goes while the session, views,
    // getter and sockets it refers to are still alive.
    ~InternetUpdatesTest() override { updates.reset(); }

    wexonda::Session& S() { return *ts.session; }

    void DatabaseDated(int y, int m, int d)
    {
        const fs::path file = ts.Drive('D') / "ham0" / "wexonda.dat";
        // Only the file's dates matter here, so a one-byte file is enough. An existing file, such
        // as a real database, keeps its content.
        if (!fs::exists(file)) WriteFile(file, "x");
        std::tm local{};
        local.tm_year = y - 1900;
        local.tm_mon = m - 1;
        local.tm_mday = d;
        // Noon keeps the local date the same whatever offset or daylight-saving shift applies, and
        // tm_isdst = -1 lets mktime decide whether daylight saving is in force.
        local.tm_hour = 12;
        local.tm_isdst = -1;
        const std::time_t when = std::mktime(&local);
        // Access and modification times are both set to the chosen moment.
        struct timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }

    // The dialogue on the update server's port; the update status is the
    // real one on 20 January 2008 (November and December 2007 due) unless
    // a test lists the due months itself.
    void Make(std::uint16_t port)
    {
        // socketsInUse has to point at the wanted factory before this call, because the setup
        // takes the factory it points at now.
        wexonda::UpdatesSetup setup{*socketsInUse, getter, views, wexonda::QtPostedCall(), wexonda::QtEventWait()};
        setup.port = port;
        // Counts each audit. When due is set, NeededFiles is refilled from 1 in list order, so
        // {"200711", "200712"} gives [1]="200711" and [2]="200712". Otherwise the real audit runs
        // over the work folder on the fixed clock.
        setup.audit = [this] {
            ++audits;
            if (due) {
                S().updates.NeededFiles = {};
                for (std::size_t i = 0; i < due->size(); ++i) S().updates.NeededFiles[i + 1] = (*due)[i];
                return;
            }
            clock.today = year_month_day{year{2008}, January, day{20}};
            wexonda::FolderUpdateDirectory directory(ts.Work());
            wexonda::AuditSuppFiles(S(), clock, directory, {});
        };
        // 64u << 20 is 64 MiB per archive entry.
        setup.limits.maxEntryBytes = 64u << 20;
        updates = std::make_unique<InternetUpdates>(S(), std::move(setup));
        // The view is attached before Form_Load, so the first states the form sets reach the
        // recording view.
        updates->SetView(&view);
        updates->Form_Load();
    }

    // Get Updates with an account typed in at the prompts.
    void GetUpdates(const std::string& password = "secret")
    {
        // A single Yes answers the date question. The inputs go in order to callsign,
        // confirmation, password and e-mail. The padded upper-case confirmation is still accepted,
        // the user name is stored as "w1abc", and the login carries "W1ABC".
        ts.prompts.answers = {platform::Answer::Yes};
        ts.prompts.inputs = {"w1abc", " W1ABC ", password, "me@x.org"};
        updates->CommandGetUpdates_Click();
    }

    // A run counts as ended once its closing line is in the log, whatever the status shows.
    bool RunEnded() { return ts.log.content.find("End of GetNeededFiles") != std::string::npos; }

    // Keeps only message boxes, leaving out questions, inputs and beeps.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : ts.prompts.shown) {
            if (shown.kind == "message") texts.push_back(shown.text);
        }
        return texts;
    }
    int Beeps() const
    {
        int beeps = 0;
        for (const auto& shown : ts.prompts.shown) beeps += shown.kind == "beep";
        return beeps;
    }

    // A signed archive of the month's update pair: the record given and
    // filler records, so that the archive is larger than a not-found page.
    std::string Archive(const std::string& month, const std::string& line)
    {
        // Each month gets its own scratch folder, so the two archives of one test do not overwrite
        // each other's files.
        const fs::path scratch = ts.dir.Path() / ("make" + month);
        fs::create_directories(scratch);
        std::vector<std::string> lines = {line};
        // Adds thirty filler records of 500 characters each after the record under test, and the
        // size check below confirms the archive came out large enough.
        for (int i = 0; i < 30; ++i) lines.push_back("K9F" + std::to_string(100 + i) + "|184=FILLER|230=" + std::string(500, 'f'));
        testing_support::WriteUpdatePair(scratch, month, lines);
        const std::string zip =
            signer::BuildZip({{month + ".DAT", ReadFile(scratch / (month + ".DAT")), signer::EntryKind::File},
                              {month + ".IDX", ReadFile(scratch / (month + ".IDX")), signer::EntryKind::File}},
                             true);
        // The archive is signed with the fixture's secret key, so it passes only when the site's
        // signer setting holds the same pair's public key.
        std::string archive = signer::SignZip(zip, keys.secretKey);
        // A monthly pair of one record is small; the transfer wants more than 10000 bytes.
        EXPECT_GT(archive.size(), 10000u) << "pad the record";
        return archive;
    }

    TestSession ts{"CD"};
    platform::QtLineSocketFactory sockets;
    // Points at the real Qt sockets by default; tests that must not touch the network aim it at
    // RecordingSockets before calling Make.
    platform::LineSocketFactory* socketsInUse = &sockets;
    platform::QtHttpGetter getter{30000, std::chrono::milliseconds(400)};
    wexonda::HeadlessDownloadViews views;
    RecordingUpdatesView view;
    std::unique_ptr<InternetUpdates> updates;
    // nullopt lets the real audit decide which months are due; a list, even an empty one, replaces
    // that audit.
    std::optional<std::vector<std::string>> due;
    int audits = 0;
    // Each test makes a new pair, so signatures from one test never match another test's key.
    signer::KeyPair keys = signer::MakeKeyPair();

    // Today() returns whatever the audit hook set, so the due months do not depend on the
    // machine's date.
    struct FixedClock final : wexonda::UpdateClock {
        year_month_day today{};
        year_month_day Today() const override { return today; }
    } clock;
};

TEST_F(InternetUpdatesTest, LoginSendsTheAccountAndEndsCompleteWhenNothingIsDue)
{
    FakeUpdateServer server;
    // The base address points at port 1, but due is empty, so nothing is fetched from it.
    server.loginReply = "LOGINOK 1*http://127.0.0.1:1/";
    due = std::vector<std::string>{};
    Make(server.Port());
    GetUpdates();
    // Whether the server's close comes before or after the run's end decides
    // whether Get Updates is enabled in the end; both orders are the peer's.
    ASSERT_TRUE(SpinUntil([&] { return RunEnded() && Beeps() == 3; }));
    ASSERT_TRUE(SpinUntil([&] { return !server.connections.empty() && server.connections[0].find("BYE") != std::string::npos; }));

    // The server sees one stream: HELLO, LOGINSTRING with callsign, password and e-mail in upper
    // case joined by '*', the database month 200711, then BYE.
    EXPECT_EQ(server.connections[0], "HELLOLOGINSTRING W1ABC*SECRET*ME@X.ORG*200711BYE");
    EXPECT_EQ(S().account.AccountUserName, "w1abc");
    EXPECT_EQ(S().account.AccountEmail, "me@x.org");
    EXPECT_EQ(view.status, "Callsign and Password OK, preparing to download updates.\r\n" + kComplete);
    // The audit hook runs twice in one Get Updates run that has nothing due.
    EXPECT_EQ(audits, 2);
    // The password goes only into the login message.
    EXPECT_EQ(ts.log.content.find("secret"), std::string::npos);
    EXPECT_EQ(ts.log.content.find("SECRET"), std::string::npos);
    const std::vector<std::string> lines = ts.log.Lines();
    const std::string about = "About to connect to updates server at 127.0.0.1: " + std::to_string(server.Port());
    EXPECT_NE(std::find(lines.begin(), lines.end(), about), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "User Name: w1abc"), lines.end());
    const auto prompts = ts.prompts.shown;
    ASSERT_GE(prompts.size(), 5u);
    EXPECT_EQ(prompts[0].text,
              "If you do not have your most current Wexonda database installed, it can cause download problems.  Is "
              "Nov 2007 the date of your most current Wexonda CD?");
    // The fourth box is the password input, and it is masked.
    EXPECT_TRUE(prompts[3].masked);
    EXPECT_EQ(prompts[3].text.substr(0, 35), "Please enter your Wexonda PASSWORD.");
}

TEST_F(InternetUpdatesTest, LoginOkRestsNameTheBaseAddress)
{
    struct Case {
        std::string message;
        std::string url;
    };
    // The base is the text after the first '*', and the whole rest when there is none. The URL is
    // that base plus the due month and ".exe". So "LOGINOK x*" gives an empty base and
    // "200711.exe", and the keyword matches in lower case too.
    const std::vector<Case> cases = {
        {"LOGINOK x*", "200711.exe"},
        {"LOGINOK http://h/", "http://h/200711.exe"},
        {"loginok 1*http://h/*u/", "http://h/*u/200711.exe"},
    };
    due = std::vector<std::string>{"200711"};
    // Respond is called directly, so no connection is needed; the closed port only makes the
    // download that follows fail at once.
    Make(ClosedPort());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The log is cleared so that RunEnded sees only this case's run.
        ts.log.content.clear();
        updates->Respond(c.message);
        // The run starts from the event loop, not inside the reply's handling.
        EXPECT_FALSE(RunEnded());
        ASSERT_TRUE(SpinUntil([&] { return RunEnded(); }));
        EXPECT_EQ(S().updates.DownloadURL, c.url);
    }
}

TEST_F(InternetUpdatesTest, ServerFaults)
{
    struct Case {
        FakeUpdateServer::Fault fault;
        std::string status;  // what the status ends as
        std::optional<bool> getUpdatesEnabled;  // nullopt: the close and the run's end race
        int runs;
    };
    const std::string ok = "Callsign and Password OK, preparing to download updates.\r\n";
    // Silent leaves the status at connecting with Get Updates off, while an immediate close turns
    // it back on. HelloThere and DoubleLoginOk still end with a completed run.
    const std::vector<Case> cases = {
        {FakeUpdateServer::Fault::Silent, "Connecting to Wexonda Server...", false, 0},
        {FakeUpdateServer::Fault::CloseAtOnce, "Connecting to Wexonda Server...", true, 0},
        {FakeUpdateServer::Fault::HelloThere, ok + kComplete, std::nullopt, 1},
        // The second reply comes after the first run: a run of its own, never one inside the other.
        {FakeUpdateServer::Fault::DoubleLoginOk, ok + kComplete,
         std::nullopt, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        FakeUpdateServer server;
        server.fault = c.fault;
        due = std::vector<std::string>{};
        ts.log.content.clear();
        ts.prompts.shown.clear();
        S().account = {};
        Make(server.Port());
        GetUpdates();
        // A fixed wait rather than a condition, because the silent server gives nothing to wait
        // for.
        Spin(800);
        EXPECT_EQ(view.status, c.status);
        if (c.getUpdatesEnabled) {
            EXPECT_EQ(view.getUpdatesEnabled, *c.getUpdatesEnabled);
        }
        // Runs never overlap: each start is followed by its end before the next.
        std::string order;
        // Each run start adds "(" and each run end adds ")", so nested or overlapping runs would
        // show as "(()" rather than "()()".
        for (const std::string& line : ts.log.Lines()) {
            if (line == "GetNeededFiles") order += "(";
            if (line == "End of GetNeededFiles") order += ")";
        }
        std::string expected;
        for (int i = 0; i < c.runs; ++i) expected += "()";
        EXPECT_EQ(order, expected);
        EXPECT_EQ(ts.log.content.find("Error"), std::string::npos);
        if (c.fault == FakeUpdateServer::Fault::HelloThere) {
            EXPECT_EQ(server.connections[0], "HELLOLOGINSTRING W1ABC*SECRET*ME@X.ORG*200711BYE");
        }
        // Each case builds its own dialogue; the old one goes before the next server starts.
        updates.reset();
    }
}

TEST_F(InternetUpdatesTest, BadLoginClearsTheAccountAndSaysBye)
{
    FakeUpdateServer server;
    server.loginReply = "BADLOGIN Your password has expired";
    due = std::vector<std::string>{};
    Make(server.Port());
    GetUpdates();
    // The dialogue answers a refusal with BYE before the test looks at its state.
    ASSERT_TRUE(SpinUntil([&] { return server.connections.size() == 1 && server.connections[0].ends_with("BYE"); }));
    Spin(300);  // the server's close comes in
    // The status is the refusal's text after the keyword, and the box shows the same text after a
    // fixed prefix and two CRs.
    EXPECT_EQ(view.status, "Your password has expired");
    EXPECT_TRUE(view.getUpdatesEnabled);
    // Both stored credentials are cleared, so the next Get Updates asks for them again.
    EXPECT_EQ(S().account.AccountUserName, "");
    EXPECT_EQ(S().account.AccountPassword, "");
    const std::vector<std::string> messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "The following error message was received: \r\rYour password has expired");
    EXPECT_FALSE(RunEnded());
    EXPECT_EQ(ts.log.content.find("Error"), std::string::npos);
}

TEST_F(InternetUpdatesTest, TheServersTextIsShownBounded)
{
    struct Case {
        const char* name;
        std::string message;
        std::string status;
        std::optional<std::string> box;
    };
    const std::string megabyte(1u << 20, 'x');
    const std::string received = "The following error message was received: \r\r";
    // Long texts are cut and end in "...". A refusal keeps 997 characters. An unknown reply keeps
    // "ZZZ " and 993 more, again 997 plus "...", after the "Unknown response: " prefix. Control
    // characters go, tabs too, but CR and LF stay, so "a\x01\tb\r\nc\x7f\x1b" becomes "ab\r\nc".
    const std::vector<Case> cases = {
        {"a 1 MB refusal", "BADLOGIN " + megabyte, std::string(997, 'x') + "...", received + std::string(997, 'x') + "..."},
        {"a refusal with control characters", "BADLOGIN a\x01\tb\r\nc\x7f\x1b", "ab\r\nc", received + "ab\r\nc"},
        {"a 1 MB unknown reply", "ZZZ " + megabyte, "Unknown response: ZZZ " + std::string(993, 'x') + "...",
         std::nullopt},
        {"an unknown reply with control characters", std::string("ZZZ\x07 \x00q", 7), "Unknown response: ZZZ q",
         std::nullopt},
    };
    // Respond is called directly on a dialogue with no server behind it, and only unknown replies
    // and refusals are tried, so no run starts.
    Make(ClosedPort());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts.prompts.shown.clear();
        updates->Respond(c.message);
        EXPECT_EQ(view.status, c.status);
        // The dialogue's own status and the view's status must agree.
        EXPECT_EQ(updates->Status(), c.status);
        if (c.box) {
            EXPECT_EQ(Messages(), std::vector<std::string>{*c.box});
        } else {
            EXPECT_TRUE(Messages().empty());
        }
    }
}

TEST_F(InternetUpdatesTest, AFloodingServerEndsTheDialogueWithBoundedTexts)
{
    const std::string unknown = "Unknown response: ";
    const std::string received = "The following error message was received: \r\r";
    struct Case {
        const char* name;
        std::string reply;
        bool refusal;
    };
    const std::vector<Case> cases = {
        {"16 MiB without a message end", std::string(16u << 20, 'x'), false},
        {"a 1 MB refusal", "BADLOGIN " + std::string(1u << 20, 'r'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeUpdateServer server;
        server.loginReply = c.reply;
        due = std::vector<std::string>{};
        S().account = {};
        ts.prompts.shown.clear();
        ts.log.content.clear();
        Make(server.Port());
        // Reset after Make, so only statuses set by the dialogue count toward the bound.
        view.longestStatus = 0;
        GetUpdates();
        ASSERT_TRUE(SpinUntil([&] { return view.status.rfind("Error #", 0) == 0; }));

        // More than a connection may take in ends it as a socket error does.
        EXPECT_EQ(view.status, "Error #: 10053, Connection is aborted due to timeout or other failure");
        EXPECT_EQ(ts.log.Lines().back(), "Error:  10053: Connection is aborted due to timeout or other failure");
        // Every status stays within the shown-text bound plus the "Unknown response: " prefix,
        // even while the flood was coming in.
        EXPECT_LE(view.longestStatus, platform::kMaxShownServerText + unknown.size());
        bool refused = false;
        for (const auto& shown : ts.prompts.shown) {
            EXPECT_LE(shown.text.size(), platform::kMaxShownServerText + received.size());
            // Whether a refusal box appeared tells the two cases apart: only the BADLOGIN flood
            // shows one.
            refused = refused || shown.text.rfind(received, 0) == 0;
        }
        EXPECT_EQ(refused, c.refusal);
        EXPECT_FALSE(RunEnded());
        updates.reset();
    }
}

TEST_F(InternetUpdatesTest, EmptyServerSettingSaysSoBeforeAnyQuestion)
{
    RecordingSockets recording;
    // Recording sockets prove that an unset host never reaches connect.
    socketsInUse = &recording;
    const std::string notSetUp = "Updates are not set up: UPDATESERVERHOST= in wexonda-site.cfg is empty.";
    // A host of spaces counts as empty too.
    for (const char* host : {"", "  "}) {
        SCOPED_TRACE(std::string("'") + host + "'");
        S().site.UpdateServerHost = host;
        ts.prompts.shown.clear();
        Make(ClosedPort());
        GetUpdates();
        EXPECT_EQ(Messages(), std::vector<std::string>{notSetUp});
        EXPECT_EQ(ts.prompts.shown.size(), 1u);
        EXPECT_EQ(S().account.AccountUserName, "");
        // Also before the database's date is looked at.
        fs::remove(ts.Drive('D') / "ham0" / "wexonda.dat");
    }
    // No socket was made or used in either pass.
    EXPECT_TRUE(recording.calls.empty());
    updates.reset();
}

// The Get Updates questions: which are asked, what they accept, and when
// the dialogue goes on to the server.
TEST_F(InternetUpdatesTest, TheGetUpdatesQuestions)
{
    struct Case {
        const char* name;
        std::string user;      // stored before
        std::string password;  // stored before
        std::deque<std::optional<std::string>> inputs;
        std::vector<std::string> asked;  // what the boxes were, in order
        bool connects;
        std::string userAfter;
    };
    const std::string mismatch = "w1abc, w1abd\r\nSorry, you entered 2 different callsigns.  Please try again.";
    // A stored password of seven digits is used as it is, while a letters-only one or a
    // five-character one is asked for again. An empty or cancelled callsign or password stops
    // before connecting, and a stored user name survives a cancelled password.
    const std::vector<Case> cases = {
        {"stored user name and password", "K1ABC", "1234567", {"me@x.org"}, {"date", "email", "firewall"}, true,
         "K1ABC"},
        {"a letters-only password is asked again", "K1ABC", "abcdefg", {"7654321", ""},
         {"date", "password", "email", "firewall"}, true, "K1ABC"},
        {"a 5-character password is asked again", "K1ABC", "12345", {"7654321", ""},
         {"date", "password", "email", "firewall"}, true, "K1ABC"},
        {"an e-mail address as the callsign, then lower and padded upper case", "", "",
         {"me@x.org", "w1abc", " W1ABC ", "pw1", ""},
         {"date", "call", "not e-mail", "call", "confirm", "password", "email", "firewall"}, true, "w1abc"},
        {"two different callsigns", "", "", {"w1abc", "w1abd", "w1abc", "W1ABC", "pw1", ""},
         {"date", "call", "confirm", mismatch, "call", "confirm", "password", "email", "firewall"}, true, "w1abc"},
        {"an empty callsign", "", "", {""}, {"date", "call"}, false, ""},
        {"a cancelled callsign", "", "", {std::nullopt}, {"date", "call"}, false, ""},
        {"an empty password", "", "", {"w1abc", "w1abc", ""}, {"date", "call", "confirm", "password"}, false,
         "w1abc"},
        {"a cancelled password", "K1ABC", "", {std::nullopt}, {"date", "password"}, false, "K1ABC"},
    };
    // Names each shown box by the start of its text; the yes/no date question is the only "ask".
    // Any other text is kept whole, so the mismatch box is matched literally.
    auto what = [](const testing_support::FakePrompts::Shown& shown) -> std::string {
        const std::vector<std::pair<std::string, std::string>> starts = {
            {"Please enter your CALLSIGN.", "call"},
            {"Please confirm your callsign", "confirm"},
            {"Please enter your Wexonda PASSWORD.", "password"},
            {"Please enter your current email address", "email"},
            {"It looks like you typed your e-mail address", "not e-mail"},
            {"Wexonda will now try to contact the server", "firewall"},
        };
        if (shown.kind == "ask") return "date";
        for (const auto& [start, name] : starts) {
            if (shown.text.rfind(start, 0) == 0) return name;
        }
        return shown.text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSockets recording;
        socketsInUse = &recording;
        Make(ClosedPort());
        // The stored account is set after Make and before the click, so each case starts from its
        // own stored user and password.
        S().account = {c.user, c.password, "", ""};
        ts.prompts.shown.clear();
        ts.prompts.answers = {platform::Answer::Yes};
        ts.prompts.inputs = c.inputs;
        updates->CommandGetUpdates_Click();

        std::vector<std::string> asked;
        for (const auto& shown : ts.prompts.shown) asked.push_back(what(shown));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(recording.calls,
                  c.connects ? std::vector<std::string>{"connect 127.0.0.1"} : std::vector<std::string>{});
        // The user name is stored as first typed, "w1abc", not as the padded upper-case
        // confirmation.
        EXPECT_EQ(S().account.AccountUserName, c.userAfter);
        updates.reset();
    }
}

TEST_F(InternetUpdatesTest, NoListenerEndsInTheRefusedText)
{
    due = std::vector<std::string>{};
    Make(ClosedPort());
    GetUpdates();
    ASSERT_TRUE(SpinUntil([&] { return view.status.rfind("Error #", 0) == 0; }));
    EXPECT_EQ(view.status, "Error #: 10061, " + kRefused);
    // After a refused connection Get Updates stays off.
    EXPECT_FALSE(view.getUpdatesEnabled);
    const std::vector<std::string> lines = ts.log.Lines();
    EXPECT_EQ(lines.back(), "Error:  10061: " + kRefused);
}

TEST_F(InternetUpdatesTest, UndatedDatabaseStopsBeforeAnyPrompt)
{
    // Without the database file there is no date to ask about, so only the install message
    // appears.
    fs::remove(ts.Drive('D') / "ham0" / "wexonda.dat");
    Make(ClosedPort());
    updates->CommandGetUpdates_Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Please exit the Wexonda Callsign Lookup program and install your "
                                                    "current Wexonda database before downloading updates."}));
    EXPECT_EQ(ts.prompts.shown.size(), 1u);
}

TEST_F(InternetUpdatesTest, TwoDueMonthsInstallEndToEndWithOneReportEach)
{
    FakeUpdateServer server;
    FakeHttpServer http;
    // The site trusts this fixture's key, so both archives signed in Archive pass.
    S().site.UpdateArchiveSigner = keys.publicHex;
    // Each main record differs from its update, so the lookup at the end shows which source
    // answered.
    testing_support::WriteMainDatabase(ts.Drive('D') / "ham0", {"W1NOV|197=20070101|184=MAIN", "W1DEC|184=MAIN"});
    DatabaseDated(2007, 11, 5);
    // The web server hands out its replies in the order the requests arrive, matching November
    // then December.
    http.replies.push_back(HttpReply(200, Archive("200711", "W1NOV|197=20071115|184=NOVEMBER")));
    http.replies.push_back(HttpReply(200, Archive("200712", "W1DEC|197=20071215|184=DECEMBER")));
    // The base address after '*' is the fake web server's root, so each due month is fetched as
    // /<month>.exe from it.
    server.loginReply = "LOGINOK 1*" + http.Base() + "/";
    Make(server.Port());
    GetUpdates();
    ASSERT_TRUE(SpinUntil([&] { return RunEnded(); }));
    // Reports can arrive after the run's end, so the test waits for both.
    ASSERT_TRUE(SpinUntil([&] { return server.Reports().size() == 2; }));

    // Each installed month is reported once, with the lower-case user name and the month.
    EXPECT_EQ(server.Reports(), (std::vector<std::string>{"MONTHFILEDOWNLOADED w1abc*200711",
                                                          "MONTHFILEDOWNLOADED w1abc*200712"}));
    EXPECT_EQ(http.requests.size(), 2u);
    EXPECT_NE(http.requests[0].find("GET /200711.exe HTTP/1.1"), std::string::npos);
    EXPECT_NE(http.requests[1].find("GET /200712.exe HTTP/1.1"), std::string::npos);
    EXPECT_EQ(view.status, "Callsign and Password OK, preparing to download updates.\r\n"
                           "Downloading 2007-11...Transfer OK\r\nExtracting files for 2007-11...OK.\r\n"
                           "Downloading 2007-12...Transfer OK\r\nExtracting files for 2007-12...OK.\r\n" +
                               kComplete);
    EXPECT_TRUE(Messages().size() == 1u);  // the firewall note only
    for (const char* name : {"200711.DAT", "200711.IDX", "200712.DAT", "200712.IDX"}) {
        EXPECT_TRUE(fs::exists(ts.Work() / name)) << name;
    }
    // The downloaded .exe files are removed after extraction, and only the DAT and IDX pairs stay.
    EXPECT_FALSE(fs::exists(ts.Work() / "200711.exe"));
    EXPECT_FALSE(fs::exists(ts.Work() / "200712.exe"));
    // UpdateFiles counts from 1, in install order.
    EXPECT_EQ(S().updates.UpdateFiles[1], "200711");
    EXPECT_EQ(S().updates.UpdateFiles[2], "200712");
    EXPECT_NE(S().display.Text().find("Wexonda update file # 1 found: 11-2007"), std::string::npos);
    EXPECT_EQ(S().display.Text().find("needed"), std::string::npos);
    EXPECT_EQ(ts.log.content.find("secret"), std::string::npos);
    EXPECT_EQ(ts.log.content.find("SECRET"), std::string::npos);

    // The lookup returns November's first name, not the main database's "MAIN", and marks the
    // answer as coming from updates.
    wexonda::LookupCall(S(), "W1NOV");
    EXPECT_EQ(S().lookup.fields[wexonda::FieldFirstName], "NOVEMBER");
    EXPECT_TRUE(S().lookup.FromUpdates);
}

TEST_F(InternetUpdatesTest, RefusedArchiveIsNeitherInstalledNorKept)
{
    FakeUpdateServer server;
    FakeHttpServer http;
    // This key pair is not the one Archive signs with, so the first archive's signature is
    // refused.
    S().site.UpdateArchiveSigner = signer::MakeKeyPair().publicHex;  // another publisher
    http.replies.push_back(HttpReply(200, Archive("200711", "W1NOV|197=20071115|184=NOVEMBER")));
    // A complete reply is a transfer whatever its status; it is no archive.
    http.replies.push_back(HttpReply(500, std::string(10001, 'e')));
    server.loginReply = "LOGINOK 1*" + http.Base() + "/";
    Make(server.Port());
    GetUpdates();
    ASSERT_TRUE(SpinUntil([&] { return RunEnded(); }));

    EXPECT_EQ(view.status, "Callsign and Password OK, preparing to download updates.\r\n"
                           "Downloading 2007-11...Transfer OK\r\nExtracting files for 2007-11...Could not extract "
                           "files.\r\n"
                           "Downloading 2007-12...Transfer OK\r\nExtracting files for 2007-12...Could not extract "
                           "files.\r\n");
    EXPECT_EQ(Messages().back(),
              "One or more downloaded files could not be extracted.  Check your hard drive space and try again.");
    // The work folder ends empty: no extracted pair and no downloaded file is left behind.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(ts.Work())) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{});
    // Each refusal says why, on the line after.
    const std::vector<std::string> lines = ts.log.Lines();
    std::vector<std::string> reasons;
    // Each "  Didn't extract properly" line is followed by its reason, read here in the order of
    // the months.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] == "  Didn't extract properly") reasons.push_back(lines[i + 1]);
    }
    EXPECT_EQ(reasons, (std::vector<std::string>{"  the archive's signature is not the publisher's",
                                                 "  the archive carries no signature"}));
}

// One transfer through GetFile against the fake web server.
class GetFileTest : public InternetUpdatesTest {
protected:
    std::string Get(FakeHttpServer& http, const std::string& path = "/200711.exe")
    {
        // The name is set in the session as well as passed to GetFile.
        S().updates.DownloadFileName = "200711.exe";
        // The transfer's pump calls the event wait with 0. viewsInUse lets a test swap in views
        // that press Cancel.
        wexonda::DownloadFile transfer(
            S(), wexonda::DownloadSetup{getter, *viewsInUse, [] { wexonda::QtEventWait()(0); }, ts.Work()});
        return transfer.GetFile(http.Base() + path, "200711.exe");
    }
    wexonda::DownloadViews* viewsInUse = &views;
};

TEST_F(GetFileTest, ClassifiesEachReply)
{
    using Pacing = FakeHttpServer::Pacing;
    struct Case {
        const char* name;
        std::optional<std::string> reply;
        std::optional<Pacing> pacing;
        std::string result;
        std::size_t written;  // bytes in the file afterwards; npos: no file
    };
    const std::size_t none = std::string::npos;
    const std::string big = HttpReply(200, std::string(50000, 'a'));
    // head is the size of the status line and headers, so head + 20000 in the paced cases is a
    // point 20000 bytes into the body.
    const std::size_t head = big.size() - 50000;
    // A transfer needs more than 10000 bytes whatever its status, so exactly 10000 fails and 10001
    // passes. A 404 or a 302 gives "File not found" and is not followed, yet keeps its body. A
    // missing or unparseable Content-Length, or a chunked body, gives "Could not find file." with
    // a box and no file. A declared length far past any archive is refused before anything is
    // written.
    const std::vector<Case> cases = {
        {"404 page", HttpReply(404, std::string(2000, 'p')), {}, "File not found", 2000},
        {"exactly 10000", HttpReply(200, std::string(10000, 'a')), {}, "Transfer unsuccessful", 10000},
        {"500 of 10001", HttpReply(500, std::string(10001, 'a')), {}, "Transfer OK", 10001},
        {"no Content-Length", HttpReply(200, std::string(20000, 'a'), false), {}, "Could not find file.\r\n", none},
        {"bogus Content-Length", "HTTP/1.1 200 OK\r\nContent-Length: 2e4\r\nConnection: close\r\n\r\n" +
                                     std::string(20000, 'a'),
         {}, "Could not find file.\r\n", none},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n4e20\r\n" +
                        std::string(20000, 'a') + "\r\n0\r\n\r\n",
         {}, "Could not find file.\r\n", none},
        {"302 elsewhere", "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/x\r\nContent-Length: 5\r\n\r\nmoved", {},
         "File not found", 5},
        {"too large to be an archive", "HTTP/1.1 200 OK\r\nContent-Length: 999999999999\r\n\r\nxx", {},
         "Transfer unsuccessful", none},
        {"cut at 20000 of 50000", big, Pacing{0, 0, head + 20000, true},
         "Transfer unsuccessful", 20000},
        // The read in hand waits for its 4096 bytes and fails: its part piece is not written.
        {"stalled at 20000 of 50000", big, Pacing{0, 0, head + 20000, false},
         "Transfer unsuccessful", 16384},
        {"stalled before the headers", std::nullopt, {}, "Transfer unsuccessful", none},
        {"trickled", HttpReply(200, std::string(30000, 'a')), Pacing{3000, 5, std::string::npos, true}, "Transfer OK",
         30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(ts.Work() / "200711.exe");
        ts.prompts.shown.clear();
        FakeHttpServer http;
        http.replies.push_back(c.reply);
        if (c.pacing) http.pacing.push_back(*c.pacing);
        const std::string result = Get(http);
        EXPECT_EQ(result, c.result);
        if (c.written == none) {
            EXPECT_FALSE(fs::exists(ts.Work() / "200711.exe"));
        } else {
            // The cut and stalled bodies leave what came before the failure.
            EXPECT_EQ(ReadFile(ts.Work() / "200711.exe").size(), c.written);
        }
        // Only "Could not find file." comes with a message box; every other result is told through
        // the return value alone.
        const bool box = c.result == "Could not find file.\r\n";
        EXPECT_EQ(Messages().size(), box ? 1u : 0u);
    }
}

TEST_F(GetFileTest, StartFailuresAndTheFileMode)
{
    const std::uint16_t port = ClosedPort();
    wexonda::DownloadFile transfer(S(), wexonda::DownloadSetup{getter, views, [] { wexonda::QtEventWait()(0); },
                                                               ts.Work()});
    S().updates.DownloadFileName = "200711.exe";
    // A failure to start returns "Error transferring updates" with the reason appended directly,
    // with no separator.
    EXPECT_EQ(transfer.GetFile("http://127.0.0.1:" + std::to_string(port) + "/200711.exe", "200711.exe"),
              "Error transferring updatesConnection is forcefully rejected");
    // Any address that is not http or https is refused before a connection, so neither ftp nor a
    // bare file name creates the file.
    EXPECT_EQ(transfer.GetFile("ftp://127.0.0.1/200711.exe", "200711.exe"),
              "Error transferring updatesThe address is not an http or https address");
    EXPECT_EQ(transfer.GetFile("200711.exe", "200711.exe"),
              "Error transferring updatesThe address is not an http or https address");
    EXPECT_FALSE(fs::exists(ts.Work() / "200711.exe"));

    FakeHttpServer http;
    http.replies.push_back(HttpReply(200, std::string(12000, 'a')));
    EXPECT_EQ(Get(http), "Transfer OK");
    struct stat info {};
    ASSERT_EQ(::stat((ts.Work() / "200711.exe").c_str(), &info), 0);
    // The downloaded file is readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A view that records the states and labels, and presses Cancel once some
// of the body has come.
class CancellingView final : public wexonda::DownloadView {
public:
    CancellingView(wexonda::DownloadFile& transfer, std::vector<std::string>& statuses, std::uint64_t cancelAt)
        : transfer_(transfer), statuses_(statuses), cancelAt_(cancelAt)
    {
    }
    void SetStatus(std::string_view text) override { statuses_.emplace_back(text); }
    void SetProgress(std::uint64_t received) override
    {
        // Cancel is pressed only while the transfer offers it, once at least cancelAt bytes have
        // arrived.
        if (received >= cancelAt_ && transfer_.CancelEnabled()) transfer_.CommandCancel_Click();
    }

private:
    wexonda::DownloadFile& transfer_;
    std::vector<std::string>& statuses_;
    std::uint64_t cancelAt_;
};

class CancellingViews final : public wexonda::DownloadViews {
public:
    std::unique_ptr<wexonda::DownloadView> Open(wexonda::DownloadFile& transfer) override
    {
        return std::make_unique<CancellingView>(transfer, statuses, cancelAt);
    }
    std::vector<std::string> statuses;
    // 5000 bytes in, well before the end of the 50000-byte trickle.
    std::uint64_t cancelAt = 5000;
};

TEST_F(GetFileTest, StatesComeInOrderAndCancelEndsATrickle)
{
    CancellingViews cancelling;
    viewsInUse = &cancelling;
    FakeHttpServer http;
    http.replies.push_back(HttpReply(200, std::string(50000, 'a')));
    http.pacing.push_back(FakeHttpServer::Pacing{1000, 10, std::string::npos, true});
    // A cancelled transfer counts as unsuccessful, but the part received stays in the file,
    // between 5000 and 50000 bytes long.
    EXPECT_EQ(Get(http), "Transfer unsuccessful");
    const std::size_t size = ReadFile(ts.Work() / "200711.exe").size();
    EXPECT_GE(size, 5000u);
    EXPECT_LT(size, 50000u);

    // Every state is shown once and in this order; "Cancelling..." comes only after the request
    // completed, and the result text closes the list.
    const std::vector<std::string> states = {"Looking up IP address of host computer",
                                             "IP address found",
                                             "Connecting to host computer",
                                             "Connected",
                                             "Sending a request to host computer",
                                             "Request sent",
                                             "Receiving a response from host computer",
                                             "Response received",
                                             "Request completed.",
                                             "Cancelling...",
                                             "Transfer unsuccessful"};
    EXPECT_EQ(cancelling.statuses, states);
}

TEST(SiteSettings, ReadTheUpdateServerAndThePublisherKey)
{
    testing_support::TempDir dir;
    const std::string key(64, 'a');
    // Keys match in any case, values lose their surrounding spaces and the trailing CR, and an
    // unknown key is ignored.
    WriteFile(dir.Path() / "wexonda-site.cfg",
              "updateserverhost= updates.example.org \r\nUPDATEARCHIVESIGNER=" + key + "\r\nOTHER=1\r\n");
    const wexonda::SiteSettings site = wexonda::ReadSiteSettings(dir.Path() / "wexonda-site.cfg");
    EXPECT_EQ(site.UpdateServerHost, "updates.example.org");
    EXPECT_EQ(site.UpdateArchiveSigner, key);
    // A missing file gives empty settings rather than failing.
    const wexonda::SiteSettings none = wexonda::ReadSiteSettings(dir.Path() / "missing.cfg");
    EXPECT_EQ(none.UpdateServerHost, "");
    EXPECT_EQ(none.UpdateArchiveSigner, "");
}

TEST(MakeNiceTime, Examples)
{
    // Under an hour the time shows as mm:ss, and from an hour up as h:mm:ss. Fractions are
    // dropped, so 59.9 shows as 00:59. 86400 shows as 24:00:00, while 90000, a day and an hour,
    // shows as 1:00:00.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "00:00"},        {9, "00:09"},          {59.9, "00:59"},      {75, "01:15"},
        {3600, "1:00:00"},   {3725, "1:02:05"},     {86400, "24:00:00"},  {90000, "1:00:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(wexonda::MakeNiceTime(seconds), text) << seconds;
}

}  // namespace
