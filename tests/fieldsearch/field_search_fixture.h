// A session over drive C: with the field-search files in C:\ham0, the
// configuration window's drive box naming C:.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/database_builder.h"
#include "tests/support/field_search_builder.h"
#include "tests/support/temp_dir.h"
#include "wexonda/fieldsearch/field_search_files.h"
#include "wexonda/state/session.h"

namespace testing_support {

class FieldSearchFixture : public ::testing::Test {
protected:
    FieldSearchFixture() { S().settings.InputCDROM = "C:"; }

    wexonda::Session& S() { return *ts.session; }
    std::filesystem::path Ham0() const { return ts.Drive('C') / "ham0"; }

    // A database of these record lines with its field-search files, opened.
    void OpenDatabase(const std::vector<std::string>& lines)
    {
        WriteFieldSearchDatabase(Ham0(), lines);
        ASSERT_TRUE(wexonda::OpenFieldSearchFiles(S()));
    }
    // The word files of these words over a database of one record, opened.
    void OpenWords(const std::vector<TestWord>& words)
    {
        WriteMainDatabase(Ham0(), {"W1AW|186=HIRAM"});
        WriteFieldSearchWords(Ham0(), words);
        ASSERT_TRUE(wexonda::OpenFieldSearchFiles(S()));
    }
    void OpenRaw(std::string_view index, std::string_view words)
    {
        WriteMainDatabase(Ham0(), {"W1AW|186=HIRAM"});
        WriteFieldSearchRaw(Ham0(), index, words);
        ASSERT_TRUE(wexonda::OpenFieldSearchFiles(S()));
    }
    // Log lines that report damage ("!...").
    std::vector<std::string> DamageLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : ts.log.Lines()) {
            if (!line.empty() && line.front() == '!') lines.push_back(line);
        }
        return lines;
    }

    TestSession ts;
};

}  // namespace testing_support
