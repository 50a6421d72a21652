// The country table "\ham0\countrys" for wexonda-mkdb: converted from a
// cty.dat country file, or a small built-in table when there is none.
//
// cty.dat holds one entity after another: a header line "Name: CQ: ITU:
// Continent: Latitude: Longitude (west positive): UTC offset: Primary
// prefix:" and then its prefixes, comma-separated, up to a ";". Entries
// beginning with "=" are whole callsigns; "(n)", "[n]", "<lat/lon>", "{cont}"
// and "~tz~" after a prefix override the entity's facts for it; a primary
// prefix starting with "*" marks an entity that only one award counts.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mkdb {

inline constexpr std::string_view kDefaultCtyDat = "/usr/share/hamradio-files/cty.dat";
inline constexpr std::size_t kMaxCountryLines = 500;

struct CountryTableBuild {
    // The table lines in scan order: columns 1-6 the first prefix of a range
    // (blank-padded), 7-12 its last prefix padded with "Z" so that the range
    // holds every callsign beginning with it, then
    // NAME[code!itu@cq#continent$latitude%longitude].
    std::vector<std::string> lines;
    // The prefixes the table keeps, with their entity's name.
    std::vector<std::pair<std::string, std::string>> prefixes;
    std::size_t entities = 0;         // entities with a prefix in the table
    std::size_t droppedPrefixes = 0;  // prefixes left out to stay within 500 lines
    std::size_t skippedEntries = 0;   // whole callsigns, prefixes the scan cannot use, repeats
    // Every usable prefix, kept or not, checked through the lookup's own
    // scan: how many come back as their entity, and how many of the others
    // as the entity of one of their shorter prefixes.
    std::size_t checkedPrefixes = 0;
    std::size_t resolvedPrefixes = 0;
    std::size_t shorterPrefixes = 0;
};

// Converts cty.dat text. Override marks are dropped and the prefix kept;
// prefixes are merged into ranges and ordered so that the lookup's scan
// (longer prefixes first over the whole table, the first match wins) gives
// every callsign the entity of its longest prefix. cty.dat needs more than
// 500 lines for that, so groups of prefixes under a shorter prefix whose
// removal saves a line are left out, smallest first (each entity keeps its
// biggest while room allows), and their callsigns get the shorter prefix's
// entity; lines to spare carry zone overrides. nullopt and *error when the text is
// malformed or the check fails.
std::optional<CountryTableBuild> ConvertCtyDat(std::string_view text, std::string* error);

// A small table of main countries in the same form.
CountryTableBuild BuiltInCountryTable();

// From ctyFile when it is not empty; otherwise from kDefaultCtyDat when that
// exists, else the built-in table. A file that cannot be read or converted
// gives the built-in table and *warning says why. *source names what was
// used.
CountryTableBuild MakeCountryTable(const std::filesystem::path& ctyFile, std::string* source, std::string* warning);

// The two-letter code (flag and map picture name) of an entity by its
// cty.dat primary prefix; "" for an entity without one.
std::string CountryCodeFor(std::string_view primaryPrefix);

// Writes the lines with CR LF, atomically (a temporary file renamed over the
// target). Fails for more than 500 lines or a line holding CR or LF.
bool WriteCountryTable(const std::filesystem::path& file, const std::vector<std::string>& lines,
                       std::string* error);

}  // namespace mkdb
