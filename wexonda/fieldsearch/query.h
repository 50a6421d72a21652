// The search query: the window's inputs turned into one query text, the
// query split into exact and wildcard words, and the interest list read from
// the database's interest table.
//
// A query is words joined by ", "; each word is its upper-case text followed
// by one byte, the field tag it is looked up under. Groups of one field stand
// in descending tag order, the selected interest codes (tag 213) last.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wexonda {

struct Session;

// The interest list's items as LoadInterests builds them: a header
// "------" + NAME + "------", an empty spacer before each header once the
// list holds two items, or " " + description + 20 TABs + code + byte 213.
using InterestItems = std::vector<std::string>;

// What the field-search window's inputs hold, as typed (Windows-1252 bytes).
struct SearchInputs {
    std::string InputCallsign;
    std::string InputClass;
    std::string InputMVCode;
    std::string InputName;
    std::string InputStreet;
    std::string InputCountry;
    std::string InputCity;
    std::string InputState;
    std::string InputPostal;
    std::string InputCounty;
    std::string InputGridSquare;
    std::string InputQSLMgr;
    std::string InputIOTA;
    InterestItems ListInterests;
    // ListInterestsSelected[i]: item i is selected; missing places are not.
    std::vector<bool> ListInterestsSelected;
};

// The query for the inputs; "" when nothing was entered or selected.
std::string BuildSearch(const SearchInputs& inputs);

// The query's words in query order, each ending in its tag byte (a word may
// be empty or its tag alone). A word holding "*", "?", "[" or "#" is a
// wildcard word.
struct SearchWords {
    std::vector<std::string> exact;
    std::vector<std::string> wildcard;
};

// Splits at every ","; keeps A-Z, 0-9, "*?#[]!-" and bytes 181-255, drops
// every other byte. All words are kept, however many.
SearchWords ParseSearchWords(std::string_view query);

// Appends the items of DatabaseDrive & "\ham0\interest" to items, running the
// drive search first when the table is not there. Lines of the table: "---"
// and a name start a group; other lines are a 4-character code, one
// separator character and the description. An item line shorter than 5
// characters is skipped; a table still missing adds nothing; each with a
// log line.
void LoadInterests(Session& session, InterestItems& items);

}  // namespace wexonda
