// Monthly update pairs and the user-edited records file over real files:
// which source wins, the delete question, and the rewrite of "wexonda.usr".
#include "wexonda/lookup/overlays.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_identity.h"
#include "tests/support/file_age.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/lookup_fixture.h"
#include "wexonda/lookup/lookup.h"
#include "wexonda/state/session.h"

namespace {

using testing_support::ReadFile;
using testing_support::Record;
using testing_support::WriteFile;

constexpr std::string_view kQuestion =
    "There is a user-edited record for this callsign, but a newer record exists on the Wexonda CD-ROM.  "
    "Do you wish to delete the user-edited record and view the new one?";

// Joins the lines with a CR LF after each one, the last included, so {"a", ""} gives "a\r\n\r\n"
// and an empty vector gives an empty string; expected file contents are built the same way.
std::string CrLfLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Adds two helpers over the lookup fixture: the session's lookup state, and the path of
// wexonda.usr in the fixture's work folder.
class OverlayTest : public testing_support::LookupFixture {
protected:
    const wexonda::LookupState& State() { return S().lookup; }
    std::filesystem::path UserFile() const { return ts.Work() / "wexonda.usr"; }

    // Matches whole log lines only, so a line that merely contains the text does not count.
    bool Logged(std::string_view line) const
    {
        for (const std::string& logged : ts.log.Lines()) {
            if (logged == line) return true;
        }
        return false;
    }
};

// For each case the main database, the listed update pairs and the user file are rebuilt from
// nothing, and then W1AW is looked up. The flags are checked exactly and do not exclude each
// other: with a same-date user line over a main record, FromMainDatabase stays true next to
// FromUserEdited. Where an update had replaced the main record and a user line then won, both of
// the other flags end false.
TEST_F(OverlayTest, RecordDatesDecideBetweenTheSources)
{
    struct Case {
        std::string name;
        std::vector<std::string> main;
        // Each pair is an update name and that update's lines.
        std::vector<std::pair<std::string, std::vector<std::string>>> updates;  // listed as entries 1, 2, ...
        std::vector<std::string> user;
        std::string firstName;
        // The expected first name and the three source flags after the lookup.
        bool fromMain, fromUpdates, fromUser;
    };
    // A record for another callsign, so that a file holds records but none for W1AW.
    const std::string other = "AA1AA|197=20070101|184=OTHER";
    const std::vector<Case> cases = {
        {"equal date: the update wins",
         {"W1AW|197=20070101|184=MAIN|188=MAIN STREET"},
         {{"200701", {"W1AW|197=20070101|184=UPDATE"}}},
         {},
         "UPDATE", false, true, false},
        {"an older update: the main record stays",
         {"W1AW|197=20070201|184=MAIN"},
         {{"200701", {"W1AW|197=20070101|184=UPDATE"}}},
         {},
         "MAIN", true, false, false},
        {"an update without a date loses against a dated record",
         {"W1AW|197=20070201|184=MAIN"},
         {{"200701", {"W1AW|184=UPDATE"}}},
         {},
         "MAIN", true, false, false},
        {"no dates: the last listed update holding it wins",
         {other},
         {{"200701", {"W1AW|184=FIRST"}}, {"200702", {"W1AW|184=SECOND"}}, {"200703", {other}}},
         {},
         "SECOND", false, true, false},
        {"only in an update file",
         {other},
         {{"200701", {"W1AW|197=20070101|184=UPDATE"}}},
         {},
         "UPDATE", false, true, false},
        {"a user line without a date beats any dated record",
         {"W1AW|197=20991231|184=MAIN"},
         {{"200701", {"W1AW|197=20991231|184=UPDATE"}}},
         {"W1AW|184=USER"},
         "USER", false, false, true},
        {"a user line of the same date wins",
         {"W1AW|197=20070101|184=MAIN"},
         {},
         {"W1AW|197=20070101|184=USER"},
         "USER", true, false, true},
        {"only in the user-edited file",
         {other},
         {},
         {"W1AW|197=20070101|184=USER"},
         "USER", false, false, true},
    };
    // Each case clears the log, drive C's ham0 folder and everything in the work folder, so that
    // no user file or update pair from an earlier case can win.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts.log.content.clear();
        std::filesystem::remove_all(ts.Drive('C') / "ham0");
        for (const auto& entry : std::filesystem::directory_iterator(ts.Work())) {
            std::filesystem::remove_all(entry.path());
        }
        // The list is emptied and then filled from entry 1, as the Case comment states, so an
        // earlier case's entries cannot linger.
        S().updates.UpdateFiles = {};
        WriteMain(c.main);
        for (std::size_t i = 0; i < c.updates.size(); ++i) {
            WriteUpdate(c.updates[i].first, c.updates[i].second);
            S().updates.UpdateFiles[i + 1] = c.updates[i].first;
        }
        // A case without user lines leaves no wexonda.usr at all, which is a different state from
        // an empty file.
        if (!c.user.empty()) AppendUser(c.user);

        wexonda::LookupCall(S(), "W1AW");
        EXPECT_EQ(State().fields[wexonda::FieldCallsign], "W1AW");
        EXPECT_EQ(State().fields[wexonda::FieldFirstName], c.firstName);
        EXPECT_EQ(State().FromMainDatabase, c.fromMain);
        EXPECT_EQ(State().FromUpdates, c.fromUpdates);
        EXPECT_EQ(State().FromUserEdited, c.fromUser);
        // An update replaces the whole record, empty fields included.
        if (c.fromUpdates) {
            EXPECT_EQ(State().fields[wexonda::FieldAddress], "");
        }
        // None of these user lines is older than the database record, so the delete question is
        // never asked here.
        EXPECT_TRUE(ts.prompts.shown.empty());
    }
}

