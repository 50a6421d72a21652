// The callsign box's core: the key table, the lookup on Enter with its
// history, hit stepping with captions and boundary messages, the display
// clicks, the "~" dump, the world-map picture and Paste.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/mainwindow/fake_main_window.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdb/database_writer.h"
#include "wexonda/lookup/record.h"
#include "wexonda/mainwindow/callsign_entry.h"
#include "wexonda/state/session.h"

namespace {

using namespace wexonda;
using testing_support::FakeHitList;
using testing_support::FakeMainWindow;
using testing_support::ReadFile;
using testing_support::TestSession;
using testing_support::WriteFile;

// Builds one database record from a pipe-separated line through the mkdb writer; a line it rejects
// fails the test with the writer's error text, and an empty string is returned so the test can
// carry on.
std::string Record(std::string_view line)
{
    std::string error;
    std::optional<std::string> record = mkdb::RecordFromLine(line, &error);
    EXPECT_TRUE(record.has_value()) << error;
    return record.value_or("");
}

// Twelve hits W1A..W1L, each with its own first name.
std::vector<std::string> TwelveHits()
{
    std::vector<std::string> records;
    // The loop runs 'A' to 'L', giving twelve records; 'F', for example, gives
    // "W1F|183=I|184=NAMEF", which the stepping tests read back as row 6.
    for (char c = 'A'; c <= 'L'; ++c) records.push_back(Record(std::string("W1") + c + "|183=I|184=NAME" + c));
    return records;
}

// Compares whole lines, not substrings, so "LookupCall K1ABC" does not match a line such as
// "LookupCall K1ABCD".
bool Contains(const std::vector<std::string>& lines, std::string_view line)
{
    for (const std::string& l : lines) {
        if (l == line) return true;
    }
    return false;
}

// Wires a fake window and a twelve-row fake hit list into a test session whose C: drive holds a
// two-record ham0 database, K1ABC and W1AW.
class CallsignEntryTest : public ::testing::Test {
protected:
    CallsignEntryTest()
    {
        // DatabaseDrive "C:" points lookups at the ham0 folder written under the session's C:
        // drive, so Enter on K1ABC or W1AW finds a record there.
        window.Attach(S());
        S().main.hits = &hits;
        S().lookup.DatabaseDrive = "C:";
        std::string error;
        EXPECT_TRUE(mkdb::WriteDatabase(ts.Drive('C') / "ham0",
                                        {Record("K1ABC|183=I|184=KATE"), Record("W1AW|183=I|184=HIRAM")}, {},
                                        &error))
            << error;
    }

    Session& S() { return *ts.session; }
    // Keeps only the text of each message shown, dropping titles and icons, so tests can compare
    // plain strings.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : ts.prompts.shown) texts.push_back(shown.text);
        return texts;
    }
    // rfind with position 0 only tests the "LookupCall " prefix; the tests take the count before
    // and after an action to tell whether a lookup ran.
    int LookupsLogged() const
    {
        int count = 0;
        for (const std::string& line : ts.log.Lines()) {
            if (line.rfind("LookupCall ", 0) == 0) ++count;
        }
        return count;
    }

    // The string names the drives the session maps; here only C: is mapped.
    TestSession ts{"C"};
    FakeMainWindow window;
    // The hit list starts with W1A..W1L, and each test sets its row itself.
    FakeHitList hits{TwelveHits()};
};

