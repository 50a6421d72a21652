// wexonda-fieldsearch run as a separate process over a small database: its
// output framing, refusals, answers and usage errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/database_builder.h"
#include "tests/support/spawn.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdb/country_table.h"
#include "tools/mkdb/database_writer.h"
#include "tools/mkdb/field_search_writer.h"
#include "wexonda/lookup/country.h"
#include "wexonda/state/lookup_state.h"

namespace {

namespace fs = std::filesystem;

// Returns a one-byte string holding tag, so a tag of 128 to 255 stays the same raw byte that the
// tool writes after each query word.
std::string T(int tag)
{
    return std::string(1, static_cast<char>(tag));
}

// A record line for the database builder: the callsign first, then '|'-separated tag=value fields.
// PrintsQueryWordsStatusAndRows builds its expected row from these same values, and the 213 field
// carries the codes DXCC and SPRT, so this record matches both the name JONES and the interest
// DXCC.
constexpr const char* kAnn = "W1AA|182=E|184=ANN|186=JONES|188=1 OAK ST|191=DOVER|192=DE|193=19901|213=DXCCSPRT";

class FieldSearchTool : public ::testing::Test {
protected:
    // Builds drive D's ham0 directory with three records, then the field-search files, the country
    // table and the interest table in that same directory. Drive C stays empty, so only D can
    // answer. The ASSERTs stop the test at once if a writer fails, and the writer's error text is
    // printed with the failure.
    void SetUp() override
    {
        fs::create_directories(Work());
        const fs::path ham0 = Drive('D') / "ham0";
        fs::create_directories(ham0);
        testing_support::WriteMainDatabase(ham0, {kAnn, "W1AB|186=JONES|213=SPRT", "K1ZZ|186=SMITH"});
        std::string error;
        ASSERT_TRUE(mkdb::WriteFieldSearch(ham0, &error)) << error;
        ASSERT_TRUE(mkdb::WriteCountryTable(ham0 / "countrys", mkdb::BuiltInCountryTable().lines, &error)) << error;
        // The interest table uses CRLF lines: one "---" header and two items, each led by its
        // code. DXCC is the code that PrintsQueryWordsStatusAndRows asks for. ZZZZ is absent here,
        // which makes it a usage error in UsageErrors.
        testing_support::WriteFile(ham0 / "interest", "---Contests\r\nDXCC DX Century Club\r\nSPRT Sprints\r\n");
    }

    // Each drive letter is a subdirectory of the test's temporary directory, and WEXONDA_DRIVES
    // maps the letter to it.
    fs::path Drive(char letter) const { return dir_.Path() / std::string(1, letter); }
    fs::path Work() const { return dir_.Path() / "work"; }

    // Spawns the tool binary with args and runs it in Work(). WEXONDA_DRIVES maps both C and D, as
    // "C=<tmp>/C;D=<tmp>/D", so the tool can search both drives while only D holds a database.
    testing_support::SpawnResult Run(const std::vector<std::string>& args)
    {
        return testing_support::Spawn({WEXONDA_FIELDSEARCH_PATH, args, Work(),
                                       {{"WEXONDA_DRIVES", "C=" + Drive('C').string() + ";D=" + Drive('D').string()}}});
    }

    // Builds the exact stdout of one search. It holds "Query=" with the query's byte count, then
    // the query, the word count and the word lines, the status, the row count and the rows, and
    // ends with a line of 20 '='. Example: the query "K*" plus a tag byte is 3 bytes, so the frame
    // starts "Query=3\nK*<tag>\n". The count is in bytes, so a tag byte counts as one.
    static std::string Frame(const std::string& query, const std::vector<std::string>& words,
                             const std::string& status, const std::vector<std::string>& rows)
    {
        std::string out = "Query=" + std::to_string(query.size()) + "\n" + query + "\n";
        out += "WordList=" + std::to_string(words.size()) + "\n";
        for (const std::string& word : words) out += word + "\n";
        out += "Status=" + status + "\n";
        out += "Rows=" + std::to_string(rows.size()) + "\n";
        for (const std::string& row : rows) out += row + "\n";
        return out + std::string(20, '=') + "\n";
    }

