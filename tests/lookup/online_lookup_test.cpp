// Tests of the online branch of a lookup (account prompt, request, the four
// reply forms, which statuses count, the bounds on a reply and on what a box
// shows of it), the service address rules and the site settings file.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/qt_http_getter.h"
#include "platform/server_text.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/temp_dir.h"
#include "wexonda/lookup/online_lookup.h"
#include "wexonda/state/session.h"
#include "wexonda/state/site_settings.h"

namespace {

using platform::Answer;
using platform::HttpReply;
using platform::Icon;
using testing_support::FakeHttpServer;
using testing_support::TestSession;

// The three prompt texts below are compared character for character with what the fake prompts
// record, so a change to the wording in the lookup code must be made here too.
constexpr char kUserPrompt[] =
    "Please enter your CALLSIGN.  Be careful to type it exactly right, upper or lower case doesn't "
    "matter.\r\rCallsign:";
constexpr char kPasswordPrompt[] =
    "Please enter your Wexonda PASSWORD.  Your password will be found on a sticker in the case behind your "
    "latest Wexonda CD-ROM disc\r\rPassword:";
// Shown as an information message when the account prompts end without both a user name and a
// password; after it the lookup returns false.
constexpr char kNoAccount[] =
    "You must enter a valid Wexonda user name and password to perform online callsign lookups.  If you want "
    "to turn off online lookups, pull down the Options menu and click 'Online Lookups'.";
// This is the one message for a reply that is missing, has a status outside the counted ranges, or
// has a body that fits none of the service's forms; it also covers a refused address and a missing
// HTTP client.
constexpr char kNoConnection[] = "Could not perform online lookup, check your Internet connection.";

// The ampersand and the space force percent-encoding in the request, so tests can look for both
// the raw form and the encoded form ("Pw%26Secret%2042") in logs and boxes.
constexpr char kPassword[] = "Pw&Secret 42";

// Hands out scripted replies in order (no reply at all when they run out)
// and keeps every URL and body cap asked for.
class ScriptedHttp final : public platform::HttpGetter {
public:
    // Replies are taken from the front, one per Get; when the queue is empty Get returns a
    // value-initialised HttpReply, which is the "no reply at all" case below.
    std::deque<HttpReply> replies;
    std::vector<std::string> urls;
    // Each Get appends its URL and body cap, so tests can count requests (zero when nothing may be
    // sent) and check the cap; the cap is only recorded, never enforced, so a scripted body can be
    // larger than the cap.
    std::vector<std::size_t> caps;
    HttpReply Get(std::string_view url, std::size_t maxBody) override
    {
        urls.emplace_back(url);
        caps.push_back(maxBody);
        if (replies.empty()) return {};
        HttpReply reply = replies.front();
        replies.pop_front();
        return reply;
    }
};

// The first field marks the reply as received; HttpReply{} leaves that flag unset and stands for a
// request that got nothing back.
HttpReply reply(int status, std::string body)
{
    return HttpReply{true, status, std::move(body)};
}

// Each view call is logged in order as a short string; only the status text and the busy state
// keep their argument, so tests can check the busy-on/busy-off pairing and the status line.
class RecordingView final : public wexonda::LookupView {
public:
    std::vector<std::string> calls;
    void SetHitButtonsVisible(bool) override { calls.push_back("hit buttons"); }
    void SetHitCaption(std::string_view) override { calls.push_back("hit caption"); }
    void SetPhotoVisible(bool) override { calls.push_back("photo"); }
    void SetStatusText(std::string_view text) override { calls.push_back("status " + std::string(text)); }
    void SetStatusColour(std::uint32_t) override { calls.push_back("colour"); }
    void SetDisplayVisible(bool) override { calls.push_back("display"); }
    void SetZoneLabels(std::string_view, std::string_view, std::string_view) override { calls.push_back("zones"); }
    void SetBusyPointer(bool on) override { calls.push_back(on ? "busy on" : "busy off"); }
};

// A record of W1AW as the service sends it: tags, and CR LF at the end.
const std::string kRecord = "\xB5W1AW\xB6" "E\xB8John\xBA" "Doe\r\n";

// Each test starts with a plain host address, which OnlineServiceBase turns into an https base,
// and a full account, so a lookup goes straight to the request without prompting. Table tests
// build a fresh TestSession per case so that queued replies, shown prompts and lookup fields do
// not carry over.
struct OnlineLookupTest : ::testing::Test {
    OnlineLookupTest()
    {
        session().http = &http;
        session().view = &view;
        session().site.OnlineLookupAddress = "lookup.example.net";
        session().account.AccountUserName = "K1ABC";
        session().account.AccountPassword = kPassword;
    }
    wexonda::Session& session() { return *ts.session; }
    const std::vector<testing_support::FakePrompts::Shown>& shown() { return ts.prompts.shown; }

