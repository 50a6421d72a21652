// Deterministic synthetic licensee records for demo data, tests and benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mkdb {

// n tagged records with unique callsigns, realistic names, addresses, licence
// classes, dates, positions and grid squares; the same n and seed give the
// same records.
std::vector<std::string> SyntheticRecords(std::size_t n, std::uint64_t seed);

}  // namespace mkdb
