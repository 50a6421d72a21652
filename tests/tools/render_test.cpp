// Tests of wexonda-render, run as a separate process over a small database:
// the output framing, exact lines of found and unknown callsigns, the answers
// to questions, the working folder's configuration and update files, usage
// errors and the end through the drive search.
#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/spawn.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdb/country_table.h"
#include "tools/mkdb/database_writer.h"
#include "wexonda/lookup/country.h"
#include "wexonda/state/lookup_state.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr const char* kSeparator = "====================";
constexpr std::array<const char*, 7> kFactNames = {"CountryName", "CountryCode", "ITU", "CQ",
                                                   "Continent",   "cLat",        "cLong"};

struct Block {
    std::string display;
    std::array<std::string, 7> labels;
    std::map<std::string, std::string> facts;
};

// Reads the tool's output strictly by its framing; a deviation is a test
// failure and ends the parse.
std::vector<Block> ParseBlocks(const std::string& out)
{
    std::vector<Block> blocks;
    std::size_t at = 0;
    auto expect = [&](const std::string& text) {
        if (out.compare(at, text.size(), text) != 0) {
            ADD_FAILURE() << "expected \"" << text << "\" at byte " << at;
            return false;
        }
        at += text.size();
        return true;
    };
    // A value runs up to the LF that comes just before the next key.
    auto valueUpTo = [&](const std::string& nextMarker, std::string& value) {
        std::size_t end = out.find("\n" + nextMarker, at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "missing \"" << nextMarker << "\" after byte " << at;
            return false;
        }
        value = out.substr(at, end - at);
        at = end + 1;
        return true;
    };

    while (at < out.size()) {
        Block block;
        if (!expect("DisplayText=")) return blocks;
        std::size_t lineEnd = out.find('\n', at);
        if (lineEnd == std::string::npos) {
            ADD_FAILURE() << "no length line";
            return blocks;
        }
        std::size_t length = std::stoul(out.substr(at, lineEnd - at));
        at = lineEnd + 1;
        if (at + length > out.size()) {
            ADD_FAILURE() << "display text runs past the output";
            return blocks;
        }
        block.display = out.substr(at, length);
        at += length;
        if (!expect("\n")) return blocks;

        std::vector<std::string> keys;
        for (int i = 0; i < 7; ++i) keys.push_back("LabelLines(" + std::to_string(i) + ")=");
        for (const char* name : kFactNames) keys.push_back(std::string(name) + "=");
        keys.push_back(std::string(kSeparator) + "\n");
        for (std::size_t k = 0; k + 1 < keys.size(); ++k) {
            if (!expect(keys[k])) return blocks;
            std::string value;
            if (!valueUpTo(keys[k + 1], value)) return blocks;
            if (k < 7) {
                block.labels[k] = value;
            } else {
                block.facts[keys[k].substr(0, keys[k].size() - 1)] = value;
            }
        }
        if (!expect(keys.back())) return blocks;
        blocks.push_back(block);
    }
    return blocks;
}

class RenderTool : public ::testing::Test {
protected:
    using Result = testing_support::SpawnResult;

    void SetUp() override
    {
        fs::create_directories(Work());
        fs::create_directories(Drive('D') / "ham0");
    }

    fs::path Drive(char letter) const { return dir_.Path() / std::string(1, letter); }
    fs::path Work() const { return dir_.Path() / "work"; }

    // Writes the database and the built-in country table onto drive D:.
    void WriteDrive(const std::vector<std::string>& lines)
    {
        std::string error;
        std::vector<std::string> records;
        for (const std::string& line : lines) {
            std::optional<std::string> record = mkdb::RecordFromLine(line, &error);
            ASSERT_TRUE(record) << error;
            records.push_back(*record);
        }
        ASSERT_TRUE(mkdb::WriteDatabase(Drive('D') / "ham0", records, mkdb::DatabaseOptions{}, &error)) << error;
        ASSERT_TRUE(mkdb::WriteCountryTable(Drive('D') / "ham0" / "countrys", mkdb::BuiltInCountryTable().lines,
                                            &error))
            << error;
    }

    // The country facts of a callsign, through the lookup's own country scan
    // over the same table.
    static std::map<std::string, std::string> FactsOf(const std::string& call)
    {
        wexonda::LookupState state;
        state.CountryTable = mkdb::BuiltInCountryTable().lines;
        wexonda::SplitCountryTable(state);
        // The caller keeps the name, as the lookup does.
        state.CountryName = wexonda::LookupCountry(state, call);
        return {{"CountryName", state.CountryName}, {"CountryCode", state.CountryCode}, {"ITU", state.ITU},
                {"CQ", state.CQ},
                {"Continent", state.Continent},
                {"cLat", state.cLat},
                {"cLong", state.cLong}};
    }

