// Windows-1252 to UTF-16 and back.
#include "platform/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Cp1252ToUtf16;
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

}  // namespace
