// A test fixture for the lookup over real database files: a TestSession with
// recording ports attached, C: as the database drive, and writers of the
// main database, the update pairs and the user-edited file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/database_builder.h"
#include "tests/support/recording_ports.h"
#include "tests/support/temp_dir.h"
#include "wexonda/state/session.h"

namespace testing_support {

class LookupFixture : public ::testing::Test {
protected:
    LookupFixture()
    {
        ports.Attach(S());
        S().lookup.DatabaseDrive = "C:";
    }

    wexonda::Session& S() { return *ts.session; }

    // Record lines "CALL|tag=value|..." into C:\ham0, an update pair and
    // "wexonda.usr" of the working folder.
    void WriteMain(const std::vector<std::string>& lines) { WriteMainDatabase(ts.Drive('C') / "ham0", lines); }
    void WriteUpdate(std::string_view name, const std::vector<std::string>& lines)
    {
        WriteUpdatePair(ts.Work(), name, lines);
    }
    void AppendUser(const std::vector<std::string>& lines) { AppendUserEdited(ts.Work(), lines); }

    TestSession ts;
    RecordingPorts ports{ts.log};
};

}  // namespace testing_support