    // Runs the tool in the working folder with a fixed argument vector;
    // WEXONDA_DRIVES maps C: and D: to the temporary drives.
    Result Run(const std::vector<std::string>& args)
    {
        return testing_support::Spawn(
            {WEXONDA_RENDER_PATH, args, Work(),
             {{"WEXONDA_DRIVES", "C=" + Drive('C').string() + ";D=" + Drive('D').string()}}});
    }

    TempDir dir_;
};

constexpr const char* kW1aw =
    "W1AW|182=E|183=C|186=ARRL HQ|188=225 MAIN ST|191=NEWINGTON|192=CT|193=06111|197=20070101";

constexpr const char* kOwnCallNote =
    "   (*You must enter your callsign in the\r\n"
    "    Options Menu for Heading and Distance to work)\r\n";
constexpr const char* kNoResultLine = "   Distance:              \tHeading:\r\n";

TEST_F(RenderTool, FoundAndUnknownCallsignsInTheirFrames)
{
    WriteDrive({kW1aw, "K1ABC|182=G|184=JOHN|186=SMITH|197=20070101"});
    // The log is appended to, never emptied.
    WriteFile(Work() / "wexonda.log", "EARLIER\r\n");

    Result result = Run({"w1aw", "K9ZZZ", " k1abc ", ""});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<Block> blocks = ParseBlocks(result.out);
    ASSERT_EQ(blocks.size(), 4u) << result.out;

    const Block& found = blocks[0];
    EXPECT_EQ(found.display.substr(0, found.display.find("\r\n") + 2), " ARRL HQ, W1AW\r\n");
    EXPECT_NE(found.display.find("\r\n NEWINGTON, CT  06111\r\n"), std::string::npos) << found.display;
    std::map<std::string, std::string> usa = FactsOf("W1AW");
    EXPECT_EQ(found.labels, (std::array<std::string, 7>{"", "", "ARRL HQ", "225 MAIN ST", "NEWINGTON, CT  06111",
                                                         usa["CountryName"], ""}));
    EXPECT_EQ(found.facts, usa);
    EXPECT_FALSE(usa["CountryName"].empty());
    EXPECT_FALSE(usa["cLat"].empty());

    // Not in the database: the NO MATCH text, and under it the heading and
    // distance section to the capital (no own callsign in the defaults).
    const Block& unknown = blocks[1];
    std::map<std::string, std::string> k9 = FactsOf("K9ZZZ");
    EXPECT_EQ(unknown.display, "\r\n NO MATCH K9ZZZ\r\n Country: " + k9["CountryName"] + "\r\n\r\n" +
                                   kOwnCallNote + kNoResultLine);
    EXPECT_EQ(unknown.labels, (std::array<std::string, 7>{"", "", "NO MATCH K9ZZZ\r\n", "", "", "", ""}));
    EXPECT_EQ(unknown.facts, k9);

    // Blanks trimmed and letters upper-cased, as the callsign box does.
    EXPECT_EQ(blocks[2].display.substr(0, blocks[2].display.find("\r\n") + 2), " JOHN  SMITH, K1ABC\r\n");
    // An empty callsign looks nothing up: the state stays as it was.
    EXPECT_EQ(blocks[3].display, blocks[2].display);
    EXPECT_EQ(blocks[3].labels, blocks[2].labels);

    std::string log = ReadFile(Work() / "wexonda.log");
    EXPECT_EQ(log.rfind("EARLIER\r\n", 0), 0u) << log;
    EXPECT_NE(log.find("\r\nLookupCall W1AW\r\n"), std::string::npos);
    EXPECT_NE(log.find("\r\nLookupCall K1ABC\r\n"), std::string::npos);
}

