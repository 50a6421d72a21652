// The wildcard pattern matcher.
#include <gtest/gtest.h>

#include <string>

#include "wexonda/fieldsearch/like.h"

namespace {

// One row of the matcher table: a text, a pattern, and whether Like must match.
struct LikeCase {
    std::string text;
    std::string pattern;
    bool matches;
};

// Two different single bytes used as tags. The matcher compares them like any other byte, so a
// pattern ending in one tag rejects a text ending in the other.
const std::string kTag(1, static_cast<char>(181));
const std::string kOtherTag(1, static_cast<char>(186));

// '*' takes any run of bytes, the empty run included. '?' takes exactly one byte and '#' one
// digit. '[...]' is a set with ranges and a leading '!' for negation, and a '-' at either end of a
// set is literal. Unclosed, empty or reversed sets match nothing. Ranges compare byte values, so
// bytes above 127 sort above ASCII letters.
TEST(LikeTest, CaseTable)
{
    const std::vector<LikeCase> cases = {
        {"N1BA" + kTag, "N1B*" + kTag, true},
        {"N1BQZ" + kTag, "N1B*" + kTag, true},
        {"N1B" + kTag, "N1B*" + kTag, true},  // "*" takes an empty run
        {"N1BA" + kOtherTag, "N1B*" + kTag, false},
        {"N1BA" + kTag, "N1BA", false},  // the tag is a byte like any other
        {"N1BA" + kTag, "N1B*", true},
        {"N1BA", "N1B?", true},
        {"N1B", "N1B?", false},
        {"N1BAA", "N1B?", false},
        {"N1BA", "N#BA", true},
        {"NXBA", "N#BA", false},
        {"SMITH", "*SMITH", true},
        {"GOLDSMITH", "*SMITH", true},
        {"SMITHSON", "*SON", true},
        {"SONSON", "*SON*SON", true},
        {"SONS", "*SON*SON", false},
        {"ABCABD", "*AB?", true},
        {"BAKER", "[A-C]*", true},
        {"DAVIS", "[A-C]*", false},
        {"DAVIS", "[!A-C]*", true},
        {"BAKER", "[!A-C]*", false},
        {"K-9", "K[-]9", true},
        {"K-9", "K[A-]9", true},
        {"KA9", "K[A-]9", true},
        {"K!9", "K[A!]9", true},
        {"SM", "SM[ITH*", false},  // unclosed list
        {"SMI", "SM[ITH*", false},
        {"SM", "SM[]", false},
        {"SMX", "SM[]", false},
        {"SMX", "SM[!]", false},
        {"B", "[C-A]", false},  // reversed range
        {"", "*", true},
        {"", "?", false},
        {"", "", true},
        {"A", "", false},
        {"A]", "A]", true},
        {"\xC4", "[\xC0-\xCF]", true},  // ranges go by byte value
        {"Z", "[\xC0-\xCF]", false},
    };
    for (const LikeCase& c : cases) {
        EXPECT_EQ(wexonda::Like(c.text, c.pattern), c.matches) << "\"" << c.text << "\" like \"" << c.pattern << "\"";
    }
}

// The patterns that the table shows can never match are exactly the ones reported as not Valid. A
// pattern using every kind of wildcard is Valid.
TEST(LikeTest, MalformedPatternsAreNotValid)
{
    for (const char* pattern : {"SM[ITH*", "[]", "[!]", "[Z-A]"}) {
        EXPECT_FALSE(wexonda::LikePattern(pattern).Valid()) << pattern;
    }
    EXPECT_TRUE(wexonda::LikePattern("[A-Z]#?*").Valid());
}

}  // namespace
