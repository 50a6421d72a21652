// Trimming blanks, month names and date texts.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Checks the text helpers in platform: the four trims, MonthAbbreviation and the date formatters.
// The table shows that the first three trims remove only the space character, while
// TrimBlanksAndTabs also strips tabs. CR, LF, byte 0xA0 and a zero byte are never removed by any
// of them. The trims return views into their argument, so a result is valid only while the source
// text lives. FormatDate fills the yyyy, mm, dd and mmm fields of a pattern from plain numbers or
// a std::tm, and GeneralDateText writes month/day/year with a 12-hour clock.
TEST(TrimTest, EachTrimRemovesOnlyItsCharactersOnItsSides)
{
    struct Case {
        std::string_view text;
        std::string_view both, leading, trailing, blanksAndTabs;
    };
    const Case cases[] = {
        {"", "", "", "", ""},
        {"   ", "", "", "", ""},
        {"W1AW", "W1AW", "W1AW", "W1AW", "W1AW"},
        {"  W1AW  ", "W1AW", "W1AW  ", "  W1AW", "W1AW"},
        {" A B ", "A B", "A B ", " A B", "A B"},
        {"\tW1AW\t", "\tW1AW\t", "\tW1AW\t", "\tW1AW\t", "W1AW"},
        {" \t x \t ", "\t x \t", "\t x \t ", " \t x \t", "x"},
        {"\r\nx\r\n", "\r\nx\r\n", "\r\nx\r\n", "\r\nx\r\n", "\r\nx\r\n"},
        {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},
        {std::string_view(" \0 ", 3), std::string_view("\0", 1), std::string_view("\0 ", 2),
         std::string_view(" \0", 2), std::string_view("\0", 1)},
    };
    for (const Case& c : cases) {
        const std::string shown(c.text);
        EXPECT_EQ(platform::TrimBlanks(c.text), c.both) << '"' << shown << '"';
        EXPECT_EQ(platform::TrimLeadingBlanks(c.text), c.leading) << '"' << shown << '"';
        EXPECT_EQ(platform::TrimTrailingBlanks(c.text), c.trailing) << '"' << shown << '"';
        EXPECT_EQ(platform::TrimBlanksAndTabs(c.text), c.blanksAndTabs) << '"' << shown << '"';
    }
}

TEST(TrimTest, ResultIsAViewIntoTheGivenText)
{
    const std::string text = "  key  ";
    const std::string_view trimmed = platform::TrimBlanks(text);
    // Pointer equality shows no copy was made: the view starts two characters into text and spans
    // the three of key.
    EXPECT_EQ(trimmed.data(), text.data() + 2);
    EXPECT_EQ(trimmed.size(), 3u);
}

TEST(MonthAbbreviationTest, TwelveNamesAndNothingOutside)
{
    const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (unsigned month = 1; month <= 12; ++month) EXPECT_EQ(platform::MonthAbbreviation(month), names[month - 1]);
    EXPECT_EQ(platform::MonthAbbreviation(0), "");
    EXPECT_EQ(platform::MonthAbbreviation(13), "");
    // 4294967295 is the largest 32-bit unsigned value; an out-of-range month of any size gives
    // empty text.
    EXPECT_EQ(platform::MonthAbbreviation(4294967295u), "");
}

TEST(FormatDateTest, PatternsTable)
{
    struct Case {
        int year;
        unsigned month, day;
        std::string_view pattern, text;
    };
    // Fields may come in any order and right next to each other, as in yyyyddmm. mm is the
    // two-digit month and mmm its name, and years pad to four digits, so 987 prints as 0987.
    const Case cases[] = {
        {2007, 11, 5, "mmm dd, yyyy", "Nov 05, 2007"},
        {2024, 2, 29, "mmm dd yyyy", "Feb 29 2024"},
        {2006, 11, 1, "dd mmm yyyy", "01 Nov 2006"},
        {2008, 5, 31, "mmm yyyy", "May 2008"},
        {2007, 1, 9, "yyyymmdd", "20070109"},
        {2007, 1, 9, "yyyyddmm", "20070901"},
        {2007, 12, 28, "yyyy-mm-dd", "2007-12-28"},
        {2007, 3, 4, "mm-dd-yyyy", "03-04-2007"},
        {987, 1, 1, "yyyy", "0987"},
        {2007, 3, 4, "", ""},
        {2007, 3, 4, "m/d y", "m/d y"},  // lone letters are no fields
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::FormatDate(c.year, c.month, c.day, c.pattern), c.text) << c.pattern;
    }
}

TEST(FormatDateTest, BrokenDownTimeCountsYearsFrom1900AndMonthsFrom0)
{
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so tm_mon 0 must print as 01 and Jan.
    local.tm_year = 2007 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 9;
    EXPECT_EQ(platform::FormatDate(local, "yyyymmdd"), "20070109");
    EXPECT_EQ(platform::FormatDate(local, "mmm dd, yyyy"), "Jan 09, 2007");
}

TEST(GeneralDateTextTest, MonthDayYearWithoutLeadingZerosAndTwelveHourClock)
{
    struct Case {
        int year, month, day, hour, minute, second;
        const char* text;
    };
    const Case cases[] = {
        {2007, 3, 5, 0, 7, 9, "3/5/2007 12:07:09 AM"},
        {2026, 1, 2, 0, 0, 0, "1/2/2026 12:00:00 AM"},
        {2026, 1, 2, 9, 5, 7, "1/2/2026 9:05:07 AM"},
        {2026, 11, 1, 11, 59, 59, "11/1/2026 11:59:59 AM"},
        {2007, 11, 15, 12, 0, 0, "11/15/2007 12:00:00 PM"},
        {2026, 12, 31, 23, 59, 59, "12/31/2026 11:59:59 PM"},
    };
    // Hour 0 prints as 12 AM and hour 12 as 12 PM. Month, day and hour have no leading zero, while
    // minutes and seconds keep two digits.
    for (const Case& c : cases) {
        std::tm local{};
        local.tm_year = c.year - 1900;
        local.tm_mon = c.month - 1;
        local.tm_mday = c.day;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_sec = c.second;
        EXPECT_EQ(platform::GeneralDateText(local), c.text);
    }
}

}  // namespace