// Entry 1 names an update pair whose files were never written; the lookup must log it and still
// search entry 2.
TEST_F(OverlayTest, UnopenableUpdatePairIsSkippedWithALogLine)
{
    WriteMain({"W1AW|197=20070101|184=MAIN"});
    WriteUpdate("200702", {"W1AW|197=20070201|184=FEBRUARY"});
    S().updates.UpdateFiles[1] = "200701";  // listed, but its files are gone
    S().updates.UpdateFiles[2] = "200702";

    wexonda::LookupCall(S(), "W1AW");
    std::vector<std::string> skipped;
    for (const std::string& line : ts.log.Lines()) {
        // Keeps the lines that name 200701 but do not begin with "LookupSuppCall ". The rfind at
        // position 0 tests for a prefix, so the lookup's own trace lines about the pair are left
        // out and only the skip message remains.
        if (line.find("200701") != std::string::npos && line.rfind("LookupSuppCall ", 0) != 0) skipped.push_back(line);
    }
    EXPECT_EQ(skipped, (std::vector<std::string>{"!Could not open update file 200701"}));
    // February's record is dated after the main one, so it wins even though entry 1 could not be
    // read.
    EXPECT_EQ(State().fields[wexonda::FieldFirstName], "FEBRUARY");
    EXPECT_TRUE(State().FromUpdates);
    EXPECT_TRUE(Logged("W1AW found"));
}

// The user-edited file of the question tests: W1AW lines (the last one
// older than the database record) among lines that must survive untouched.
struct UserFileFixture {
    // The lines written to wexonda.usr, in order.
    std::vector<std::string> lines;
    // The expected file text once every W1AW line has been removed, in CR LF form and in the
    // original order.
    std::string survivors;
};

