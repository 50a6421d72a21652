// Record lines through mkdb's writers into the database, update pair and
// user-edited files the lookup reads.
#include "tests/support/database_builder.h"

#include <gtest/gtest.h>

#include <optional>

#include "tools/mkdb/database_writer.h"

namespace testing_support {

namespace {

// Turns each line into its record through Record, keeping the order; a malformed line becomes an
// empty record plus a recorded test failure, and the loop goes on to the next line.
std::vector<std::string> records(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines) out.push_back(Record(line));
    return out;
}

}  // namespace

std::string Record(std::string_view line)
{
    std::string error;
    std::optional<std::string> record = mkdb::RecordFromLine(line, &error);
    // EXPECT and not ASSERT, since gtest's ASSERT macros only work in functions returning void and
    // this one returns the record; the failure names the line and the parser's message.
    EXPECT_TRUE(record.has_value()) << line << ": " << error;
    return record.value_or("");
}

void WriteMainDatabase(const std::filesystem::path& ham0Dir, const std::vector<std::string>& lines)
{
    std::string error;
    // ASSERT_TRUE returns from this helper only; the calling test goes on unless it checks
    // HasFatalFailure afterwards.
    ASSERT_TRUE(mkdb::WriteDatabase(ham0Dir, records(lines), {}, &error)) << error;
}

void WriteUpdatePair(const std::filesystem::path& workDir, std::string_view name,
                     const std::vector<std::string>& lines)
{
    std::string error;
    ASSERT_TRUE(mkdb::WriteUpdatePair(workDir, name, records(lines), &error)) << error;
}

void AppendUserEdited(const std::filesystem::path& workDir, const std::vector<std::string>& lines)
{
    std::string error;
    ASSERT_TRUE(mkdb::AppendUserEdited(workDir, records(lines), &error)) << error;
}

}  // namespace testing_support