TEST_F(CallsignEntryTest, KeyTable)
{
    struct Case {
        int key;
        int result;
        const char* effect;  // "" none, "next", "previous", "dump", "lookup"
    };
    // Letters come back upper-cased, while other keys, including backspace (8), backquote, brace
    // and 0xE9, come back unchanged; the five command keys return 0 instead of the key and fire
    // their effect.
    const std::vector<Case> cases = {
        {'a', 'A', ""},     {'k', 'K', ""},       {'z', 'Z', ""},          {'K', 'K', ""},
        {'1', '1', ""},     {'/', '/', ""},       {' ', ' ', ""},          {8, 8, ""},
        {'`', '`', ""},     {'{', '{', ""},       {0xE9, 0xE9, ""},        {'+', 0, "next"},
        {'=', 0, "next"},   {'-', 0, "previous"}, {'~', 0, "dump"},        {kKeyEnter, 0, "lookup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each case restarts from row 5 with "w1aw" in the box and no messages, so "next" must end
        // on row 6, "previous" on row 4, and every other key must leave row 5.
        hits.row = 5;
        window.box = "w1aw";
        ts.prompts.shown.clear();
        const int lookups = LookupsLogged();

        EXPECT_EQ(CallInput_KeyPress(S(), c.key), c.result);

        const std::string effect = c.effect;
        EXPECT_EQ(hits.row, effect == "next" ? 6 : effect == "previous" ? 4 : 5);
        // Only Enter may add a lookup log line, and only '~' may show a message, exactly one.
        EXPECT_EQ(LookupsLogged(), lookups + (effect == "lookup" ? 1 : 0));
        EXPECT_EQ(ts.prompts.shown.size(), effect == "dump" ? 1u : 0u);
    }
    // None of the sixteen keys may end the program.
    EXPECT_TRUE(ts.exit.calls.empty());
}

TEST_F(CallsignEntryTest, EscapeEndsTheProgramWithoutLookingUp)
{
    window.box = "k1abc";
    // Escape leaves through the ProgramEnded exception after one exit call with code 0, even with
    // "k1abc" in the box, and nothing reaches the history or the log.
    EXPECT_THROW(CallInput_KeyPress(S(), kKeyEscape), platform::ProgramEnded);
    EXPECT_EQ(ts.exit.calls, std::vector<int>{0});
    EXPECT_TRUE(window.history.empty());
    EXPECT_EQ(LookupsLogged(), 0);
}

TEST_F(CallsignEntryTest, EnterLooksUpTheTrimmedUpperCaseCallAndKeepsDuplicatesInTheHistory)
{
    // The blanks are trimmed and the text upper-cased, so "  k1abc " is looked up as K1ABC; the
    // box is then emptied and the call kept in the history.
    window.box = "  k1abc ";
    EXPECT_EQ(CallInput_KeyPress(S(), kKeyEnter), 0);
    EXPECT_EQ(S().lookup.CurrentCall, "K1ABC");
    EXPECT_EQ(S().lookup.fields[FieldFirstName], "KATE");
    EXPECT_EQ(S().lookup.TextHiddenCallsign, "K1ABC");
    EXPECT_EQ(window.box, "");
    EXPECT_EQ(window.history, std::vector<std::string>{"K1ABC"});
    EXPECT_TRUE(Contains(ts.log.Lines(), "LookupCall K1ABC"));

    // Entering the same call again appends a second "K1ABC" instead of merging it with the first.
    window.box = "K1ABC";
    LookupEnteredCall(S());
    // A callsign that is not found goes into the history as well.
    window.box = "n0none";
    LookupEnteredCall(S());
    EXPECT_EQ(window.history, (std::vector<std::string>{"K1ABC", "K1ABC", "N0NONE"}));
    // TextHiddenCallsign follows the last entered call even when that call had no record.
    EXPECT_EQ(S().lookup.TextHiddenCallsign, "N0NONE");
}

TEST_F(CallsignEntryTest, BlankBoxOnEnterDoesNothing)
{
    // Both an empty box and a blank-only box stay as typed, with no history entry, lookup or
    // message.
    for (const char* text : {"", "   "}) {
        window.box = text;
        LookupEnteredCall(S());
        EXPECT_EQ(window.box, text);
    }
    EXPECT_TRUE(window.history.empty());
    EXPECT_EQ(LookupsLogged(), 0);
    EXPECT_TRUE(ts.prompts.shown.empty());
}

TEST(HitCaptionTest, TwoBlanksStandBeforeTheTotal)
{
    // The caption is "Hit ", the row, " of ", two blanks and the total; 13000 shows that large
    // numbers are neither padded nor cut.
    EXPECT_EQ(HitCaption(3, 12), "Hit 3 of  12");
    EXPECT_EQ(HitCaption(1, 2), "Hit 1 of  2");
    EXPECT_EQ(HitCaption(13000, 13000), "Hit 13000 of  13000");
}

TEST_F(CallsignEntryTest, StepsThroughTheHits)
{
    // From row 5, Next moves to row 6 and shows W1F (NAMEF) in the lookup state and the display;
    // the caption reads "Hit 6 of  12", both buttons stay visible, the status is cleared and focus
    // is the window's last action.
    hits.row = 5;
    window.trace.clear();
    ButtonNextHit_Click(S());
    EXPECT_EQ(hits.row, 6);
    EXPECT_EQ(window.caption, "Hit 6 of  12");
    EXPECT_EQ(S().lookup.CurrentCall, "W1F");
    EXPECT_EQ(S().lookup.fields[FieldFirstName], "NAMEF");
    EXPECT_NE(S().display.Text().find("W1F"), std::string::npos);
    EXPECT_TRUE(window.nextVisible);
    EXPECT_TRUE(window.previousVisible);
    EXPECT_EQ(window.status, "");
    EXPECT_EQ(window.trace.back(), "focus");

    // Two Previous clicks from row 6 land on row 4, W1D, without any message.
    ButtonPreviousHit_Click(S());
    ButtonPreviousHit_Click(S());
    EXPECT_EQ(hits.row, 4);
    EXPECT_EQ(window.caption, "Hit 4 of  12");
    EXPECT_EQ(S().lookup.CurrentCall, "W1D");
    EXPECT_TRUE(ts.prompts.shown.empty());
}

TEST_F(CallsignEntryTest, BoundaryMessagesKeepTheRowAndSetTheButtons)
{
    // On row 12 of 12, Next refuses with one message titled "Wexonda"; it keeps the row and
    // caption, hides Next and shows Previous.
    hits.row = 12;
    S().lookup.CurrentCall = "W1L";
    window.caption = "Hit 12 of  12";
    ButtonNextHit_Click(S());
    EXPECT_EQ(hits.row, 12);
    EXPECT_EQ(Messages(), std::vector<std::string>{"You're already on the last hit."});
    EXPECT_EQ(ts.prompts.shown[0].title, "Wexonda");
    EXPECT_FALSE(window.nextVisible);
    EXPECT_TRUE(window.previousVisible);
    EXPECT_EQ(window.caption, "Hit 12 of  12");

    ts.prompts.shown.clear();
    // On row 1, Previous refuses the same way and hides Previous while showing Next.
    hits.row = 1;
    ButtonPreviousHit_Click(S());
    EXPECT_EQ(hits.row, 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"You're already on the first hit."});
    EXPECT_FALSE(window.previousVisible);
    EXPECT_TRUE(window.nextVisible);
    // No record was shown by either refusal.
    EXPECT_EQ(S().lookup.CurrentCall, "W1L");
}

