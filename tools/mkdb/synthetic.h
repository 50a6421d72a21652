// Deterministic synthetic licensee records for demo data, tests and benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mkdb {

// Beyond this the callsign formats run short of unused callsigns.
inline constexpr std::size_t kMaxSyntheticRecords = 5000000;

// n tagged records (at most kMaxSyntheticRecords) with unique callsigns,
// realistic names, addresses, licence classes, dates, positions and grid
// squares; the same n and seed give the same records.
std::vector<std::string> SyntheticRecords(std::size_t n, std::uint64_t seed);

// The interest table ("\ham0\interest") naming every interest code the
// records use: "---" and a category name, then that category's items as the
// four-character code, a blank and the description; lines end with CR LF.
std::string SyntheticInterestTable();

}  // namespace mkdb