// Three lines count as W1AW lines: w1aw1, tagless and w1aw2. They are exactly the ones missing
// from survivors. w1aw2 comes last and is dated 20060101, before the 20070201 main record used by
// the question tests.
UserFileFixture MixedUserFile()
{
    UserFileFixture f;
    const std::string w1aw1 = Record("W1AW|197=20070101|184=OLD1");
    const std::string other = Record("K1ABC|184=OTHER");
    // A W1AW line with no fields; it is removed along with the others even though it carries no
    // data.
    const std::string tagless = "\xb5W1AW";
    // Control bytes, high bytes and a CR in the middle of a line. The line must come back byte for
    // byte, so a rewrite may neither split on a lone CR nor change any byte.
    const std::string stray = "stray \x01\x7f\xff bytes\rmid-line CR";
    const std::string empty;
    // A lower-case callsign, which the exact comparison keeps apart from W1AW.
    const std::string lower = "\xb5w1aw\xb8LOWER";
    // A longer callsign that starts with W1AW. It must survive a W1AW delete.
    const std::string portable = "\xb5W1AW/P\xb8PORTABLE";
    const std::string w1aw2 = Record("W1AW|197=20060101|184=OLD2");
    f.lines = {w1aw1, other, tagless, stray, empty, lower, portable, w1aw2};
    f.survivors = CrLfLines({other, stray, empty, lower, portable});
    return f;
}

// The user file's last W1AW line is older than the main record, so the lookup asks the question.
// Yes removes all three W1AW lines, keeps the other five lines as they were, and shows the main
// record.
TEST_F(OverlayTest, OlderUserLineAsksAndYesRemovesEveryLineOfTheCallsign)
{
    WriteMain({"W1AW|197=20070201|184=MAIN"});
    UserFileFixture f = MixedUserFile();
    WriteFile(UserFile(), CrLfLines(f.lines));
    // One queued answer, used by the single question.
    ts.prompts.answers = {platform::Answer::Yes};

    wexonda::LookupCall(S(), "W1AW");

    ASSERT_EQ(ts.prompts.shown.size(), 1u);
    EXPECT_EQ(ts.prompts.shown[0].kind, "ask");
    EXPECT_EQ(ts.prompts.shown[0].text, kQuestion);
    EXPECT_EQ(ts.prompts.shown[0].title, "Wexonda");
    EXPECT_EQ(ts.prompts.shown[0].buttons, platform::Buttons::YesNo);

    EXPECT_EQ(ReadFile(UserFile()), f.survivors);
    // wexonda.out is the file the rewrite writes through, as the failure message in a later test
    // names it; after a successful rewrite it must be gone.
    EXPECT_FALSE(std::filesystem::exists(ts.Work() / "wexonda.out"));
    EXPECT_EQ(State().fields[wexonda::FieldFirstName], "MAIN");
    EXPECT_TRUE(State().FromMainDatabase);
    EXPECT_FALSE(State().FromUserEdited);

    // Asked again: nothing of W1AW is left to ask about.
    wexonda::LookupCall(S(), "W1AW");
    EXPECT_EQ(ts.prompts.shown.size(), 1u);
    EXPECT_EQ(ReadFile(UserFile()), f.survivors);
}

// With No, the lookup shows the last W1AW line (OLD2, dated 20060101), not OLD1, even though OLD1
// has the later date. The file stays byte for byte as it was.
TEST_F(OverlayTest, OlderUserLineAnsweredNoIsShownAndKept)
{
    WriteMain({"W1AW|197=20070201|184=MAIN"});
    UserFileFixture f = MixedUserFile();
    const std::string before = CrLfLines(f.lines);
    WriteFile(UserFile(), before);
    ts.prompts.answers = {platform::Answer::No};

    wexonda::LookupCall(S(), "W1AW");

    ASSERT_EQ(ts.prompts.shown.size(), 1u);
    EXPECT_EQ(ts.prompts.shown[0].text, kQuestion);
    EXPECT_EQ(State().fields[wexonda::FieldFirstName], "OLD2");
    EXPECT_EQ(State().fields[wexonda::FieldProcessDate], "20060101");
    EXPECT_TRUE(State().FromUserEdited);
    EXPECT_FALSE(State().FromUpdates);
    EXPECT_EQ(ReadFile(UserFile()), before);
}