TEST_F(CallsignEntryTest, NextFromRowZeroShowsHitOne)
{
    // Row 0 counts as before the first hit: '+' moves to row 1 and shows W1A, and at the first hit
    // Previous is hidden while Next is shown.
    hits.row = 0;
    EXPECT_EQ(CallInput_KeyPress(S(), '+'), 0);
    EXPECT_EQ(hits.row, 1);
    EXPECT_EQ(window.caption, "Hit 1 of  12");
    EXPECT_EQ(S().lookup.CurrentCall, "W1A");
    EXPECT_FALSE(window.previousVisible);
    EXPECT_TRUE(window.nextVisible);
}

TEST_F(CallsignEntryTest, OneHitOrNoneStepsNowhere)
{
    // With one hit or none, each step key returns 0, and the buttons leave the row at Rows() - 1,
    // along with the caption, status, button visibility and window trace the fixture started with,
    // and show no message.
    FakeHitList one({Record("W1A|184=ONLY")});
    FakeHitList none;
    for (FakeHitList* list : {&one, &none}) {
        S().main.hits = list;
        list->row = list->Rows() - 1;
        for (int key : {'+', '=', '-'}) EXPECT_EQ(CallInput_KeyPress(S(), key), 0);
        ButtonNextHit_Click(S());
        ButtonPreviousHit_Click(S());
        EXPECT_EQ(list->row, list->Rows() - 1);
    }
    EXPECT_TRUE(ts.prompts.shown.empty());
    EXPECT_EQ(window.caption, "<unset>");
    EXPECT_EQ(window.status, "<unset>");
    EXPECT_TRUE(window.nextVisible);
    EXPECT_TRUE(window.trace.empty());
}

