// The country table "\ham0\countrys": a callsign's prefix to its country,
// zones, continent, flag code and capital.
//
// One entry a line (CR LF), at most 500 lines. Columns 1-6: first prefix of
// the range, 7-12: last prefix, both blank-padded; from column 13 the country
// name, then sections each opened by a marker: "[" code, "!" ITU zone,
// "@" CQ zone, "#" continent, "$" capital latitude, "%" capital longitude;
// "]" is ignored.
#pragma once

#include <string>
#include <string_view>

namespace wexonda {

struct Session;
struct LookupState;

inline constexpr std::string_view kNoCountry = "Could not determine country.";

void LoadCountrys(Session& session);
// Splits CountryTable into countryEntries; LoadCountrys does it, and so must
// whoever fills CountryTable otherwise (a lookup re-splits a table whose
// entry count no longer matches).
void SplitCountryTable(LookupState& state);
// Sets the country facts; returns the name or kNoCountry.
std::string LookupCountry(Session& session, std::string_view call);
std::string LookupCountry(LookupState& state, std::string_view call);
void DisplayZoneLabels(Session& session);

}  // namespace wexonda
