// The one QApplication of a Qt test binary, and small helpers its tests share.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <optional>
#include <string>
#include <string_view>

#include "tests/support/qt_application.h"
#include "tools/mkdb/database_writer.h"

namespace testing_support {

inline QApplication& TestApplication() { return QtTestApplication(); }

// A tagged record from "CALL|tag=value|...".
inline std::string Record(std::string_view line)
{
    std::string error;
    std::optional<std::string> record = mkdb::RecordFromLine(line, &error);
    EXPECT_TRUE(record.has_value()) << error;
    return record.value_or("");
}

}  // namespace testing_support