TEST_F(CallsignEntryTest, ClickTestsOpenOnlySoundAddresses)
{
    struct Case {
        std::string selection;
        std::vector<std::string> opened;
    };
    const std::vector<Case> cases = {
        {"joe@example.com", {"mailto:joe@example.com"}},
        {"W1ABC@example.org", {"mailto:W1ABC@example.org"}},
        {"joe @example.com", {}},
        {"joe@example.com?subject=hi", {}},
        {"joe@example.com&cc=x@y.z", {}},
        {"joe@exa\tmple.com", {}},
        {"joe@example.com\r\n", {}},
        {"joe.example.com", {}},
        {"", {}},
        {"http://www.example.com/~joe/index.html?x=1&y=2#top", {"http://www.example.com/~joe/index.html?x=1&y=2#top"}},
        {"http://example.com", {"http://example.com"}},
        {"http://example.com:8080/a%20b", {"http://example.com:8080/a%20b"}},
        {"http://192.168.1.1/", {"http://192.168.1.1/"}},
        {"https://example.com", {}},
        {"HTTP://example.com", {}},
        {"http://", {}},
        {"http://example.com/a b", {}},
        {"http://exa_mple.com", {}},
        {"http://-example.com", {}},
        {"http://example..com", {}},
        {"http://example.com:", {}},
        {"http://example.com:99999", {}},
        {"http://example.com/\"quoted\"", {}},
        {"http://example.com/<x>", {}},
        {"http://example.com/%zz", {}},
        {"http://example.com/%2", {}},
        {"http://example.com/\x01", {}},
        {"http://example.com/caf\xE9", {}},
        {"http://example.com/\\..\\x", {}},
        // Both tests fire on a web address holding "@" in its path.
        {"http://example.com/~joe@home", {"mailto:http://example.com/~joe@home", "http://example.com/~joe@home"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        // Single and double clicks must give the same result for every selection, and neither one
        // ever opens a file.
        for (void (*click)(Session&) : {&DisplayText_Click, &DisplayText_DblClick}) {
            ts.opener.urls.clear();
            window.selection = c.selection;
            click(S());
            EXPECT_EQ(ts.opener.urls, c.opened);
            EXPECT_TRUE(ts.opener.files.empty());
        }
    }
    // No selection in the table, address or not, triggers a lookup.
    EXPECT_EQ(LookupsLogged(), 0);
}

TEST_F(CallsignEntryTest, SelectedCrossReferenceIsLookedUp)
{
    S().lookup.CurrentCall = "K1OLD";
    S().lookup.CrossRefCall = "W1AW";
    // The selection must equal the cross-reference call exactly, so "W1AWX" looks nothing up.
    window.selection = "W1AWX";
    DisplayText_Click(S());
    EXPECT_EQ(LookupsLogged(), 0);

    // A selection matching the cross reference looks W1AW up and fills its fields, yet CurrentCall
    // and the history, which belong to the box, stay as they were.
    window.selection = "W1AW";
    DisplayText_DblClick(S());
    EXPECT_TRUE(Contains(ts.log.Lines(), "LookupCall W1AW"));
    EXPECT_EQ(S().lookup.fields[FieldFirstName], "HIRAM");
    // The callsign box's state is left alone.
    EXPECT_EQ(S().lookup.CurrentCall, "K1OLD");
    EXPECT_TRUE(window.history.empty());

    // Without a cross reference an empty selection looks nothing up.
    S().lookup.CrossRefCall.clear();
    // Here the empty selection equals the empty cross reference; the count staying at 1 shows that
    // an empty cross reference is never treated as a match.
    window.selection.clear();
    DisplayText_DblClick(S());
    EXPECT_EQ(LookupsLogged(), 1);
}

TEST_F(CallsignEntryTest, DumpAppendsTheRecordTextToTheCDriveAndShowsIt)
{
    // The string is split after "\xB6" because "\xB6E" would be read as a single hex escape; the
    // bytes are kept as opaque record text.
    S().lookup.RecordText = "\xB5K1ABC\xB6" "E";
    // The '~' key and a direct DumpRecordText call each append the record text plus CR LF to
    // test.txt on C: and show that text as a message, in call order.
    EXPECT_EQ(CallInput_KeyPress(S(), '~'), 0);
    S().lookup.RecordText = "\xB5W1AW";
    DumpRecordText(S());
    EXPECT_EQ(ReadFile(ts.Drive('C') / "test.txt"), "\xB5K1ABC\xB6" "E\r\n\xB5W1AW\r\n");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"\xB5K1ABC\xB6" "E", "\xB5W1AW"}));
}