// SearchUserEdited is called on its own, with no database, so only the user file's lines decide.
// An empty call matches nothing, not even a line whose callsign is empty. A line with no fields
// still sets the callsign.
TEST_F(OverlayTest, LastMatchingLineCountsAndCallsignsCompareExactly)
{
    struct Case {
        std::string name;
        std::string file;
        std::string call;
        std::string callsign;   // the applied line's, "" when none applies
        std::string firstName;
    };
    const std::string one = Record("W1AW|197=20070301|184=ONE");
    const std::string two = Record("W1AW|197=20070201|184=TWO");
    const std::string three = Record("W1AW|197=20070101|184=THREE");
    const std::string lower = "\xb5w1aw\xb8LOWER";
    const std::vector<Case> cases = {
        {"three lines: the last applies, not the newest", CrLfLines({one, two, three}), "W1AW", "W1AW", "THREE"},
        {"a lower-case line never matches", CrLfLines({one, lower}), "W1AW", "W1AW", "ONE"},
        {"a lower-case line never matches a lower-case call", CrLfLines({lower}), "w1aw", "", ""},
        {"the call is compared in upper case", CrLfLines({one}), "w1aw", "W1AW", "ONE"},
        {"a longer callsign does not match", CrLfLines({Record("W1AW/P|184=PORTABLE")}), "W1AW", "", ""},
        {"a shorter callsign does not match", CrLfLines({Record("W1A|184=SHORT")}), "W1AW", "", ""},
        {"LF line ends and no final line end", one + "\n" + two + "\n" + three, "W1AW", "W1AW", "THREE"},
        {"empty lines and garbage around it", "\r\n\r\ngarbage\xff\r\n" + one + "\r\n\r\n\xb5\r\n", "W1AW", "W1AW",
         "ONE"},
        {"a line without tags", "\xb5W1AW\r\n", "W1AW", "W1AW", ""},
        {"a tag right after the start holds no callsign", "\xb5\xb8NOBODY\r\n", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state carries over between cases, so the fields and the flag are reset before each
        // search.
        S().lookup.fields.Clear();
        S().lookup.FromUserEdited = false;
        WriteFile(UserFile(), c.file);

        wexonda::SearchUserEdited(S(), c.call);
        EXPECT_EQ(State().fields[wexonda::FieldCallsign], c.callsign);
        EXPECT_EQ(State().fields[wexonda::FieldFirstName], c.firstName);
        // The flag is set exactly when some line was applied.
        EXPECT_EQ(State().FromUserEdited, !c.callsign.empty());
        EXPECT_TRUE(ts.prompts.shown.empty());
        // A search never writes the file, whatever it finds.
        EXPECT_EQ(ReadFile(UserFile()), c.file);
    }
}

// A missing file and then an empty one: neither search nor delete finds a record, creates the
// file, changes RecordText or leaves a wexonda.out behind.
TEST_F(OverlayTest, MissingOrEmptyUserFileHoldsNoRecord)
{
    // RecordText is seeded so the test can show that a search which finds nothing leaves it
    // unchanged.
    S().lookup.RecordText = "RAW";
    wexonda::SearchUserEdited(S(), "W1AW");
    wexonda::DeleteUserRecord(S(), "W1AW");
    // Deleting from a file that does not exist does not create it.
    EXPECT_FALSE(std::filesystem::exists(UserFile()));

    WriteFile(UserFile(), "");
    wexonda::SearchUserEdited(S(), "W1AW");
    wexonda::DeleteUserRecord(S(), "W1AW");
    EXPECT_EQ(State().fields[wexonda::FieldCallsign], "");
    EXPECT_EQ(State().RecordText, "RAW");
    EXPECT_EQ(ReadFile(UserFile()), "");
    EXPECT_FALSE(std::filesystem::exists(ts.Work() / "wexonda.out"));
}

TEST_F(OverlayTest, DeleteRemovesOnlyThatCallsignAndKeepsEveryOtherLine)
{
    UserFileFixture f = MixedUserFile();
    WriteFile(UserFile(), CrLfLines(f.lines));

    // An empty callsign names no line, not even the empty one.
    wexonda::DeleteUserRecord(S(), "");
    EXPECT_EQ(ReadFile(UserFile()), CrLfLines(f.lines));

    // Removes the three W1AW lines; the lower-case, portable, stray and empty lines stay in place.
    wexonda::DeleteUserRecord(S(), "W1AW");
    EXPECT_EQ(ReadFile(UserFile()), f.survivors);
    EXPECT_FALSE(std::filesystem::exists(ts.Work() / "wexonda.out"));

    // Nothing left to remove: the file stays as it is.
    wexonda::DeleteUserRecord(S(), "W1AW");
    EXPECT_EQ(ReadFile(UserFile()), f.survivors);
    // The comparison is exact: a lower-case call removes the lower-case line.
    wexonda::DeleteUserRecord(S(), "w1aw");
    // Only the lower-case line is gone; W1AW/P survives every delete, because the callsign must
    // match whole.
    EXPECT_EQ(ReadFile(UserFile()),
              CrLfLines({Record("K1ABC|184=OTHER"), "stray \x01\x7f\xff bytes\rmid-line CR", "",
                         "\xb5W1AW/P\xb8PORTABLE"}));
}

// The rewrite cannot write its output file, so wexonda.usr keeps its bytes and a log line gives
// the reason.
TEST_F(OverlayTest, FailedRewriteLeavesTheUserFileAsItWas)
{
    UserFileFixture f = MixedUserFile();
    const std::string before = CrLfLines(f.lines);
    WriteFile(UserFile(), before);
    {
        // A full disk: the rewrite file cannot be written.
        testing_support::FileSizeLimit full(0);
        // The size limit is active only inside this block; it ends before the file is read back
        // below.
        wexonda::DeleteUserRecord(S(), "W1AW");
    }
    EXPECT_EQ(ReadFile(UserFile()), before);
    EXPECT_TRUE(ts.log.content.find("!Could not rewrite wexonda.usr: cannot write wexonda.out.") != std::string::npos);
}

// Yes to the question, and the lines cannot be removed: the user is told,
// the file keeps its lines and the newer record is shown.
TEST_F(OverlayTest, RemovalThatFailsAfterYesSaysSo)
{
    // told: a second prompt, a message, is expected after the question.
    struct Case {
        const char* name;
        platform::Answer answer;
        bool blockRewrite;
        bool told;
    };
    const Case cases[] = {
        {"the rewrite cannot be written", platform::Answer::Yes, true, true},
        {"removed", platform::Answer::Yes, false, false},
        {"answered No", platform::Answer::No, true, false},
    };
    const std::string message = "The edited record of W1AW could not be removed from wexonda.usr.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no wexonda.out, no prompts, no log and a fresh mixed user file.
        std::filesystem::remove_all(ts.Work() / "wexonda.out");
        ts.prompts.shown.clear();
        ts.log.content.clear();
        WriteMain({"W1AW|197=20070201|184=MAIN"});
        UserFileFixture f = MixedUserFile();
        const std::string before = CrLfLines(f.lines);
        WriteFile(UserFile(), before);
        // An optional, so the limit applies only in the blocked cases and holds through the lookup
        // until this iteration ends.
        std::optional<testing_support::FileSizeLimit> full;
        if (c.blockRewrite) full.emplace(0);
        ts.prompts.answers = {c.answer};

        wexonda::LookupCall(S(), "W1AW");

        // A failed removal after Yes adds the message; every other case shows the question alone.
        ASSERT_EQ(ts.prompts.shown.size(), c.told ? 2u : 1u);
        EXPECT_EQ(ts.prompts.shown[0].text, kQuestion);
        if (c.told) {
            EXPECT_EQ(ts.prompts.shown[1].kind, "message");
            EXPECT_EQ(ts.prompts.shown[1].text, message);
            EXPECT_EQ(ts.prompts.shown[1].title, "Wexonda");
            EXPECT_TRUE(ts.log.content.find("!Could not rewrite wexonda.usr: cannot write wexonda.out.") != std::string::npos);
        }
        // The lines are removed only when the answer is Yes and the rewrite can be written.
        const bool removed = c.answer == platform::Answer::Yes && !c.blockRewrite;
        EXPECT_EQ(ReadFile(UserFile()), removed ? f.survivors : before);
        // Yes shows the main record even when the removal failed; No shows the user's OLD2 line.
        EXPECT_EQ(State().fields[wexonda::FieldFirstName], c.answer == platform::Answer::Yes ? "MAIN" : "OLD2");
    }
}