    // The session holds pointers to http and view, set in the constructor; ts owns the session and
    // the fake prompts and log that the tests read.
    TestSession ts;
    ScriptedHttp http;
    RecordingView view;
};

// The keys always come in the order username, password, rawlookup=1, callsign, program. The cases
// show that only A–Z, a–z, 0–9 and "-._~" pass unchanged, and every other byte, including NUL, CR,
// LF, 0x7F and bytes above it, becomes %XX with upper-case hex digits.
TEST(OnlineRequestPath, KeepsItsKeysInOrderAndEncodesEveryValue)
{
    // Worked example: "a&b c" becomes a%26b%20c, with '&' as %26 and the space as %20 rather than
    // '+'.
    EXPECT_EQ(wexonda::OnlineRequestPath("K1ABC", "a&b c", "W1AW"),
              "/call?username=K1ABC&password=a%26b%20c&rawlookup=1&callsign=W1AW&program=WexondaCallsignLookup");

    struct Case {
        std::string value;
        std::string encoded;
    };
    const std::vector<Case> cases = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"=&?#+%/ ", "%3D%26%3F%23%2B%25%2F%20"},
        {std::string("\0\r\n", 3), "%00%0D%0A"},
        {"\xE9\xFF\x80\x7F", "%E9%FF%80%7F"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoded);
        // The same value in all three places checks that each field is encoded the same way; the
        // empty case leaves every key with nothing after '='.
        EXPECT_EQ(wexonda::OnlineRequestPath(c.value, c.value, c.value),
                  "/call?username=" + c.encoded + "&password=" + c.encoded + "&rawlookup=1&callsign=" + c.encoded +
                      "&program=WexondaCallsignLookup");
    }
}

TEST(OnlineServiceBase, TakesHttpsAnywhereAndPlainHttpOnlyToThisComputer)
{
    struct Case {
        std::string address;
        std::optional<std::string> base;
    };
    // Accepted addresses may have surrounding blanks and a single trailing slash. Refused ones
    // include those with user info, a path, a query, a fragment, a port of 0, above 65535 or not
    // numeric, blanks or CR LF inside, a label starting with '-', an empty label, an unclosed
    // bracket, or an embedded NUL.
    const std::vector<Case> cases = {
        {"lookup.example.net", "https://lookup.example.net"},
        {"  lookup.example.net\t", "https://lookup.example.net"},
        {"lookup.example.net:8443", "https://lookup.example.net:8443"},
        {"https://lookup.example.net/", "https://lookup.example.net"},
        {"HTTPS://Lookup.Example.net", "https://Lookup.Example.net"},
        {"https://[2001:db8::1]:443", "https://[2001:db8::1]:443"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://127.200.3.4", "http://127.200.3.4"},
        {"HTTP://LocalHost:99", "http://LocalHost:99"},
        {"http://[::1]:8080/", "http://[::1]:8080"},
        // Refused: plain http across the network.
        {"http://example.com", std::nullopt},
        {"http://128.0.0.1", std::nullopt},
        {"http://10.0.0.1:8080", std::nullopt},
        {"http://127.0.0.1.example.com", std::nullopt},
        {"http://0127.0.0.1", std::nullopt},
        {"http://127.0.0.256", std::nullopt},
        {"http://localhost.example.com", std::nullopt},
        {"http://[::2]", std::nullopt},
        // Refused: not a plain service address.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"ftp://lookup.example.net", std::nullopt},
        {"https://", std::nullopt},
        {"//lookup.example.net", std::nullopt},
        {"https://user:pw@lookup.example.net", std::nullopt},
        {"http://user@127.0.0.1", std::nullopt},
        {"https://lookup.example.net/path", std::nullopt},
        {"https://lookup.example.net?x=1", std::nullopt},
        {"https://lookup.example.net#x", std::nullopt},
        {"lookup.example.net:0", std::nullopt},
        {"lookup.example.net:65536", std::nullopt},
        {"lookup.example.net:http", std::nullopt},
        {"look up.example.net", std::nullopt},
        {"lookup.example.net\r\n", std::nullopt},
        {"-lookup.example.net", std::nullopt},
        {"lookup..example.net", std::nullopt},
        {"[::1", std::nullopt},
        {std::string("lookup\0.net", 11), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Comparing the optionals checks both the refusal (nullopt) and the exact base string in
        // one step.
        EXPECT_EQ(wexonda::OnlineServiceBase(c.address), c.base);
    }
}

// A 200 body that starts with neither "ERROR:" nor "NOT FOUND:" is parsed as a record without
// trimming, so the last field keeps the CR LF the service sends.
TEST_F(OnlineLookupTest, ARecordReplyIsParsedAsItComesWithItsLineEndsKept)
{
    http.replies.push_back(reply(200, kRecord));

    EXPECT_TRUE(wexonda::OnlineLookup(session(), "W1AW"));

    ASSERT_EQ(http.urls.size(), 1u);
    // The URL is the base from OnlineServiceBase followed by the path from OnlineRequestPath.
    EXPECT_EQ(http.urls[0], "https://lookup.example.net/call?username=K1ABC&password=Pw%26Secret%2042&rawlookup=1"
                            "&callsign=W1AW&program=WexondaCallsignLookup");
    // The cap passed to every Get is 1 << 20 = 1,048,576 bytes.
    EXPECT_EQ(http.caps, std::vector<std::size_t>{std::size_t{1} << 20});
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(session().lookup.fields[wexonda::FieldCallsign], "W1AW");
    EXPECT_EQ(session().lookup.fields[wexonda::FieldClass], "E");
    EXPECT_EQ(session().lookup.fields[wexonda::FieldFirstName], "John");
    EXPECT_EQ(session().lookup.fields[wexonda::FieldLastName], "Doe\r\n");
    // Only the start is compared because RecordText may hold more than the body after it.
    EXPECT_EQ(session().lookup.RecordText.substr(0, kRecord.size()), kRecord);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"busy on", "status Performing online lookup of W1AW", "busy off"}));
}