TEST_F(CallsignEntryTest, DumpNeverFollowsASymbolicLink)
{
    const std::filesystem::path target = ts.dir.Path() / "elsewhere.txt";
    WriteFile(target, "precious\r\n");
    // test.txt on C: is made a symbolic link to a file outside the drive; the dump must neither
    // write through it nor replace the link.
    std::filesystem::create_symlink(target, ts.Drive('C') / "test.txt");
    S().lookup.RecordText = "\xB5K1ABC";
    DumpRecordText(S());
    EXPECT_EQ(ReadFile(target), "precious\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(ts.Drive('C') / "test.txt"));
    // The record is still shown, and the failure is logged.
    EXPECT_EQ(Messages(), std::vector<std::string>{"\xB5K1ABC"});
    EXPECT_FALSE(ts.log.Lines().empty());
}

TEST(DumpWithoutCDriveTest, GoesToTheWorkingDirectory)
{
    // Only D: is mapped, so the dump falls back to test.txt in the working directory.
    TestSession ts{"D"};
    ts.session->lookup.RecordText = "\xB5W1AW";
    DumpRecordText(*ts.session);
    EXPECT_EQ(ReadFile(ts.Work() / "test.txt"), "\xB5W1AW\r\n");
    ASSERT_EQ(ts.prompts.shown.size(), 1u);
    EXPECT_EQ(ts.prompts.shown[0].text, "\xB5W1AW");
}

// Records each call, then overwrites the strings it got by reference, so the test can tell whether
// the caller handed over its own fields or copies.
class RecordingMap final : public WorldMapPort {
public:
    void SelectFirstCountry() override { calls.emplace_back("first country"); }
    void UpdateMap(std::string& latitude, std::string& longitude, std::string& label) override
    {
        calls.push_back("UpdateMap " + latitude + "|" + longitude + "|" + label);
        latitude = longitude = label = "scribbled";
    }
    std::vector<std::string> calls;
};

TEST_F(CallsignEntryTest, WorldMapPicturePrefersTheRecordThenTheCapital)
{
    RecordingMap map;
    // The session's map pointer is swapped for the recorder and put back at the end of the test.
    WorldMapPort* const previous = S().worldMap;
    S().worldMap = &map;
    LookupState& state = S().lookup;
    state.CurrentCall = "W1AW";
    state.cLat = "38.9";
    state.cLong = "-77.0";

    // The record's position is used while its latitude is set, even with an empty longitude, and
    // it is labelled with the call; with no record latitude the capital 38.9/-77.0 is used, and
    // with no capital latitude either, three empty strings go out; each click selects the first
    // country, then updates the map and toggles it.
    state.fields[FieldLatitude] = "41.7";
    state.fields[FieldLongitude] = "";
    WorldMapIcon_Click(S());
    state.fields[FieldLatitude] = "";
    WorldMapIcon_Click(S());
    state.cLat = "";
    WorldMapIcon_Click(S());

    EXPECT_EQ(map.calls, (std::vector<std::string>{
                             "first country", "UpdateMap 41.7||W1AW",
                             "first country", "UpdateMap 38.9|-77.0|(capital of country)",
                             "first country", "UpdateMap ||",
                         }));
    EXPECT_EQ(window.trace, (std::vector<std::string>{"toggle map", "toggle map", "toggle map"}));
    // The map's scribbles reach neither the record nor the country facts.
    EXPECT_EQ(state.CurrentCall, "W1AW");
    EXPECT_EQ(state.cLong, "-77.0");
    S().worldMap = previous;
}

TEST_F(CallsignEntryTest, PasteAppendsTheClipboardUnchanged)
{
    window.box = "W1";
    window.clipboard = "aw";
    // Unlike Enter, Paste neither upper-cases the text ("aw" stays lower-case) nor touches the
    // history.
    MenuPaste_Click(S());
    EXPECT_EQ(window.box, "W1aw");
    EXPECT_TRUE(window.history.empty());
}

}  // namespace