TEST_F(RenderTool, OlderUserEditedRecordFollowsTheAnswer)
{
    WriteDrive({kW1aw});
    std::string error;
    std::optional<std::string> userLine = mkdb::RecordFromLine("W1AW|182=E|183=CU|186=OLD NAME|197=20000101", &error);
    ASSERT_TRUE(userLine) << error;
    ASSERT_TRUE(mkdb::AppendUserEdited(Work(), {*userLine}, &error)) << error;
    const std::string question =
        "There is a user-edited record for this callsign, but a newer record exists on the Wexonda CD-ROM.  Do you "
        "wish to delete the user-edited record and view the new one?";

    // No: the user-edited record is shown and kept.
    Result no = Run({"--no", "W1AW"});
    ASSERT_EQ(no.status, 0) << no.err;
    std::vector<Block> shown = ParseBlocks(no.out);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].display.rfind(" OLD NAME, W1AW\r\n", 0), 0u) << shown[0].display;
    EXPECT_NE(shown[0].display.find(" (USER EDITED RECORD) "), std::string::npos);
    EXPECT_NE(no.err.find("-> No] Wexonda: " + question + "\n"), std::string::npos) << no.err;
    EXPECT_NE(ReadFile(Work() / "wexonda.usr").find("OLD NAME"), std::string::npos);

    // Yes (the default): the user-edited record is deleted, the database's shown.
    Result yes = Run({"W1AW"});
    ASSERT_EQ(yes.status, 0) << yes.err;
    shown = ParseBlocks(yes.out);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].display.rfind(" ARRL HQ, W1AW\r\n", 0), 0u) << shown[0].display;
    EXPECT_EQ(shown[0].display.find("USER EDITED"), std::string::npos);
    EXPECT_NE(yes.err.find("-> Yes] Wexonda: " + question + "\n"), std::string::npos) << yes.err;
    EXPECT_EQ(ReadFile(Work() / "wexonda.usr").find("OLD NAME"), std::string::npos);
}

// The start-up's configuration and update status come from the working
// folder: the own station makes the heading and distance lines, and a monthly
// update file of the database's twelve months is searched.
TEST_F(RenderTool, ConfigurationAndUpdateFilesOfTheWorkingFolder)
{
    std::string error;
    std::optional<std::string> base = mkdb::RecordFromLine(kW1aw, &error);
    ASSERT_TRUE(base) << error;
    mkdb::DatabaseOptions options;
    options.mtime = "20240315";
    ASSERT_TRUE(mkdb::WriteDatabase(Drive('D') / "ham0", {*base}, options, &error)) << error;
    ASSERT_TRUE(mkdb::WriteCountryTable(Drive('D') / "ham0" / "countrys", mkdb::BuiltInCountryTable().lines, &error))
        << error;
    std::optional<std::string> update =
        mkdb::RecordFromLine("W1AW|182=E|183=C|186=UPDATED NAME|197=20240401|200=41.71|201=-72.72", &error);
    ASSERT_TRUE(update) << error;
    ASSERT_TRUE(mkdb::WriteUpdatePair(Work(), "202404", {*update}, &error)) << error;
    WriteFile(Work() / "wexonda.cfg", "CALL=W1XYZ\r\nLAT=38.5 N\r\nLONG=77.25 W\r\n");

    Result result = Run({"W1AW"});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<Block> blocks = ParseBlocks(result.out);
    ASSERT_EQ(blocks.size(), 1u);
    const std::string& text = blocks[0].display;
    EXPECT_EQ(text.rfind(" UPDATED NAME, W1AW\r\n", 0), 0u) << text;
    EXPECT_NE(text.find(" (From Wexonda Internet Updates) "), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n  Distance: "), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n  Heading: "), std::string::npos) << text;
    EXPECT_EQ(text.find("You must enter your callsign"), std::string::npos) << text;
}

// Online lookups switched on in the configuration, but no service address:
// no request is made, the lookup says why and finds nothing.
TEST_F(RenderTool, OnlineLookupsWithoutAServiceSayItIsNotSetUp)
{
    WriteDrive({kW1aw});
    WriteFile(Work() / "wexonda.cfg", "ONLINELOOKUPS=True\r\nUSERNAME=W1XYZ\r\nINTERNETPASSWORD=secret\r\n");

    Result result = Run({"W1AW"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("[message] Wexonda Online Lookup Error: Online lookups are not set up: "
                              "ONLINELOOKUPADDRESS= in wexonda-site.cfg is empty.\n"),
              std::string::npos)
        << result.err;
    std::vector<Block> blocks = ParseBlocks(result.out);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].display.rfind("\r\n NO MATCH W1AW\r\n", 0), 0u) << blocks[0].display;
    for (const std::string& shown : {result.out, result.err, ReadFile(Work() / "wexonda.log")}) {
        EXPECT_EQ(shown.find("SECRET"), std::string::npos);
    }
}

TEST_F(RenderTool, UsageErrors)
{
    const std::vector<std::vector<std::string>> cases = {{}, {"--no"}, {"--bogus", "W1AW"}, {"-x"}};
    for (const std::vector<std::string>& args : cases) {
        Result result = Run(args);
        EXPECT_EQ(result.status, 2) << (args.empty() ? "(none)" : args[0]);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("usage: wexonda-render"), std::string::npos);
    }
}

TEST_F(RenderTool, NoDatabaseEndsThroughTheDriveSearch)
{
    // Retry could never help here: the question is answered Cancel.
    Result result = Run({"W1AW"});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("[question Retry/Cancel -> Cancel] Wexonda: Could not find the Wexonda CD-ROM."),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("the program ended itself"), std::string::npos);
}

}  // namespace
