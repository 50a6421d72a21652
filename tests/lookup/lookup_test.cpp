// The lookup driver over real database files: the order of its steps and log
// lines, the NO MATCH text, the world-map destination and the status colours.
#include "wexonda/lookup/lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/number_text.h"
#include "tests/support/file_age.h"
#include "tests/support/lookup_fixture.h"
#include "wexonda/lookup/country.h"
#include "wexonda/lookup/database_files.h"
#include "wexonda/state/session.h"

namespace {

using testing_support::Record;

// The driver's own log lines; the database readers and the country table
// log their own steps, which are not the driver's order to check.
bool IsDriverLogLine(const std::string& line)
{
    // Whole lines the driver writes. A line counts only if it equals one of these exactly, so a
    // reader's line that merely contains one of them is left out.
    static const std::vector<std::string> exact = {
        "Call OpenFiles",       "OpenFiles done", "Search callsign index", "Offset > 0",
        "Search user edited",   "Searching for photo", "Looking up country", "Update world map",
        "Find flag",            "Find map",       "Out of DisplayMap",     "Set label caption=''",
        "Close files.",         "PrintInfo",      "Finished LookupCall",
    };
    // These lines end in a varying part (a callsign, the index position, the update month, a file
    // name), so only their start is matched.
    static const std::vector<std::string> prefixes = {"LookupCall ", "Finished index search: ", "LookupSuppCall ",
                                                      "!Could not open update file "};
    if (std::find(exact.begin(), exact.end(), line) != exact.end()) return true;
    for (const std::string& prefix : prefixes) {
        // rfind with a start position of 0 can only match at the very start, so this is a
        // starts-with test that scans no further.
        if (line.rfind(prefix, 0) == 0) return true;
    }
    // The found and not-found lines begin with the callsign, so they are recognised by their
    // ending. The size check keeps the start offset from wrapping below zero for lines shorter
    // than the suffix.
    auto endsWith = [&](std::string_view suffix) {
        return line.size() >= suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    return endsWith(" found") || endsWith(" not found");
}

// Fixture over real country and main database files. Each test starts from the four country lines
// and four main records written here, and inspects the port calls and log through DriverTrace and
// Called.
class LookupCallTest : public testing_support::LookupFixture {
protected:
    LookupCallTest()
    {
        // Each of the two country names appears on two lines. Only one line per name has the
        // trailing $…%… pair that the tests see as the capital position (in UpdateMap and
        // HEADING). K and W share a name, so the name alone cannot show which line matched.
        WriteCountries({
            "DA    DR    FED. REP. OF GERMANY[DL!28@14#EU$52.5%13.4]",
            "EA    EH    little germany[EA!37@14#EU]",
            "K     KZ    UNITED STATES[K!8@5#NA$38.9%-77.0]",
            "W     WZ    UNITED STATES[W!8@5#NA]",
        });
        // Only W1AW carries a position, in fields 200 and 201, which the map test expects as
        // 41.7|-72.7. K1ABC and W2XYZ have none, so their map destination comes from the country
        // line or is absent.
        WriteMain({
            "DL1ABC|197=20070101|184=HANS",
            "K1ABC|197=20070101|184=KATE",
            "W1AW|197=20070101|184=HIRAM|200=41.7|201=-72.7",
            "W2XYZ|197=20070101|184=NOPOS",
        });
    }

    // Joins the lines with CR LF, writes them as the countrys file under ham0 on drive C, and
    // loads the table at once, so the session matches the file before any lookup.
    void WriteCountries(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        testing_support::WriteFile(ts.Drive('C') / "ham0" / "countrys", text);
        wexonda::LoadCountrys(S());
    }

    // The position the index search gives for call, as the driver logs it.
    std::string IndexSearchLine(std::string_view call)
    {
        // Opens, searches and closes the pair directly to learn the position the driver will log,
        // since the expected trace cannot hard-code it. Both slots are closed again so the lookup
        // that follows does its own opening.
        wexonda::OpenFiles(S());
        const std::int64_t position = wexonda::SearchIndex(S(), call).position;
        S().lookup.dataSlot.Close();
        S().lookup.indexSlot.Close();
        // Formats the position with the same number-text routine, taking it as a double, so the
        // expected line matches whatever text that routine gives.
        return "log:Finished index search: " + platform::GeneralNumberText(static_cast<double>(position));
    }

    // The recorded calls and the driver's log lines, in order, without the
    // zone labels (the country table's step).
    std::vector<std::string> DriverTrace() const
    {
        // Keeps port calls in recorded order. A log entry stays only when IsDriverLogLine accepts
        // it without its "log:" tag, and any port call starting with "zones " is dropped.
        std::vector<std::string> trace;
        for (const std::string& entry : ports.Trace()) {
            if (entry.rfind("log:", 0) == 0) {
                if (IsDriverLogLine(entry.substr(4))) trace.push_back(entry);
            } else if (entry.rfind("zones ", 0) != 0) {
                trace.push_back(entry);
            }
        }
        return trace;
    }

    // True if any recorded port call starts with prefix, so a call such as "PrintHeadingDistance"
    // is found whatever follows it.
    bool Called(std::string_view prefix) const
    {
        for (const std::string& call : ports.Calls()) {
            if (call.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }

    // Clears the log and the recorded calls, so neither the fixture's setup nor an earlier lookup
    // in the same test reaches the trace.
    void Start()
    {
        ts.log.content.clear();
        ports.Clear();
    }
};

// The opening every lookup shows, even for an empty call: its first log line, then the hit buttons
// hidden, the hit caption emptied and the photo hidden.
std::vector<std::string> Head(std::string_view call)
{
    return {"log:LookupCall " + std::string(call), "hit buttons hidden", "hit caption ''", "photo hidden"};
}

// From the photo step up to and including the closing of the files.
std::vector<std::string> DisplaySteps(std::string_view call, const std::vector<std::string>& mapCalls)
{
    // Photo, then country, then the map calls passed in, then flag and map. For each step the log
    // line comes before its status text.
    std::vector<std::string> steps = {"log:Searching for photo", "status 'Searching for a photo...'",
                                      "DisplayCallPhoto " + std::string(call), "log:Looking up country",
                                      "status 'Looking up country...'", "log:Update world map"};
    steps.insert(steps.end(), mapCalls.begin(), mapCalls.end());
    std::vector<std::string> rest = {"log:Find flag",  "status 'Finding flag...'",  "DisplayFlag",
                                     "log:Find map",   "status 'Finding map...'",   "DisplayMap",
                                     "log:Out of DisplayMap", "log:Set label caption=''", "status ''",
                                     "log:Close files."};
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

// Concatenates the parts in order. The argument is taken by value so that a braced list of lists
// can be passed.
std::vector<std::string> Join(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(LookupCallTest, FoundCallRunsEveryStepInOrder)
{
    // Taken before Start, so the extra opening and search it makes do not enter the trace.
    std::string indexLine = IndexSearchLine("W1AW");
    Start();
    wexonda::LookupCall(S(), "W1AW");

    // On a find, the display steps are followed by the found log line, a white status, the display
    // hidden, PrintInfo and the display shown again, then the Finished line.
    std::vector<std::string> expected = Join({
        Head("W1AW"),
        {"log:Call OpenFiles", "log:OpenFiles done", "log:Search callsign index",
         "status 'Searching callsign index...'", indexLine, "log:Offset > 0", "log:Search user edited",
         "status 'Searching in user-edited file...'"},
        DisplaySteps("W1AW", {"SelectFirstCountry", "UpdateMap 41.7|-72.7|W1AW"}),
        {"log:W1AW found", "colour FFFFFF", "status ' W1AW found'", "display hidden", "log:PrintInfo", "PrintInfo",
         "display shown", "log:Finished LookupCall"},
    });
    EXPECT_EQ(DriverTrace(), expected);

    const wexonda::LookupState& state = S().lookup;
    EXPECT_EQ(state.fields[wexonda::FieldFirstName], "HIRAM");
    EXPECT_TRUE(state.FromMainDatabase);
    EXPECT_FALSE(state.FromUpdates);
    EXPECT_FALSE(state.FromUserEdited);
    EXPECT_EQ(state.CountryName, "UNITED STATES");
    EXPECT_EQ(S().display.Text(), "RECORD W1AW");
    // Both files are closed again once a found lookup ends.
    EXPECT_FALSE(state.dataSlot.IsOpen());
    EXPECT_FALSE(state.indexSlot.IsOpen());
}

TEST_F(LookupCallTest, NotFoundCallEndsWithoutFinishedLineAndKeepsTheColour)
{
    std::string indexLine = IndexSearchLine("K9ZZZ");
    Start();
    wexonda::LookupCall(S(), "K9ZZZ");

    // A miss still runs every display step, with the map sent to the K line's capital. It then
    // logs not found and calls PrintHeadingDistance, with no colour call and no Finished line.
    std::vector<std::string> expected = Join({
        Head("K9ZZZ"),
        {"log:Call OpenFiles", "log:OpenFiles done", "log:Search callsign index",
         "status 'Searching callsign index...'", indexLine, "log:Offset > 0", "log:Search user edited",
         "status 'Searching in user-edited file...'"},
        DisplaySteps("K9ZZZ", {"SelectFirstCountry", "UpdateMap 38.9|-77.0|(capital city)"}),
        {"log:K9ZZZ not found", "status ' K9ZZZ not found'", "PrintHeadingDistance"},
    });
    EXPECT_EQ(DriverTrace(), expected);
    EXPECT_FALSE(S().lookup.dataSlot.IsOpen());
    EXPECT_FALSE(S().lookup.indexSlot.IsOpen());
}

// An empty call stops right after opening: no search, no display step, and the pair stays open.
TEST_F(LookupCallTest, EmptyCallEndsAfterOpeningWithThePairOpen)
{
    Start();
    wexonda::LookupCall(S(), "");

    std::vector<std::string> expected = Join({Head(""), {"log:Call OpenFiles", "log:OpenFiles done"}});
    EXPECT_EQ(DriverTrace(), expected);
    EXPECT_TRUE(S().lookup.dataSlot.IsOpen());
    EXPECT_TRUE(S().lookup.indexSlot.IsOpen());
    EXPECT_EQ(S().display.Text(), "");
}

TEST_F(LookupCallTest, SearchesExactlyTheListedUpdateFilesOldestFirst)
{
    // The month files exist on disk, but only months placed in UpdateFiles slots are searched.
    WriteUpdate("200703", {"W1AW|197=20070301|184=MARCH"});
    WriteUpdate("200705", {"W1AW|197=20070501|184=MAY"});  // present but not listed
    WriteUpdate("200707", {"W1AW|197=20070701|184=JULY"});
    S().updates.UpdateFiles[3] = "200703";
    S().updates.UpdateFiles[7] = "200707";
    Start();
    wexonda::LookupCall(S(), "W1AW");

    std::vector<std::string> updateSteps;
    for (const std::string& entry : DriverTrace()) {
        if (entry.find("Updates file") != std::string::npos || entry.find("LookupSuppCall") != std::string::npos) {
            updateSteps.push_back(entry);
        }
    }
    // Months are searched in slot order, with the status before the log line for each. The later
    // month's record wins, so the first name becomes JULY.
    EXPECT_EQ(updateSteps, (std::vector<std::string>{
                               "status 'Searching in Wexonda Updates file 200703...'",
                               "log:LookupSuppCall W1AW 200703",
                               "status 'Searching in Wexonda Updates file 200707...'",
                               "log:LookupSuppCall W1AW 200707",
                           }));
    EXPECT_EQ(S().lookup.fields[wexonda::FieldFirstName], "JULY");
    EXPECT_TRUE(S().lookup.FromUpdates);
    EXPECT_FALSE(S().lookup.dataSlot.IsOpen());
    EXPECT_FALSE(S().lookup.indexSlot.IsOpen());
}

// How many descriptors of this process are open on files whose names start
// with prefix, deleted ones included.
int OpenDescriptors(const std::filesystem::path& prefix)
{
    // Each entry of /proc/self/fd is a link naming the open file. On Linux a deleted file's link
    // still starts with its old path, so the prefix test counts it too. Entries whose link cannot
    // be read are skipped.
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.native().rfind(prefix.native(), 0) == 0) ++count;
    }
    return count;
}

// A month the update status no longer lists is let go at the end of the
// lookup, its files deleted or not; the months still listed stay held.
TEST_F(LookupCallTest, HeldUpdatePairsGoWhenTheirMonthLeaves)
{
    for (const char* name : {"200703", "200705", "200707"}) WriteUpdate(name, {"W1AW|197=20070301|184=MONTH"});
    S().updates.UpdateFiles[3] = "200703";
    S().updates.UpdateFiles[5] = "200705";
    S().updates.UpdateFiles[7] = "200707";
    wexonda::LookupCall(S(), "W1AW");
    // Each listed month stays held after the lookup: two descriptors, one for its DAT file and one
    // for its IDX file.
    for (const char* name : {"200703", "200705", "200707"}) EXPECT_EQ(OpenDescriptors(ts.Work() / name), 2) << name;

    // A newer status drops two months and deletes the files of one.
    std::filesystem::remove(ts.Work() / "200703.DAT");
    std::filesystem::remove(ts.Work() / "200703.IDX");
    // Emptying a slot is how a month leaves the update status.
    S().updates.UpdateFiles[3].clear();
    S().updates.UpdateFiles[5].clear();
    // A lookup of a different call is enough to let go of the months no longer listed, whether or
    // not their files still exist.
    wexonda::LookupCall(S(), "K1ABC");
    EXPECT_EQ(OpenDescriptors(ts.Work() / "200703"), 0);
    EXPECT_EQ(OpenDescriptors(ts.Work() / "200705"), 0);
    EXPECT_EQ(OpenDescriptors(ts.Work() / "200707"), 2);
    ASSERT_EQ(S().lookup.heldUpdatePairs.size(), 1u);
    EXPECT_EQ(S().lookup.heldUpdatePairs[0]->name, "200707");

    // The pair still held for 200707 answers W1AW.
    wexonda::LookupCall(S(), "W1AW");
    EXPECT_EQ(S().lookup.fields[wexonda::FieldFirstName], "MONTH");
    S().updates.UpdateFiles[7].clear();
    // With no month listed, this lookup both closes 200707 and falls back to the main record.
    wexonda::LookupCall(S(), "W1AW");
    EXPECT_EQ(OpenDescriptors(ts.Work() / "200707"), 0);
    EXPECT_EQ(S().lookup.fields[wexonda::FieldFirstName], "HIRAM");
}

// A held month's index read moments after its file was written is read
// again at the next opening, so a rewrite in place within the same tick, at
// the same size and time, still shows. The record before W1AW fills the
// whole record window read from its entry: an image of the first version
// would miss W1AW.
TEST_F(LookupCallTest, HeldMonthRewrittenInPlaceIsReadAgain)
{
    // The two versions differ only in W1AX versus W1AW, so each file keeps its size, as the
    // rewrite loop asserts.
    const std::string filler = "AB1A|197=20070301|184=" + std::string(7980, 'X');
    WriteUpdate("200703", {"AA1A|197=20070301|184=A", filler, "W1AX|197=20070301|184=MONTH"});
    std::filesystem::create_directories(ts.Work() / "second");
    testing_support::WriteUpdatePair(ts.Work() / "second", "200703", {"AA1A|197=20070301|184=A", filler, "W1AW|197=20070301|184=MONTH"});
    S().updates.UpdateFiles[3] = "200703";
    // The first version has no W1AW, so the main record's HIRAM is shown, yet the month is now
    // held.
    wexonda::LookupCall(S(), "W1AW");
    EXPECT_EQ(S().lookup.fields[wexonda::FieldFirstName], "HIRAM");
    ASSERT_EQ(S().lookup.heldUpdatePairs.size(), 1u);

    // Each file is overwritten in place with the second version's bytes and its old time is put
    // back, leaving size and time as the held image saw them.
    for (const char* file : {"200703.DAT", "200703.IDX"}) {
        const std::string second = testing_support::ReadFile(ts.Work() / "second" / file);
        ASSERT_EQ(second.size(), std::filesystem::file_size(ts.Work() / file));
        testing_support::RewriteInPlaceKeepingTime(ts.Work() / file, second);
    }
    wexonda::LookupCall(S(), "W1AW");
    // MONTH can only come from reading the held index and data again.
    EXPECT_EQ(S().lookup.fields[wexonda::FieldFirstName], "MONTH");
    EXPECT_TRUE(S().lookup.FromUpdates);
    EXPECT_EQ(S().lookup.heldUpdatePairs.size(), 1u);
}

TEST_F(LookupCallTest, NoMatchTextNamesTheCountry)
{
    struct Case {
        std::string call;
        std::string display;
        bool heading;
    };
    // heading is true only for countries whose line has a capital position. Q9ZZZ matches no
    // country line and gets the "Could not determine country." text.
    const std::vector<Case> cases = {
        {"DL9ZZZ",
         "\r\n NO MATCH DL9ZZZ\r\n Country: FED. REP. OF GERMANY\r\n"
         "\r\n Data not released by country due to privacy laws.\r\n"
         "\r\n"
         "HEADING 52.5 13.4\r\n",
         true},
        // The privacy note goes by the name in capitals only.
        {"EA9ZZZ", "\r\n NO MATCH EA9ZZZ\r\n Country: little germany\r\n\r\n", false},
        {"W9ZZZ", "\r\n NO MATCH W9ZZZ\r\n Country: UNITED STATES\r\n\r\n", false},
        {"K9ZZZ", "\r\n NO MATCH K9ZZZ\r\n Country: UNITED STATES\r\n\r\nHEADING 38.9 -77.0\r\n", true},
        {"Q9ZZZ", "\r\n NO MATCH Q9ZZZ\r\n Country: Could not determine country.\r\n\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Start();
        wexonda::LookupCall(S(), c.call);
        EXPECT_EQ(S().display.Text(), c.display);
        EXPECT_EQ(Called("PrintHeadingDistance"), c.heading);
        EXPECT_FALSE(Called("PrintInfo"));
        const auto& label = S().lookup.LabelLines;
        for (std::size_t i = 0; i < label.size(); ++i) {
            EXPECT_EQ(label[i], i == 2 ? "NO MATCH " + c.call + "\r\n" : "") << "line " << i;
        }
    }
}

TEST_F(LookupCallTest, NotFoundNeverShowsThePreviousRecord)
{
    wexonda::LookupCall(S(), "W1AW");
    ASSERT_EQ(S().display.Text(), "RECORD W1AW");
    // A street line is planted by hand, so the loop can see that a miss clears label lines it did
    // not write itself.
    S().lookup.LabelLines[3] = "STREET OF W1AW";

    // W1A lies in the same window as W1AW and is a prefix of it.
    for (std::string call : {"W1A", "W1AWX", "A0A"}) {
        SCOPED_TRACE(call);
        wexonda::LookupCall(S(), call);
        const wexonda::LookupState& state = S().lookup;
        // Every field from tag 181 to 255 is empty after a miss, not only those the found record
        // had set.
        for (int tag = 181; tag <= 255; ++tag) EXPECT_EQ(state.fields[tag], "") << "tag " << tag;
        // A miss clears all three source flags left by the earlier find.
        EXPECT_FALSE(state.FromMainDatabase || state.FromUpdates || state.FromUserEdited);
        EXPECT_EQ(state.LabelLines[3], "");
        EXPECT_EQ(S().display.Text().find("RECORD"), std::string::npos) << S().display.Text();
        EXPECT_EQ(state.RecordText.find("HIRAM"), std::string::npos);
        EXPECT_NE(S().display.Text().find("NO MATCH " + call), std::string::npos);
    }
}

TEST_F(LookupCallTest, WorldMapGoesToTheRecordElseTheCapital)
{
    struct Case {
        std::string call;
        std::vector<std::string> mapCalls;
    };
    const std::vector<Case> cases = {
        {"W1AW", {"SelectFirstCountry", "UpdateMap 41.7|-72.7|W1AW"}},
        {"K1ABC", {"SelectFirstCountry", "UpdateMap 38.9|-77.0|(capital city)"}},
        // Neither a position nor a capital: the map keeps its destination.
        {"W2XYZ", {"SelectFirstCountry"}},
    };
    // A map that writes into the texts it is given must not change the
    // record or the country facts the later steps read.
    ports.worldMap.scribble = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Start();
        wexonda::LookupCall(S(), c.call);
        std::vector<std::string> mapCalls;
        for (const std::string& call : ports.Calls()) {
            // Only the map calls are compared here; the full order is checked by the trace tests.
            if (call == "SelectFirstCountry" || call.rfind("UpdateMap", 0) == 0) mapCalls.push_back(call);
        }
        EXPECT_EQ(mapCalls, c.mapCalls);
        EXPECT_EQ(S().lookup.fields[wexonda::FieldCallsign], c.call);
        EXPECT_NE(S().lookup.fields[wexonda::FieldLatitude], "scribbled");
        EXPECT_NE(S().lookup.cLat, "scribbled");
        EXPECT_NE(S().lookup.cLong, "scribbled");
    }
    // W2XYZ is the last case, so this also shows that K1ABC's capital is not carried over into a
    // later lookup.
    EXPECT_EQ(S().lookup.cLat, "");  // W2XYZ's country has no capital
}

// Answers every GET with success, status 200 and the body set for the current step, whatever the
// address or limit.
class FakeHttp final : public platform::HttpGetter {
public:
    std::string body;
    platform::HttpReply Get(std::string_view, std::size_t) override { return {true, 200, body}; }
};

TEST_F(LookupCallTest, StatusColourIsWhiteLocallyYellowOnlineAndKeptWhenNotFound)
{
    FakeHttp http;
    S().http = &http;
    S().site.OnlineLookupAddress = "http://127.0.0.1:1";
    S().account.AccountUserName = "N0CALL";
    S().account.AccountPassword = "secret";

    struct Step {
        bool online;
        std::string call;
        std::string reply;
        std::vector<std::string> colourCalls;
        std::string status;
    };
    // A colour is set only on a find: white locally, 00FFFF online. A miss makes no colour call,
    // so the view keeps the colour from the step before.
    const std::vector<Step> steps = {
        {false, "W1AW", "", {"colour FFFFFF"}, " W1AW found"},
        {false, "K9ZZZ", "", {}, " K9ZZZ not found"},
        {true, "W1AW", Record("W1AW|184=ONLINE"), {"colour 00FFFF"}, "Wexonda lookup: W1AW found"},
        {true, "K9ZZZ", "NOT FOUND: K9ZZZ", {}, " K9ZZZ not found"},
        {false, "K9ZZZ", "", {}, " K9ZZZ not found"},
    };
    std::uint32_t colour = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.call + (step.online ? " online" : " local"));
        S().settings.MenuOnlineLookups = step.online;
        http.body = step.reply;
        Start();
        wexonda::LookupCall(S(), step.call);
        std::vector<std::string> colourCalls;
        for (const std::string& call : ports.Calls()) {
            if (call.rfind("colour ", 0) == 0) colourCalls.push_back(call);
        }
        EXPECT_EQ(colourCalls, step.colourCalls);
        // colour follows the last colour set, and on a miss the view must still show it.
        if (!colourCalls.empty()) colour = ports.view.statusColour;
        EXPECT_EQ(ports.view.statusColour, colour);
        EXPECT_EQ(ports.view.statusText, step.status);
    }
    // The last colour set came from the online find, which equals kColourYellow.
    EXPECT_EQ(colour, wexonda::kColourYellow);
    // With a user name and password in place, an online lookup shows no prompt.
    EXPECT_TRUE(ts.prompts.shown.empty());
}

TEST_F(LookupCallTest, OnlineLookupThatEndsEarlyLeavesTheDisplayAlone)
{
    S().settings.MenuOnlineLookups = true;
    S().site.OnlineLookupAddress = "lookup.example.net";
    S().display.Set("BEFORE");
    Start();
    // Online lookups are on but no account is set, so the lookup stops before opening any file.
    wexonda::LookupCall(S(), "W1AW");  // no account, both prompts cancelled

    // Only the four opening entries appear, and the display keeps the text it had before.
    EXPECT_EQ(DriverTrace(), Head("W1AW"));
    EXPECT_EQ(S().display.Text(), "BEFORE");
    EXPECT_FALSE(S().lookup.dataSlot.IsOpen());
}

}  // namespace
