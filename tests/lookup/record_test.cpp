// Tests of the tagged record: cleaning and parsing into Fields.
#include "wexonda/lookup/record.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace {

using wexonda::CleanRecord;
using wexonda::Fields;
using wexonda::ParseRecord;

// One row of the table: the record handed to ParseRecord, the text the parse must leave in that
// same string, and the fields it must fill, keyed by tag number, which equals the tag byte's value
// (byte 0xB5 starts field 181).
struct ParseCase {
    const char* name;
    std::string record;
    std::string textAfter;            // the caller's text after the parse
    std::map<int, std::string> want;  // every other field must be ""
};

// The cases show the parse puts a 181 tag in front when it is missing and, in every case, adds one
// at the end; it keeps only the first value of a repeated tag and trims blanks but not tabs; and
// when field 183 is exactly "IL", only fields 181 to 183 keep their values.
TEST(ParseRecord, CaseTable)
{
    const ParseCase cases[] = {
        {"plain record", "\xB5W1AW\xB6" "E\xB8JOHN", "\xB5W1AW\xB6" "E\xB8JOHN\xB5",
         {{181, "W1AW"}, {182, "E"}, {184, "JOHN"}}},
        {"fields in any order", "\xB5W1AW\xBFNEWINGTON\xB6" "E", "\xB5W1AW\xBFNEWINGTON\xB6" "E\xB5",
         {{181, "W1AW"}, {182, "E"}, {191, "NEWINGTON"}}},
        {"last field empty", "\xB5W1AW\xB6" "E\xB8", "\xB5W1AW\xB6" "E\xB8\xB5", {{181, "W1AW"}, {182, "E"}}},
        {"tag directly after a tag", "\xB5W1AW\xB8\xBAJONES", "\xB5W1AW\xB8\xBAJONES\xB5",
         {{181, "W1AW"}, {186, "JONES"}}},
        {"no 181 in front", "W1AW\xB6" "E", "\xB5W1AW\xB6" "E\xB5", {{181, "W1AW"}, {182, "E"}}},
        {"blanks trimmed, inner blanks kept", "\xB5W1AW\xB8  MARY ANN  \xBA" " SMITH", "\xB5W1AW\xB8  MARY ANN  \xBA SMITH\xB5",
         {{181, "W1AW"}, {184, "MARY ANN"}, {186, "SMITH"}}},
        {"only blanks are trimmed", "\xB5W1AW\xB8\tJO \t", "\xB5W1AW\xB8\tJO \t\xB5", {{181, "W1AW"}, {184, "\tJO \t"}}},
        {"tag 225 read, tag 230 ignored but ends a value", "\xB5W1AW\xE1" "X1\xB8JO\xE6ZZZ",
         "\xB5W1AW\xE1" "X1\xB8JO\xE6ZZZ\xB5", {{181, "W1AW"}, {184, "JO"}, {225, "X1"}}},
        {"tag 255 ignored", "\xB5W1AW\xFFQQ", "\xB5W1AW\xFFQQ\xB5", {{181, "W1AW"}}},
        {"unlisted holder keeps call, class and type", "\xB5W1AW\xB6" "E\xB7IL\xB8JOHN\xC8" "41.7\xE1X",
         "\xB5W1AW\xB6" "E\xB7IL\xB8JOHN\xC8" "41.7\xE1X\xB5", {{181, "W1AW"}, {182, "E"}, {183, "IL"}}},
        {"lower-case l is no flag", "\xB5W1AW\xB7Il\xB8JOHN", "\xB5W1AW\xB7Il\xB8JOHN\xB5",
         {{181, "W1AW"}, {183, "Il"}, {184, "JOHN"}}},
        {"first occurrence of every tag", "\xB5W1AW\xB6" "E\xB5K1ABC\xB6G\xB8" "BOB",
         "\xB5W1AW\xB6" "E\xB5K1ABC\xB6G\xB8" "BOB\xB5", {{181, "W1AW"}, {182, "E"}, {184, "BOB"}}},
        {"empty text", "", "\xB5", {}},
        {"callsign only", "\xB5K1ABC", "\xB5K1ABC\xB5", {{181, "K1ABC"}}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fields target;
        // Set beforehand so the checks below prove a parse clears every field the record does not
        // give.
        target[wexonda::FieldFirstName] = "STALE";  // a parse starts afresh
        std::string text = c.record;
        ParseRecord(text, target);
        EXPECT_EQ(text, c.textAfter);
        // Walks the whole tag range, not only the wanted tags, so a stray value in any field fails
        // and names its tag.
        for (int tag = wexonda::kFirstTag; tag <= wexonda::kLastTag; ++tag) {
            auto wanted = c.want.find(tag);
            EXPECT_EQ(target[tag], wanted == c.want.end() ? std::string() : wanted->second) << "tag " << tag;
        }
    }
}

TEST(CleanRecord, RemovesLineEndsAndStars)
{
    // CleanRecord drops every CR, LF and star wherever it stands and keeps all other bytes, blanks
    // included; input made only of those gives the empty string.
    EXPECT_EQ(CleanRecord("A*B\r\n"), "AB");
    EXPECT_EQ(CleanRecord("\r\n**\n"), "");
    EXPECT_EQ(CleanRecord("\xB5W1AW\r\n\xB6" "E *x"), "\xB5W1AW\xB6" "E x");
}

}  // namespace