// "NOT FOUND:" under 200 or 404 ends quietly. Every other case shows the connection message once.
// The prefix is matched case-sensitively, so "not found:" falls through, and a record under 302 is
// not parsed because only 2xx bodies are.
TEST_F(OnlineLookupTest, RepliesThatAreNoRecordLeaveTheRecordEmpty)
{
    struct Case {
        const char* name;
        HttpReply reply;
        bool connectionMessage;
    };
    const std::vector<Case> cases = {
        {"not found", reply(200, "NOT FOUND: W1AW"), false},
        {"not found with 404", reply(404, "NOT FOUND: W1AW"), false},
        {"empty body", reply(200, ""), true},
        {"no reply at all", HttpReply{}, true},
        {"server error page", reply(500, "<html>Internal error</html>"), true},
        {"unavailable, empty", reply(503, ""), true},
        {"redirect holding a record", reply(302, kRecord), true},
        {"lower-case not found is a record-less text", reply(404, "not found: W1AW"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh session, client and view for each case keeps one case's prompts and fields out
        // of the next.
        TestSession ts;
        ScriptedHttp http;
        RecordingView view;
        wexonda::Session& s = *ts.session;
        s.http = &http;
        s.view = &view;
        s.site.OnlineLookupAddress = "lookup.example.net";
        // Only the first two fields are set here, the user name and the password; the other two
        // stay empty.
        s.account = {"K1ABC", kPassword, "", ""};
        http.replies.push_back(c.reply);

        // True even when nothing was found. In these tests the return value is false only when the
        // account prompts end without an account.
        EXPECT_TRUE(wexonda::OnlineLookup(s, "W1AW"));

        EXPECT_EQ(s.lookup.RecordText, "");
        EXPECT_EQ(s.lookup.fields[wexonda::FieldCallsign], "");
        if (c.connectionMessage) {
            ASSERT_EQ(ts.prompts.shown.size(), 1u);
            EXPECT_EQ(ts.prompts.shown[0].kind, "message");
            EXPECT_EQ(ts.prompts.shown[0].text, kNoConnection);
            EXPECT_EQ(ts.prompts.shown[0].title, "Wexonda Online Lookup Error");
            EXPECT_EQ(ts.prompts.shown[0].icon, Icon::Exclamation);
        } else {
            EXPECT_TRUE(ts.prompts.shown.empty());
        }
        // Every case sends one request, and the busy pointer is turned off again on each of these
        // paths.
        EXPECT_EQ(view.calls.back(), "busy off");
    }
}

// Only an error status (400 and up) lets the service's "ERROR:" and
// "NOT FOUND:" texts through; a success passes its body as it is; anything
// else is a lost reply.
TEST_F(OnlineLookupTest, TheStatusDecidesWhichBodiesCount)
{
    // Question means the yes/no box that shows the service's error text; NoMatch ends with nothing
    // shown; NoConnection is the kNoConnection message.
    enum class Outcome { Record, Question, NoMatch, NoConnection };
    struct Case {
        int status;
        std::string body;
        Outcome outcome;
    };
    // Under 2xx a record or either service text counts, but an empty 204 does not. Every 3xx is a
    // lost reply whatever its body. From 400 to 599 only bodies starting with "ERROR:" or "NOT
    // FOUND:" count, so a record under 404 or an HTML page under 503 gives NoConnection.
    const std::vector<Case> cases = {
        {200, kRecord, Outcome::Record},
        {203, kRecord, Outcome::Record},
        {200, "ERROR: Bad password.", Outcome::Question},
        {200, "NOT FOUND: W1AW", Outcome::NoMatch},
        {204, "", Outcome::NoConnection},
        {300, "ERROR: Bad password.", Outcome::NoConnection},
        {301, "ERROR: Bad password.", Outcome::NoConnection},
        {302, "NOT FOUND: W1AW", Outcome::NoConnection},
        {304, "ERROR: Bad password.", Outcome::NoConnection},
        {307, kRecord, Outcome::NoConnection},
        {399, "ERROR: Bad password.", Outcome::NoConnection},
        {400, "ERROR: Bad password.", Outcome::Question},
        {401, "ERROR: Bad password.", Outcome::Question},
        {404, "NOT FOUND: W1AW", Outcome::NoMatch},
        {404, kRecord, Outcome::NoConnection},
        {500, "ERROR: Bad password.", Outcome::Question},
        {503, "NOT FOUND: W1AW", Outcome::NoMatch},
        {503, "<html>ERROR: Bad password.</html>", Outcome::NoConnection},
        {599, "ERROR: Bad password.", Outcome::Question},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        TestSession ts;
        ScriptedHttp http;
        wexonda::Session& s = *ts.session;
        s.http = &http;
        s.site.OnlineLookupAddress = "lookup.example.net";
        s.account = {"K1ABC", kPassword, "", ""};
        http.replies.push_back(reply(c.status, c.body));
        // A queued No ends any question after its one box. Cases that show no question leave the
        // answer unused.
        ts.prompts.answers.push_back(Answer::No);

        EXPECT_TRUE(wexonda::OnlineLookup(s, "W1AW"));

        // Exactly one request in every case: an answer of No never leads to a retry.
        EXPECT_EQ(http.urls.size(), 1u);
        EXPECT_EQ(s.lookup.fields[wexonda::FieldCallsign], c.outcome == Outcome::Record ? "W1AW" : "");
        EXPECT_EQ(s.lookup.RecordText.empty(), c.outcome != Outcome::Record);
        switch (c.outcome) {
        case Outcome::Record:
        case Outcome::NoMatch: EXPECT_TRUE(ts.prompts.shown.empty()); break;
        case Outcome::Question:
            ASSERT_EQ(ts.prompts.shown.size(), 1u);
            EXPECT_EQ(ts.prompts.shown[0].kind, "ask");
            // The 22 characters are the 20 of "ERROR: Bad password." plus the two spaces that
            // begin the appended question.
            EXPECT_EQ(ts.prompts.shown[0].text.substr(0, 22), "ERROR: Bad password.  ");
            break;
        case Outcome::NoConnection:
            ASSERT_EQ(ts.prompts.shown.size(), 1u);
            EXPECT_EQ(ts.prompts.shown[0].text, kNoConnection);
            break;
        }
    }
}

// The service's text in the question box is bounded and printable; the
// user's name and the question after it are always there in full.
TEST_F(OnlineLookupTest, TheServicesTextIsShownBoundedAndWithoutControlCharacters)
{
    // This question always follows the service's text in the box and names the current user name.
    const std::string question = "  Your current user name is 'K1ABC'.  Do you want to re-enter your user name "
                                 "and/or password?";
    // Every byte from 0x00 to 0x1F plus 0x7F. The expected output keeps only LF and CR, in the
    // order they appear (0x0A before 0x0D), and bytes from 0x80 up pass through.
    std::string allControls;
    for (int b = 0; b < 0x20; ++b) allControls += static_cast<char>(b);
    allControls += '\x7F';
    const std::string ten = "ERROR: 123";
    struct Case {
        const char* name;
        std::string body;
        std::string shown;
    };
    // "ERROR:" is 6 characters, so 6 + 994 = 1000 is kept whole, while 6 + 995 = 1001 is cut to 6
    // + 991 = 997 plus "...", which makes 1000 again. The bound is applied after control bytes are
    // dropped, so 50 trailing 0x01 bytes cost nothing. In the last case the 0x07 bytes vanish and
    // the 491,520 LFs are cut like any text.
    const std::vector<Case> cases = {
        {"short, kept as it is", "ERROR: Bad password.\r\nTry again.", "ERROR: Bad password.\r\nTry again."},
        {"controls dropped, CR and LF kept", "ERROR: a" + allControls + "b\xB5\x80\xFF", "ERROR: a\n\rb\xB5\x80\xFF"},
        {"exactly 1,000", "ERROR:" + std::string(994, 'x'), "ERROR:" + std::string(994, 'x')},
        {"1,001", "ERROR:" + std::string(995, 'x'), "ERROR:" + std::string(991, 'x') + "..."},
        {"1,000 after the controls are dropped", "ERROR:" + std::string(994, 'x') + std::string(50, '\x01'),
         "ERROR:" + std::string(994, 'x')},
        {"960 KB", "ERROR:" + std::string(960 * 1024, 'y'), "ERROR:" + std::string(991, 'y') + "..."},
        {"960 KB of lines", "ERROR:" + std::string(480 * 1024, '\n') + std::string(480 * 1024, '\x07'),
         "ERROR:" + std::string(991, '\n') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession ts;
        ScriptedHttp http;
        wexonda::Session& s = *ts.session;
        s.http = &http;
        s.site.OnlineLookupAddress = "lookup.example.net";
        s.account = {"K1ABC", kPassword, "", ""};
        // Status 500 with an "ERROR:" body always takes the question path, so every case shows the
        // ask box.
        http.replies.push_back(reply(500, c.body));
        ts.prompts.answers.push_back(Answer::No);

        EXPECT_TRUE(wexonda::OnlineLookup(s, "W1AW"));

        ASSERT_EQ(ts.prompts.shown.size(), 1u);
        EXPECT_EQ(ts.prompts.shown[0].kind, "ask");
        // The box text is the bounded service text plus the full question, so the question is
        // never shortened.
        EXPECT_EQ(ts.prompts.shown[0].text, c.shown + question);
        EXPECT_LE(c.shown.size(), 1000u);
        // ServerTextForBox on its own yields the same text that begins the box.
        EXPECT_EQ(platform::ServerTextForBox(c.body), c.shown);
    }
}

// After Yes the user name prompt and then the masked password prompt are shown. The answers
// replace the session's account and go into a second request, whose record is parsed as usual.
TEST_F(OnlineLookupTest, AnErrorAnsweredYesAsksForTheAccountAndTriesAgain)
{
    http.replies.push_back(reply(500, "ERROR: Bad password."));
    http.replies.push_back(reply(200, kRecord));
    ts.prompts.answers.push_back(Answer::Yes);
    ts.prompts.inputs.push_back("W2XYZ");
    ts.prompts.inputs.push_back("new&pass");

    EXPECT_TRUE(wexonda::OnlineLookup(session(), "W1AW"));

    ASSERT_EQ(shown().size(), 3u);
    EXPECT_EQ(shown()[0].kind, "ask");
    EXPECT_EQ(shown()[0].text, "ERROR: Bad password.  Your current user name is 'K1ABC'.  Do you want to re-enter "
                               "your user name and/or password?");
    EXPECT_EQ(shown()[0].title, "Wexonda Online Lookup Error");
    EXPECT_EQ(shown()[0].icon, Icon::Exclamation);
    EXPECT_EQ(shown()[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(shown()[1].text, kUserPrompt);
    EXPECT_EQ(shown()[2].text, kPasswordPrompt);
    EXPECT_TRUE(shown()[2].masked);

    ASSERT_EQ(http.urls.size(), 2u);
    // The new password's '&' is sent as %26.
    EXPECT_NE(http.urls[1].find("?username=W2XYZ&password=new%26pass&"), std::string::npos);
    EXPECT_EQ(session().account.AccountUserName, "W2XYZ");
    EXPECT_EQ(session().account.AccountPassword, "new&pass");
    EXPECT_EQ(session().lookup.fields[wexonda::FieldCallsign], "W1AW");
    EXPECT_EQ(session().lookup.RecordText.substr(0, kRecord.size()), kRecord);
    // The pointer is normal while the user types.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"busy on", "status Performing online lookup of W1AW", "busy off",
                                                    "busy on", "status Performing online lookup of W1AW",
                                                    "busy off"}));
}

// No and Cancel (closing the box) end the same way: one request, no record, an unchanged account,
// and still a return of true.
TEST_F(OnlineLookupTest, AnErrorAnsweredNoOrClosedEndsWithoutARecord)
{
    for (Answer answer : {Answer::No, Answer::Cancel}) {
        SCOPED_TRACE(static_cast<int>(answer));
        TestSession ts;
        ScriptedHttp http;
        wexonda::Session& s = *ts.session;
        s.http = &http;
        s.site.OnlineLookupAddress = "lookup.example.net";
        s.account = {"K1ABC", kPassword, "", ""};
        http.replies.push_back(reply(200, "ERROR: Account expired."));
        ts.prompts.answers.push_back(answer);

        EXPECT_TRUE(wexonda::OnlineLookup(s, "W1AW"));

        ASSERT_EQ(ts.prompts.shown.size(), 1u);
        EXPECT_EQ(ts.prompts.shown[0].kind, "ask");
        EXPECT_EQ(http.urls.size(), 1u);
        EXPECT_EQ(s.lookup.RecordText, "");
        EXPECT_EQ(s.lookup.fields[wexonda::FieldCallsign], "");
        EXPECT_EQ(s.account.AccountUserName, "K1ABC");
    }
}

TEST_F(OnlineLookupTest, AnErrorAnsweredYesThenCancelledEndsTheLookup)
{
    http.replies.push_back(reply(500, "ERROR: Bad password."));
    // With no inputs queued, each input prompt in the fake ends without an answer.
    ts.prompts.answers.push_back(Answer::Yes);  // then every prompt is cancelled

    // False because the account ended empty. The only request is the first one.
    EXPECT_FALSE(wexonda::OnlineLookup(session(), "W1AW"));

    // The empty account is asked for once more on the way round.
    ASSERT_EQ(shown().size(), 6u);
    EXPECT_EQ(shown()[1].text, kUserPrompt);
    EXPECT_EQ(shown()[3].text, kUserPrompt);
    EXPECT_EQ(shown()[5].text, kNoAccount);
    EXPECT_EQ(http.urls.size(), 1u);
    EXPECT_EQ(view.calls.back(), "busy off");
}

// No request is made and no view call happens, so the previous record and fields stay. The user
// name prompt is shown unmasked and the password prompt masked, both titled "Wexonda", and then
// the information message.
TEST_F(OnlineLookupTest, WithoutAnAccountTheLookupEndsAndNothingElseChanges)
{
    session().account = {"", "", "", ""};
    session().lookup.RecordText = "previous";
    session().lookup.fields[wexonda::FieldCallsign] = "K9OLD";

    EXPECT_FALSE(wexonda::OnlineLookup(session(), "W1AW"));

    ASSERT_EQ(shown().size(), 3u);
    EXPECT_EQ(shown()[0].kind, "input");
    EXPECT_EQ(shown()[0].text, kUserPrompt);
    EXPECT_EQ(shown()[0].title, "Wexonda");
    EXPECT_FALSE(shown()[0].masked);
    EXPECT_EQ(shown()[1].kind, "input");
    EXPECT_EQ(shown()[1].text, kPasswordPrompt);
    EXPECT_EQ(shown()[1].title, "Wexonda");
    EXPECT_TRUE(shown()[1].masked);
    EXPECT_EQ(shown()[2].kind, "message");
    EXPECT_EQ(shown()[2].text, kNoAccount);
    EXPECT_EQ(shown()[2].title, "Wexonda Online Lookup");
    EXPECT_EQ(shown()[2].icon, Icon::Information);

    EXPECT_TRUE(http.urls.empty());
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(session().lookup.RecordText, "previous");
    EXPECT_EQ(session().lookup.fields[wexonda::FieldCallsign], "K9OLD");
    EXPECT_EQ(session().account.AccountUserName, "");
    EXPECT_EQ(session().account.AccountPassword, "");
}

// A missing password alone is enough to ask for both values. The user name answer is stored even
// though the password prompt gets no answer, and the lookup still fails without a request.
TEST_F(OnlineLookupTest, AMissingPasswordAsksForBothAndAHalfAnswerIsNotEnough)
{
    session().account = {"K1ABC", "", "", ""};
    ts.prompts.inputs.push_back("W3DEF");
    ts.prompts.inputs.push_back(std::nullopt);

    EXPECT_FALSE(wexonda::OnlineLookup(session(), "W1AW"));

    ASSERT_EQ(shown().size(), 3u);
    EXPECT_EQ(shown()[2].text, kNoAccount);
    EXPECT_EQ(session().account.AccountUserName, "W3DEF");
    EXPECT_EQ(session().account.AccountPassword, "");
    EXPECT_TRUE(http.urls.empty());
}

// Without a service set up nothing is asked, not even the account of a
// first lookup: the one message says why.
TEST_F(OnlineLookupTest, AnUnusableOrMissingServiceSendsNothingAndSaysWhy)
{
    // An empty or blank address gives the "not set up" message before any account prompt and logs
    // nothing. A refused address logs one line and shows kNoConnection, as does a missing client,
    // which logs nothing. The return value is true in every case.
    struct Case {
        const char* name;
        std::string address;
        bool withAccount;
        bool withClient;
        bool logged;
        std::string shown;
    };
    const std::string notSetUp = "Online lookups are not set up: ONLINELOOKUPADDRESS= in wexonda-site.cfg is empty.";
    const std::vector<Case> cases = {
        {"no address set", "", true, true, false, notSetUp},
        {"no address set, no account yet", "", false, true, false, notSetUp},
        {"blanks only, no account yet", " \t ", false, true, false, notSetUp},
        {"plain http across the network", "http://lookup.example.net", true, true, true, kNoConnection},
        {"not an address", "ftp://lookup.example.net/x", true, true, true, kNoConnection},
        {"no HTTP client", "lookup.example.net", true, false, false, kNoConnection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession ts;
        ScriptedHttp http;
        wexonda::Session& s = *ts.session;
        // With nullptr the lookup has no client to send through.
        s.http = c.withClient ? &http : nullptr;
        s.site.OnlineLookupAddress = c.address;
        if (c.withAccount) s.account = {"K1ABC", kPassword, "", ""};
        // Were the account asked for, these would be its answers.
        ts.prompts.inputs = {"K1ABC", std::string(kPassword)};
        // The record is queued so that any request that got through would be counted in urls and
        // parsed.
        http.replies.push_back(reply(200, kRecord));

        EXPECT_TRUE(wexonda::OnlineLookup(s, "W1AW"));

        EXPECT_TRUE(http.urls.empty());
        ASSERT_EQ(ts.prompts.shown.size(), 1u);
        EXPECT_EQ(ts.prompts.shown[0].kind, "message");
        EXPECT_EQ(ts.prompts.shown[0].text, c.shown);
        EXPECT_EQ(ts.prompts.shown[0].title, "Wexonda Online Lookup Error");
        EXPECT_EQ(s.lookup.fields[wexonda::FieldCallsign], "");
        EXPECT_EQ(s.account.AccountUserName, c.withAccount ? "K1ABC" : "");
        std::vector<std::string> lines = ts.log.Lines();
        if (c.logged) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("refused"), std::string::npos);
            // The refusal line names neither the configured address nor, by the later test, any
            // password.
            EXPECT_EQ(lines[0].find(c.address), std::string::npos);
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

// All these bodies come with status 200. The 5 << 20 = 5,242,880-byte body is above the 1 MiB cap,
// but ScriptedHttp ignores the cap, so the lookup gets a body larger than it asked for. Each body
// must still lead to a return of true and at most one request.
TEST_F(OnlineLookupTest, RepliesOfAnyBytesAreHandledSafely)
{
    std::string allBytes;
    for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
    const std::vector<std::string> bodies = {
        allBytes,
        std::string(5 << 20, '\xFF'),
        std::string(100000, '\xB5'),
        "\xB6" "E\xB8John",  // no callsign
        "\xB5",
        std::string("\0\0\0", 3),
        "ERROR:",
        "NOT FOUND:",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body.size());
        TestSession ts;
        ScriptedHttp http;
        wexonda::Session& s = *ts.session;
        s.http = &http;
        s.site.OnlineLookupAddress = "lookup.example.net";
        s.account = {"K1ABC", kPassword, "", ""};
        http.replies.push_back(reply(200, body));
        ts.prompts.answers.push_back(Answer::No);

        EXPECT_TRUE(wexonda::OnlineLookup(s, "W1AW"));
        EXPECT_LE(http.urls.size(), 1u);
    }
}

// The first lookup logs a refusal. The second asks for the account and succeeds with a new
// password. Neither password, raw or encoded, may appear in the log or in any box, and neither may
// the "password=" key, which rules out a logged or shown request URL.
TEST_F(OnlineLookupTest, ThePasswordIsNeverLoggedNorShown)
{
    // A refused address, an error answered Yes with a new password, a record.
    session().site.OnlineLookupAddress = "http://lookup.example.net";
    EXPECT_TRUE(wexonda::OnlineLookup(session(), "W1AW"));

    session().site.OnlineLookupAddress = "lookup.example.net";
    http.replies.push_back(reply(500, "ERROR: Bad password."));
    http.replies.push_back(reply(200, kRecord));
    ts.prompts.answers.push_back(Answer::Yes);
    ts.prompts.inputs.push_back("K1ABC");
    ts.prompts.inputs.push_back("Second&Secret");
    EXPECT_TRUE(wexonda::OnlineLookup(session(), "W1AW"));

    for (const std::string& secret : {std::string(kPassword), std::string("Pw%26Secret"), std::string("Second"),
                                      std::string("password=")}) {
        SCOPED_TRACE(secret);
        EXPECT_EQ(ts.log.content.find(secret), std::string::npos);
        for (const auto& s : shown()) EXPECT_EQ(s.text.find(secret), std::string::npos);
    }
}

// QtHttpGetter sends a real request to the local FakeHttpServer. The request line must carry the
// path and query exactly as OnlineRequestPath encodes them, with HTTP/1.1.
TEST_F(OnlineLookupTest, TheRequestGoesOutAsEncodedBytesOverHttp)
{
    FakeHttpServer server;
    server.replies.push_back("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kRecord.size()) +
                             "\r\nConnection: close\r\n\r\n" + kRecord);
    platform::QtHttpGetter getter(5000);
    session().http = &getter;
    // Base() gives an address that OnlineServiceBase accepts, since the request reaches the
    // server.
    session().site.OnlineLookupAddress = server.Base();
    session().account.AccountPassword = "a&b c";

    EXPECT_TRUE(wexonda::OnlineLookup(session(), "W1AW"));

    ASSERT_EQ(server.requests.size(), 1u);
    const std::string& request = server.requests[0];
    EXPECT_EQ(request.substr(0, request.find("\r\n")),
              "GET /call?username=K1ABC&password=a%26b%20c&rawlookup=1&callsign=W1AW&program=WexondaCallsignLookup "
              "HTTP/1.1");
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(session().lookup.fields[wexonda::FieldCallsign], "W1AW");
    EXPECT_EQ(session().lookup.fields[wexonda::FieldLastName], "Doe\r\n");
    // The log holds neither the raw nor the encoded password after a real request.
    EXPECT_EQ(ts.log.content.find("a&b c"), std::string::npos);
    EXPECT_EQ(ts.log.content.find("a%26b"), std::string::npos);
}

TEST_F(OnlineLookupTest, AnErrorStatusWithTheServicesTextTakesTheErrorPath)
{
    FakeHttpServer server;
    // Content-Length 8 matches the 8 bytes of "ERROR: x", so the whole body reaches the lookup
    // with status 500.
    server.replies.push_back("HTTP/1.1 500 Oops\r\nContent-Length: 8\r\nConnection: close\r\n\r\nERROR: x");
    platform::QtHttpGetter getter(5000);
    session().http = &getter;
    session().site.OnlineLookupAddress = server.Base();
    ts.prompts.answers.push_back(Answer::No);

    EXPECT_TRUE(wexonda::OnlineLookup(session(), "W1AW"));

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].kind, "ask");
    // The box begins with the 8-byte service text followed by the two spaces of the question.
    EXPECT_EQ(shown()[0].text.substr(0, 10), "ERROR: x  ");
}

// Peak resident memory of this process so far, in bytes.
std::uint64_t PeakResidentBytes()
{
    // On Linux ru_maxrss is reported in kilobytes, hence the multiplication by 1024. It is a peak,
    // so it never falls, and a later value minus an earlier one is how far the peak rose in
    // between.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

// A reply that never ends (chunks, no length) fails the lookup once it passes
// the cap, and memory grows by little more than the cap while it comes in.
TEST_F(OnlineLookupTest, AnEndlessChunkedReplyFailsWithoutFillingMemory)
{
    // The Qt application object is set up before the Qt getter is made.
    testing_support::CoreApplication();
    // The server streams 200 << 20 = 209,715,200 bytes in chunks with no length, far past the 1
    // MiB cap.
    testing_support::ChunkedHttpServer server(std::uint64_t{200} << 20);
    platform::QtHttpGetter getter(60000);
    session().http = &getter;
    session().site.OnlineLookupAddress = server.Base();

    const std::uint64_t before = PeakResidentBytes();
    EXPECT_TRUE(wexonda::OnlineLookup(session(), "W1AW"));
    const std::uint64_t growth = PeakResidentBytes() - before;

    // Growth must stay under 64 << 20 bytes (64 MiB). Buffering the whole 200 MiB stream would
    // pass that many times over, while a body cut off near the cap stays well inside it.
    EXPECT_LT(growth, std::uint64_t{64} << 20) << "peak grew by " << (growth >> 20) << " MiB";
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, kNoConnection);
    EXPECT_EQ(session().lookup.RecordText, "");
    EXPECT_EQ(session().lookup.fields[wexonda::FieldCallsign], "");
}

// The key is matched in any case, with blanks around both key and value trimmed. The value is
// everything after the first '=', so "a=b" is kept whole. Lines end in CR LF, LF or the end of the
// file. Unknown keys, lines without '=', empty keys, empty lines and a leading UTF-8 byte order
// mark are skipped.
TEST(ReadSiteSettings, ReadsTheAddressLineAndSkipsTheRest)
{
    struct Case {
        const char* name;
        std::string content;
        std::string address;
    };
    const std::string key = "ONLINELOOKUPADDRESS=lookup.example.net\r\n";
    // The key line is 40 bytes, so this is 40 + 1 + 65,493 + 2 = 65,536 bytes, exactly 64 KiB
    // (checked below). tooBig adds 64 KiB of padding, and the address is then read as empty even
    // though its line comes first.
    std::string justFits = key + "#" + std::string(64 * 1024 - key.size() - 3, 'x') + "\r\n";
    std::string tooBig = key + "#" + std::string(64 * 1024, 'x') + "\r\n";
    const std::vector<Case> cases = {
        {"CR LF", "ONLINELOOKUPADDRESS=lookup.example.net\r\n", "lookup.example.net"},
        {"LF, any case, blanks", "  onlineLookupAddress \t=  http://127.0.0.1:8080 \n", "http://127.0.0.1:8080"},
        {"no final line end", "ONLINELOOKUPADDRESS=lookup.example.net", "lookup.example.net"},
        {"among others", "UNKNOWN=1\r\nbroken line\r\n=x\r\n\r\nONLINELOOKUPADDRESS=a=b\r\nZ=\r\n", "a=b"},
        {"empty value", "ONLINELOOKUPADDRESS=\r\n", ""},
        {"byte order mark", "\xEF\xBB\xBFONLINELOOKUPADDRESS=lookup.example.net\r\n", "lookup.example.net"},
        {"binary junk", std::string("\0\xFF=\r\r\n=\n\xB5\n", 10) + key, "lookup.example.net"},
        {"just fits", justFits, "lookup.example.net"},
        {"too big", tooBig, ""},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        testing_support::WriteFile(dir.Path() / "wexonda-site.cfg", c.content);
        EXPECT_EQ(wexonda::ReadSiteSettings(dir.Path() / "wexonda-site.cfg").OnlineLookupAddress, c.address);
    }
    ASSERT_EQ(justFits.size(), 64u * 1024u);

    testing_support::TempDir dir;
    // A missing file and a path that names a directory both give an empty address rather than
    // failing.
    EXPECT_EQ(wexonda::ReadSiteSettings(dir.Path() / "wexonda-site.cfg").OnlineLookupAddress, "");
    EXPECT_EQ(wexonda::ReadSiteSettings(dir.Path()).OnlineLookupAddress, "");
}

}  // namespace