// The file's lines are held between searches; any change to the file is
// seen by the next search.
TEST_F(OverlayTest, UserFileChangesAreSeenByTheNextSearch)
{
    // Each case writes ONE, searches once so the file has been read, runs the change, and searches
    // again.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::string firstName;  // W1AW's after the change, "" for no user record
    };
    const std::string one = Record("W1AW|197=20070301|184=ONE");
    // Equal length, so the changed file keeps its size.
    const std::string two = Record("W1AW|197=20070301|184=TWO");  // as long as one
    const Case cases[] = {
        {"a line appended", [&] { AppendUser({"W1AW|197=20070301|184=APPENDED"}); }, "APPENDED"},
        {"rewritten in place, same length", [&] {
             WriteFile(UserFile(), CrLfLines({two}));
             // Two writes within one tick of a file system's clock can share
             // a modification time; a later edit's time differs.
             std::filesystem::last_write_time(UserFile(), std::filesystem::last_write_time(UserFile()) +
                                                              std::chrono::seconds(1));
         }, "TWO"},
        {"replaced by a rename", [&] {
             // A file written elsewhere and renamed over wexonda.usr: same path, new file.
             WriteFile(ts.Work() / "new.usr", CrLfLines({two}));
             std::filesystem::rename(ts.Work() / "new.usr", UserFile());
         }, "TWO"},
        {"removed", [&] { std::filesystem::remove(UserFile()); }, ""},
        {"emptied", [&] { WriteFile(UserFile(), ""); }, ""},
        {"unchanged", [] {}, "ONE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from a file that holds only ONE.
        WriteFile(UserFile(), CrLfLines({one}));
        S().lookup.fields.Clear();
        wexonda::SearchUserEdited(S(), "W1AW");
        ASSERT_EQ(State().fields[wexonda::FieldFirstName], "ONE");

        c.change();
        S().lookup.fields.Clear();
        wexonda::SearchUserEdited(S(), "W1AW");
        EXPECT_EQ(State().fields[wexonda::FieldFirstName], c.firstName);
        // When no user record applies, the callsign stays empty as well.
        EXPECT_EQ(State().fields[wexonda::FieldCallsign], c.firstName.empty() ? "" : "W1AW");
    }
}

