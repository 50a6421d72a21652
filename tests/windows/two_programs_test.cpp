// Two programs on one working folder saving at once through the record
// editor (wexonda-userfiles-race runs them): saves against deletes and notes
// against saves without notes lose nothing, and a program killed in the
// middle leaves both files whole with everything it was told was saved.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/spawn.h"
#include "tests/support/temp_dir.h"

namespace {

struct RaceRun {
    const char* name;
    std::vector<std::string> args;  // after the folder
    int count;                      // commands each program is given
    const char* killed;             // "first", "second" or nullptr
};

void PrintTo(const RaceRun& run, std::ostream* out) { *out << run.name; }

std::map<std::string, std::string> Values(const std::string& out)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

class TwoPrograms : public testing::TestWithParam<RaceRun> {};

TEST_P(TwoPrograms, LoseNothingTheyWereToldWasSaved)
{
    const RaceRun& run = GetParam();
    testing_support::TempDir dir;
    std::vector<std::string> args = {dir.Path().string()};
    args.insert(args.end(), run.args.begin(), run.args.end());
    const testing_support::SpawnResult result = testing_support::Spawn({WEXONDA_USERFILES_RACE_PATH, args, {}, {}});
    ASSERT_EQ(result.status, 0) << result.err;
    std::map<std::string, std::string> values = Values(result.out);

    EXPECT_EQ(values["lines_lost"], "0");
    EXPECT_EQ(values["lines_back"], "0");
    EXPECT_EQ(values["notes_lost"], "0");
    EXPECT_EQ(values["broken_lines"], "0");
    EXPECT_EQ(values["broken_notes"], "0");
    const std::string all = std::to_string(run.count);
    if (run.killed == nullptr) {
        EXPECT_EQ(values["killed"], "0");
        EXPECT_EQ(values["first_done"], all);
        EXPECT_EQ(values["second_done"], all);
    } else {
        // The other program goes on to its end: the killed one's lock died
        // with it.
        EXPECT_EQ(values["killed"], "1");
        EXPECT_EQ(values[std::string(run.killed) == "first" ? "second_done" : "first_done"], all);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TwoPrograms,
    testing::Values(RaceRun{"SavesAgainstDeletes", {"records"}, 500, nullptr},
                    RaceRun{"NotesAgainstSavesWithoutNotes", {"notes"}, 300, nullptr},
                    RaceRun{"SaverKilled", {"records", "--count=120", "--kill=first"}, 120, "first"},
                    RaceRun{"DeleterKilled", {"records", "--count=120", "--kill=second"}, 120, "second"},
                    RaceRun{"NotesSaverKilled", {"notes", "--count=120", "--kill=first"}, 120, "first"},
                    RaceRun{"PlainSaverKilled", {"notes", "--count=120", "--kill=second"}, 120, "second"}),
    [](const testing::TestParamInfo<RaceRun>& info) { return std::string(info.param.name); });

}  // namespace
