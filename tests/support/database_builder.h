// Database files for tests, written by wexonda-mkdb's own writers from
// record lines "CALL|tag=value|..." (see mkdb::RecordFromLine).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The record of one line; a malformed line is a test failure and gives "".
std::string Record(std::string_view line);

// Each writer reports a failure as a test failure.
// The main database (wexonda.dat and wexonda.idx) in ham0Dir.
void WriteMainDatabase(const std::filesystem::path& ham0Dir, const std::vector<std::string>& lines);
// The monthly update pair name.DAT and name.IDX (name is yyyymm) in workDir.
void WriteUpdatePair(const std::filesystem::path& workDir, std::string_view name,
                     const std::vector<std::string>& lines);
// The lines appended to "wexonda.usr" in workDir.
void AppendUserEdited(const std::filesystem::path& workDir, const std::vector<std::string>& lines);

}  // namespace testing_support