    testing_support::TempDir dir_;
};

// Works out the expected Country cell with the library's own lookup over the built-in table. That
// is the same table SetUp writes to ham0/countrys. SplitCountryTable has to run after the lines
// are set and before LookupCountry.
std::string CountryOf(const std::string& call)
{
    wexonda::LookupState state;
    state.CountryTable = mkdb::BuiltInCountryTable().lines;
    wexonda::SplitCountryTable(state);
    return wexonda::LookupCountry(state, call);
}

// Only W1AA has both the name JONES and the interest DXCC. W1AB has JONES and SPRT, and K1ZZ has
// SMITH. So the word list counts JONES twice and DXCC once, and a single row comes back. The name
// word comes before the interest word in the query.
TEST_F(FieldSearchTool, PrintsQueryWordsStatusAndRows)
{
    testing_support::SpawnResult result = Run({"InputName=jones", "ListInterests=DXCC"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The last cell of a row prints as the byte length of the record's encoded form after its
    // first byte, then a colon, then those bytes.
    const std::string hidden = testing_support::Record(kAnn).substr(1);
    const std::string row = "W1AA\tE\tANN JONES\t1 OAK ST\tDOVER\tDE\t19901\t" + CountryOf("W1AA") + "\t" +
                            std::to_string(hidden.size()) + ":" + hidden;
    // Each query word carries its input's tag byte, and the words are joined by ", ". The status
    // text starts with a blank before the count.
    EXPECT_EQ(result.out, Frame("JONES" + T(186) + ", DXCC" + T(213), {"2 - JONES", "1 - DXCC"}, " 1 hits found.",
                                {row}));
}

// A refusal still exits with status 0 and prints a frame: the query, no words, an empty status and
// no rows. The message for the user goes to stderr with the tool's prefix.
TEST_F(FieldSearchTool, RefusalAndAnswers)
{
    testing_support::SpawnResult refused = Run({"InputCallsign=N1BA"});
    ASSERT_EQ(refused.status, 0) << refused.err;
    EXPECT_EQ(refused.out, Frame("N1BA" + T(181), {}, "", {}));
    EXPECT_NE(refused.err.find("wexonda-fieldsearch: [message] Wexonda: Your callsign search must contain * or ?."),
              std::string::npos)
        << refused.err;

    // "--no" makes the tool answer the yes/no question with No, as the stderr record "[question
    // Yes/No -> No]" shows. The search then stops with "Search aborted." and no rows. The typed
    // "k*" has already been upper-cased in the query.
    testing_support::SpawnResult no = Run({"--no", "InputCallsign=k*"});
    ASSERT_EQ(no.status, 0) << no.err;
    EXPECT_EQ(no.out, Frame("K*" + T(181), {}, "Search aborted.", {}));
    EXPECT_NE(no.err.find("[question Yes/No -> No] Wexonda: K* is a very short wildcard search word"),
              std::string::npos)
        << no.err;

    // Without "--no" the question is answered and the search goes ahead. Only K1ZZ starts with K.
    // Just the frame's head is checked, because the row goes on to the country and the encoded
    // record.
    testing_support::SpawnResult yes = Run({"InputCallsign=k*"});
    ASSERT_EQ(yes.status, 0) << yes.err;
    EXPECT_NE(yes.out.find("WordList=1\n1 - K*\nStatus= 1 hits found.\nRows=1\nK1ZZ\t"), std::string::npos)
        << yes.out;
}

TEST_F(FieldSearchTool, UsageErrors)
{
    // Each argument list must fail with exit status 2 and the usage text: a misspelt input key, an
    // argument with no '=', and an interest code that the interest table lacks.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"InputNmae=X"}, {"plain"}, {"ListInterests=ZZZZ"}}) {
        testing_support::SpawnResult result = Run(args);
        EXPECT_EQ(result.status, 2) << args.front();
        EXPECT_NE(result.err.find("usage: wexonda-fieldsearch"), std::string::npos) << result.err;
    }
}

}  // namespace
