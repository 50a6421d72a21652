// Windows-1252 to UTF-16 and back, and its letter case.
#include "platform/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Cp1252ToUtf16;
using platform::LowerCase1252;
using platform::UpperCase1252;
using platform::UpperCaseAscii;
using platform::Utf16ToCp1252;

TEST(Cp1252, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
    std::u16string text = Cp1252ToUtf16(all);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(Utf16ToCp1252(text), all);
    // Distinct bytes give distinct characters.
    for (std::size_t i = 0; i < text.size(); ++i) {
        for (std::size_t j = i + 1; j < text.size(); ++j) ASSERT_NE(text[i], text[j]) << i << " " << j;
    }
}

TEST(Cp1252, KnownCharacters)
{
    struct Case {
        unsigned char byte;
        char16_t character;
    };
    const Case cases[] = {
        {0x41, u'A'},      {0x00, 0x0000},    {0x7F, 0x007F},    {0x80, 0x20AC},  // euro sign
        {0x81, 0x0081},    {0x8D, 0x008D},    {0x8F, 0x008F},    {0x90, 0x0090},  {0x9D, 0x009D},
        {0x85, 0x2026},    {0x8A, 0x0160},    {0x91, 0x2018},    {0x92, 0x2019},  {0x93, 0x201C},
        {0x96, 0x2013},    {0x97, 0x2014},    {0x99, 0x2122},    {0x9F, 0x0178},  {0xA0, 0x00A0},
        {0xB5, 0x00B5},    {0xE9, 0x00E9},    {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(Cp1252ToUtf16(byte), std::u16string(1, c.character)) << int(c.byte);
        EXPECT_EQ(Utf16ToCp1252(std::u16string(1, c.character)), byte) << int(c.byte);
    }
}

TEST(Cp1252, CharactersWithoutAByteBecomeQuestionMarks)
{
    // U+0080 is a C1 control that 0x80 does not stand for; U+0100 and the
    // Greek letter have no byte; an emoji (a surrogate pair) is one '?'.
    EXPECT_EQ(Utf16ToCp1252(u"a\u0080b"), "a?b");
    EXPECT_EQ(Utf16ToCp1252(u"\u0100\u03A9"), "??");
    EXPECT_EQ(Utf16ToCp1252(u"x\U0001F600y"), "x?y");
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
    EXPECT_EQ(Utf16ToCp1252(lone), "a?b?");
    EXPECT_EQ(Utf16ToCp1252(u"\u20AC 5"), "\x80 5");
}

TEST(Cp1252, LetterCase)
{
    struct Case {
        unsigned char lower;
        unsigned char upper;
    };
    // Pairs that change; the second table holds bytes neither direction touches.
    const Case pairs[] = {
        {'a', 'A'}, {'z', 'Z'}, {0xE0, 0xC0}, {0xE9, 0xC9}, {0xF6, 0xD6}, {0xF8, 0xD8},
        {0xFE, 0xDE}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F},
    };
    for (const Case& c : pairs) {
        const auto lower = static_cast<char>(c.lower);
        const auto upper = static_cast<char>(c.upper);
        EXPECT_EQ(UpperCase1252(lower), upper) << int(c.lower);
        EXPECT_EQ(UpperCase1252(upper), upper) << int(c.upper);
        EXPECT_EQ(LowerCase1252(upper), lower) << int(c.upper);
        EXPECT_EQ(LowerCase1252(lower), lower) << int(c.lower);
    }
    // The division and multiplication signs, sharp s (no capital in the code
    // page), micro sign, digits, punctuation, tags and the undefined bytes.
    const unsigned char unchanged[] = {0xF7, 0xD7, 0xDF, 0xB5, '0', '@', '[', '`', '{',
                                       0x00, 0x7F, 0x80, 0x81, 0x9D, 0xA0, 0xBF};
    for (unsigned char byte : unchanged) {
        const auto c = static_cast<char>(byte);
        EXPECT_EQ(UpperCase1252(c), c) << int(byte);
        EXPECT_EQ(LowerCase1252(c), c) << int(byte);
    }
    // The two directions undo each other for every byte either one changes.
    for (int byte = 0; byte < 256; ++byte) {
        const auto c = static_cast<char>(byte);
        if (UpperCase1252(c) != c) {
            EXPECT_EQ(LowerCase1252(UpperCase1252(c)), c) << byte;
        }
        if (LowerCase1252(c) != c) {
            EXPECT_EQ(UpperCase1252(LowerCase1252(c)), c) << byte;
        }
    }
    EXPECT_EQ(UpperCase1252("dl1abc/p \xE9t\xE9 \xFF\x9A"), "DL1ABC/P \xC9T\xC9 \x9F\x8A");
    EXPECT_EQ(LowerCase1252("JO31PH \xC9\x8C\x9F"), "jo31ph \xE9\x9C\xFF");
    EXPECT_EQ(UpperCase1252(""), "");
}

TEST(Cp1252, AsciiUpperCaseLeavesEveryOtherByte)
{
    for (int byte = 0; byte < 256; ++byte) {
        const auto c = static_cast<char>(byte);
        const char expected = (byte >= 'a' && byte <= 'z') ? static_cast<char>(byte - 0x20) : c;
        EXPECT_EQ(UpperCaseAscii(c), expected) << byte;
    }
    EXPECT_EQ(UpperCaseAscii("c:\\ham0\\wexonda.dat \xE9\xFF"), "C:\\HAM0\\WEXONDA.DAT \xE9\xFF");
}

TEST(Cp1252, EqualIgnoringAsciiCaseFoldsOnlyAsciiLetters)
{
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true},
        {"LocalHost", "localhost", true},
        {"HTTPS", "https", true},
        {"WEXONDA.DAT", "wexonda.dat", true},
        {"https", "http", false},
        {"\xC9", "\xE9", false},  // E acute: no ASCII letter
        {"[", "{", false},         // 0x5B and 0x7B differ by the case bit alone
        {"@", "`", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::EqualIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " ~ " << c.b;
        EXPECT_EQ(platform::EqualIgnoringAsciiCase(c.b, c.a), c.equal) << c.b << " ~ " << c.a;
    }
}

}  // namespace