// A user file rewritten in place at the same size with its time put back
// (`cp -p`, `touch -r`, `rsync --inplace`) is another version, whether what
// was read of the one before was kept (settled) or not: the next lookup
// shows the new line.
TEST_F(OverlayTest, SameSizeRewriteWithTheTimePutBackIsSeenByTheNextLookup)
{
    // Both when the lines read before were kept and when they were not, a rewrite that keeps both
    // size and time must still be seen.
    for (const bool settled : {true, false}) {
        SCOPED_TRACE(settled);
        S().lookup.userEdited.Clear();
        // With the clock an hour ahead the freshly written file counts as settled and its lines
        // are kept (Count 1). With the real clock it was just written, so nothing is kept (Count
        // 0).
        S().lookup.userEdited.SetClock(settled ? testing_support::ClockAnHourAhead()
                                               : platform::WallClock(platform::WallClockNow));
        WriteMain({"W1AW|197=20070101|184=MAIN"});
        WriteFile(UserFile(), CrLfLines({Record("W1AW|197=20070301|184=ONE")}));
        wexonda::LookupCall(S(), "W1AW");
        ASSERT_EQ(State().fields[wexonda::FieldFirstName], "ONE");
        ASSERT_TRUE(State().FromUserEdited);
        EXPECT_EQ(State().userEdited.Count(), settled ? 1u : 0u);

        const std::filesystem::file_time_type modified = std::filesystem::last_write_time(UserFile());
        testing_support::RewriteInPlaceKeepingTime(UserFile(), CrLfLines({Record("W1AW|197=20070301|184=TWO")}));
        // Proves that the modification time really is unchanged, so the next lookup has to notice
        // the change some other way.
        ASSERT_EQ(std::filesystem::last_write_time(UserFile()), modified);

        wexonda::LookupCall(S(), "W1AW");
        EXPECT_EQ(State().fields[wexonda::FieldFirstName], "TWO");
        EXPECT_TRUE(State().FromUserEdited);
    }
}

