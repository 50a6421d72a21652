// One marker line and one capital line per entity of the country table.
#include "tools/mkmap/country_markers.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

#include "wexonda/lookup/country.h"
#include "wexonda/state/lookup_state.h"

namespace mkmap {

namespace {

// Width of one prefix column; two of them make the 12 characters that precede a line's tail.
constexpr std::size_t kColumns = 6;

struct Entity {
    std::string code;
    std::vector<std::string> prefixes;
    // Position texts with how many lines give them, in first-seen order.
    std::vector<std::pair<std::pair<std::string, std::string>, std::size_t>> positions;
    std::string tail;  // the line's text from column 13, for the chosen position
    std::string name;
};

// A longer prefix is cut and a shorter one padded with blanks: "K" becomes "K" and five blanks.
std::string padded(std::string_view prefix)
{
    std::string text(prefix.substr(0, kColumns));
    text.resize(kColumns, ' ');
    return text;
}

// Blanks out brackets and commas, the characters that wrap the position appended to the name.
std::string capitalName(std::string name)
{
    for (char& c : name) {
        if (c == '(' || c == ')' || c == ',') c = ' ';
    }
    return name;
}

}  // namespace

CountryMarkers MakeCountryMarkers(const mkdb::CountryTableBuild& table)
{
    // The loop below reads table.lines[i] for entry i, relying on countryEntries and lines sharing
    // indices.
    wexonda::LookupState state;
    state.CountryTable = table.lines;
    wexonda::SplitCountryTable(state);

    std::map<std::string, Entity> entities;
    std::vector<std::string> order;
    std::map<std::string, std::map<std::pair<std::string, std::string>, std::string>> tails;
    for (std::size_t i = 0; i < state.countryEntries.size(); ++i) {
        const wexonda::CountryEntry& entry = state.countryEntries[i];
        // Entries without a position cannot be placed; an entity having only such entries never
        // enters entities.
        if (entry.latitude.empty() || entry.longitude.empty()) continue;
        // Several lines may share a name; the first one seen supplies the code and fixes the
        // entity's place in order.
        auto [found, added] = entities.try_emplace(entry.name);
        Entity& entity = found->second;
        if (added) {
            order.push_back(entry.name);
            entity.name = entry.name;
            entity.code = entry.code;
        }
        const std::pair<std::string, std::string> position{entry.latitude, entry.longitude};
        // Linear search keeps positions in first-seen order, which decides ties when the position
        // is chosen below.
        auto same = std::find_if(entity.positions.begin(), entity.positions.end(),
                                 [&](const auto& seen) { return seen.first == position; });
        if (same == entity.positions.end()) {
            entity.positions.push_back({position, 1});
            const std::string& line = table.lines[i];
            // Only the first line giving a position supplies its tail; a line of 12 characters or
            // fewer gives an empty one.
            tails[entry.name][position] = line.size() > 2 * kColumns ? line.substr(2 * kColumns) : std::string();
        } else {
            ++same->second;
        }
    }
    // Prefixes that name an entity without a position are dropped.
    for (const auto& [prefix, name] : table.prefixes) {
        auto found = entities.find(name);
        if (found != entities.end()) found->second.prefixes.push_back(prefix);
    }

    CountryMarkers markers;
    std::vector<std::pair<std::string, std::string>> capitals;
    for (const std::string& name : order) {
        const Entity& entity = entities[name];
        // An entity that no prefix maps to gets neither a marker nor a capital.
        if (entity.prefixes.empty()) continue;
        std::string primary;
        for (const std::string& prefix : entity.prefixes) {
            // A prefix whose own country code equals the entity's wins, the first such in
            // table.prefixes order.
            if (!entity.code.empty() && mkdb::CountryCodeFor(prefix) == entity.code) {
                primary = prefix;
                break;
            }
        }
        // Otherwise the shortest prefix; min_element returns the first of equal length.
        if (primary.empty()) {
            primary = *std::min_element(entity.prefixes.begin(), entity.prefixes.end(),
                                        [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
        }
        // The position given by the most lines; max_element returns the first maximum, so ties go
        // to the earliest seen.
        const auto most = std::max_element(entity.positions.begin(), entity.positions.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        const auto& [latitude, longitude] = most->first;
        // The primary prefix fills both columns, followed by the tail of the line that first gave
        // the chosen position.
        markers.markerLines.push_back(padded(primary) + padded(primary) + tails[name][most->first]);
        capitals.emplace_back(capitalName(name), "(" + latitude + "," + longitude + ")");
    }
    // Capitals are sorted by cleaned name, then by position text, while marker lines keep table
    // order.
    std::sort(capitals.begin(), capitals.end());
    for (const auto& [name, position] : capitals) markers.capitalLines.push_back(name + position);
    return markers;
}

}  // namespace mkmap
