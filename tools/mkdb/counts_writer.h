// Writes the lookup-count file "\ham0\counts.dat": fixed 33-byte records
// sorted by callsign, scrambled as a whole, record 0 a filler that sorts first
// (the lookup never compares it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mkdb {

struct CountsEntry {
    std::string callsign;  // 1 to 15 bytes, no blank
    std::int64_t count = 0;  // 0 to 9999999
    std::string date;      // yyyymmdd
};

// The plain (unscrambled) file: the filler record, then the entries sorted by
// callsign in byte order (the first of equal callsigns kept). Each record:
// callsign blank-padded to 15, count right-aligned in 7, date, one blank,
// CR LF. nullopt and *error for an entry that does not fit its fields.
std::optional<std::string> BuildCountsImage(std::vector<CountsEntry> entries, std::string* error);

// BuildCountsImage scrambled and written atomically to file.
bool WriteCountsFile(const std::filesystem::path& file, std::vector<CountsEntry> entries, std::string* error);

// Counts for demo data: one entry per callsign with a count from 1 to 500
// taken from the callsign's bytes (the same callsign always gets the same
// count), every 10th callsign counted 0, all dated date.
std::vector<CountsEntry> DemoCounts(const std::vector<std::string>& callsigns, std::string_view date);

// platform::WriteFileAtomically with mkdb's error texts: on any error file
// stays as it was and *error says which step failed. Shared by the table
// writers.
bool WriteBytesAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error);

}  // namespace mkdb