// A user file dated a day ahead of the clock (or behind it) is read once
// its version has settled, a tick after its change, not at every lookup.
TEST_F(OverlayTest, UserFileDatedAheadOfTheClockIsKeptOnceSettled)
{
    // The modification time is set a day ahead or a day behind. Settling is measured from the
    // file's change time, so the taken clock is changed plus 1 second (not settled) or plus
    // kSettleTickSeconds + 1 (settled).
    WriteMain({"W1AW|197=20070101|184=MAIN"});
    for (const std::chrono::hours dated : {std::chrono::hours(24), std::chrono::hours(-24)}) {
        SCOPED_TRACE(dated.count());
        S().lookup.userEdited.Clear();
        WriteFile(UserFile(), CrLfLines({Record("W1AW|197=20070301|184=ONE")}));
        std::filesystem::last_write_time(UserFile(), std::filesystem::file_time_type::clock::now() + dated);
        const platform::WallTime changed = testing_support::ChangeTimeOf(UserFile());
        for (const bool settled : {false, true}) {
            const platform::WallTime taken = testing_support::Later(
                changed, std::chrono::seconds(settled ? platform::kSettleTickSeconds + 1 : 1));
            S().lookup.userEdited.SetClock([taken] { return taken; });
            // Two lookups per clock give the same record; only once settled is the file's version
            // kept (Count 1).
            for (int lookup = 0; lookup < 2; ++lookup) {
                wexonda::LookupCall(S(), "W1AW");
                EXPECT_EQ(State().fields[wexonda::FieldFirstName], "ONE");
            }
            EXPECT_EQ(State().userEdited.Count(), settled ? 1u : 0u);
        }
    }
}

// Another program writes to the file after a lookup read it (kept, as the
// file had settled); removing a callsign's lines then keeps what it wrote
// and brings back nothing it removed.
TEST_F(OverlayTest, DeleteKeepsWhatAnotherWriterWroteAfterTheLastLookup)
{
    // W1AW's line is older than the main record, so the lookup asks; No keeps the line and shows
    // OLD.
    const std::string w1aw = Record("W1AW|197=20060101|184=OLD");
    const std::string other = Record("K1ABC|184=A NAME MUCH LONGER THAN THE NEW LINES NEED");
    const std::string shorter = Record("K1ABC|184=SHORT");
    const std::string added = Record("N0NEW|184=ADDED");
    // As long as other, so that the file keeps its size.
    ASSERT_GT(other.size(), shorter.size() + added.size() + 2);
    const std::string padded = added + std::string(other.size() - shorter.size() - added.size() - 2, 'x');
    ASSERT_EQ(shorter.size() + padded.size() + 2, other.size());
    struct Case {
        const char* name;
        std::function<void()> write;
        std::string after;  // the file once W1AW's lines are removed
    };
    const Case cases[] = {
        {"a line appended", [&] { AppendUser({"N0NEW|184=ADDED"}); }, CrLfLines({other, added})},
        {"a line shortened and one added in its room, the time put back",
         [&] { testing_support::RewriteInPlaceKeepingTime(UserFile(), CrLfLines({w1aw, shorter, padded})); },
         CrLfLines({shorter, padded})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteMain({"W1AW|197=20070201|184=MAIN"});
        WriteFile(UserFile(), CrLfLines({w1aw, other}));
        // An hour ahead, so the file read by the lookup counts as settled and its lines are kept.
        S().lookup.userEdited.SetClock(testing_support::ClockAnHourAhead());
        ts.prompts.answers = {platform::Answer::No};
        wexonda::LookupCall(S(), "W1AW");
        ASSERT_EQ(State().fields[wexonda::FieldFirstName], "OLD");

        c.write();
        // The delete returns true. The result keeps the lines the other writer added and does not
        // bring back K1ABC's long line, which the writer had replaced.
        EXPECT_TRUE(wexonda::DeleteUserRecord(S(), "W1AW"));
        EXPECT_EQ(ReadFile(UserFile()), c.after);
    }
}

// The update's callsigns sort around W1AW, and W1AWA begins with it, but none equals it. The main
// record and its flags stay as they were.
TEST_F(OverlayTest, UpdateMissingTheCallsignLeavesRecordAndFlags)
{
    WriteMain({"W1AW|197=20070101|184=MAIN"});
    // Callsigns below, around and above W1AW, none of them W1AW.
    WriteUpdate("200701", {"A1A|197=20070101", "W1AV|197=20070101", "W1AWA|197=20070101", "ZZ9ZZ|197=20070101"});
    WriteUpdate("200702", {"ZZ9ZZ|197=20070201"});
    S().updates.UpdateFiles[1] = "200701";
    S().updates.UpdateFiles[2] = "200702";

    wexonda::LookupCall(S(), "W1AW");
    EXPECT_EQ(State().fields[wexonda::FieldFirstName], "MAIN");
    EXPECT_TRUE(State().FromMainDatabase);
    EXPECT_FALSE(State().FromUpdates);
}

}  // namespace

