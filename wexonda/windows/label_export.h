// Label export: the current record's mailing label appended to a label text
// file (six CR LF lines), or its first 25 fields to a tab-delimited file
// (each field followed by a TAB, then CR LF). The file names are asked for
// once in a run.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace wexonda {

struct Session;

// File > "Print to &File".
void MenuPrintToFile_Click(Session& session);
// File > "Print to &Tab-Delmited File".
void MenuPrintToTabDelimitedFile_Click(Session& session);

// Where an export name lies: a bare or relative name in the working
// directory, an absolute path as typed, a drive path ("D:\labels.txt",
// "\labels.txt") through the drive map; nothing when the drive map refuses.
std::optional<std::filesystem::path> ExportPath(const Session& session, std::string_view name);

}  // namespace wexonda
