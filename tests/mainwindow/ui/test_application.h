// The one QApplication of a Qt test binary, and small helpers its tests share.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <optional>
#include <string>
#include <string_view>

#include "tools/mkdb/database_writer.h"

namespace testing_support {

// Never destroyed: at exit Qt's own statics are gone before a static
// application would be.
inline QApplication& TestApplication()
{
    static int argc = 1;
    static char name[] = "mainwindow_program_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A tagged record from "CALL|tag=value|...".
inline std::string Record(std::string_view line)
{
    std::string error;
    std::optional<std::string> record = mkdb::RecordFromLine(line, &error);
    EXPECT_TRUE(record.has_value()) << error;
    return record.value_or("");
}

}  // namespace testing_support