namespace {

// A monthly update pair stays open between lookups; any change to its files
// is seen by the next lookup, while the main pair is closed after each one.
TEST_F(OverlayTest, UpdatePairChangesAreSeenByTheNextLookup)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        std::string firstName;  // W1AW's after the change
    };
    const std::filesystem::path data = ts.Work() / "200701.DAT";
    const std::filesystem::path index = ts.Work() / "200701.IDX";
    // Moves a file's modification time one second later.
    auto later = [](const std::filesystem::path& file) {
        // Two writes within one tick of a file system's clock can share a
        // modification time; a later edit's time differs.
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
    };
    const Case cases[] = {
        {"unchanged", [] {}, "ONE"},
        {"rewritten in place, same length", [&] {
             // The new record is as long as the old one, so the data file keeps its size and the
             // index stays byte for byte the same. Only the data's contents and its time differ.
             const std::string oldData = ReadFile(data);
             const std::string oldIndex = ReadFile(index);
             WriteUpdate("200701", {"W1AW|197=20070301|184=TWO"});
             ASSERT_EQ(ReadFile(data).size(), oldData.size());
             ASSERT_EQ(ReadFile(index), oldIndex);
             later(data);
         }, "TWO"},
        {"replaced by a rename", [&] {
             // A pair written in a separate folder and renamed over both files: same names, new
             // files.
             const std::filesystem::path other = ts.Work() / "other";
             std::filesystem::create_directories(other);
             testing_support::WriteUpdatePair(other, "200701", {"W1AW|197=20070301|184=RENAMED"});
             std::filesystem::rename(other / "200701.DAT", data);
             std::filesystem::rename(other / "200701.IDX", index);
         }, "RENAMED"},
        {"removed", [&] {
             // With the pair's files gone, the main record is shown again.
             std::filesystem::remove(data);
             std::filesystem::remove(index);
         }, "MAIN"},
    };
    // Written once; each case rewrites only the update pair.
    WriteMain({"W1AW|197=20070101|184=MAIN"});
    S().updates.UpdateFiles[1] = "200701";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteUpdate("200701", {"W1AW|197=20070301|184=ONE"});
        wexonda::LookupCall(S(), "W1AW");
        ASSERT_EQ(State().fields[wexonda::FieldFirstName], "ONE");
        // The main pair is closed after every lookup; only the update pair is held.
        EXPECT_FALSE(State().dataSlot.IsOpen());
        EXPECT_FALSE(State().indexSlot.IsOpen());
        ASSERT_EQ(State().heldUpdatePairs.size(), 1u);
        EXPECT_TRUE(State().heldUpdatePairs[0]->data.IsOpen());
        EXPECT_TRUE(State().heldUpdatePairs[0]->index.IsOpen());

        c.change();
        wexonda::LookupCall(S(), "W1AW");
        EXPECT_EQ(State().fields[wexonda::FieldFirstName], c.firstName);
        // The main pair is closed again after the second lookup, whatever the change was.
        EXPECT_FALSE(State().dataSlot.IsOpen());
        EXPECT_FALSE(State().indexSlot.IsOpen());
    }
}

}  // namespace
