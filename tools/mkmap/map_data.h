// The map data files of the database folder, written from the World Data
// Bank II files of the marble-qt-data package, the country table and the
// synthetic counties.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tools/mkdb/country_table.h"

namespace mkmap {

inline constexpr std::string_view kDefaultMarbleData = "/usr/share/marble/data";
inline constexpr std::uint64_t kCountySeed = 1;

// Writes "wc.dat", "cb.dat", "state.dat", "uscoun.dat", "gcmcountrys" and
// "countrys.nam" into folder (created when missing), each atomically; the
// outline files are read back before they are written. *summary says what
// was written; false and *error on the first failure.
bool WriteMapData(const std::filesystem::path& folder, const std::filesystem::path& marbleData,
                  const mkdb::CountryTableBuild& table, std::string* summary, std::string* error);

}  // namespace mkmap
