// The number texts: general conversion, leading-number rule, format patterns.
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

using platform::FormatNumber;
using platform::GeneralNumberText;
using platform::LeadingNumber;

// A non-negative value leads with a blank and a negative one with a minus. The leading zero before
// the point is dropped, and at most 15 significant digits are kept. E notation with at least two
// exponent digits is used from 1e15 up and below 1e-4: 0.0001 stays " .0001" but 0.00001 becomes "
// 1E-05".
TEST(GeneralNumberText, CasesTable)
{
    struct Case {
        double value;
        const char* text;
    };
    // 0.1 + 0.2 is stored as 0.30000000000000004, and rounding to 15 digits shows it as " .3".
    // Negative zero gets the blank, not a minus.
    const Case cases[] = {
        {0.0, " 0"},
        {-0.0, " 0"},
        {0.25, " .25"},
        {-0.25, "-.25"},
        {-0.5, "-.5"},
        {2.5, " 2.5"},
        {7, " 7"},
        {-7, "-7"},
        {100, " 100"},
        {1234567, " 1234567"},
        {0.1 + 0.2, " .3"},
        {1.0 / 3.0, " .333333333333333"},
        {2.0 / 3.0, " .666666666666667"},
        {-1.0 / 3.0, "-.333333333333333"},
        {12345.678, " 12345.678"},
        {999999999999999.0, " 999999999999999"},
        {1e15, " 1E+15"},
        {1.5e15, " 1.5E+15"},
        {-1e20, "-1E+20"},
        {123456789012345678.0, " 1.23456789012346E+17"},
        {1e100, " 1E+100"},
        {0.0001, " .0001"},
        {0.000123, " .000123"},
        {0.00001, " 1E-05"},
        {1.5e-5, " 1.5E-05"},
        {-2.5e-7, "-2.5E-07"},
        {1e-300, " 1E-300"},
        // Rounding to 15 digits carries into a new digit and past the limit.
        {0.9999999999999999, " 1"},
        {999999999999999.9, " 1E+15"},
        {std::numeric_limits<double>::max(), " 1.79769313486232E+308"},
        {std::numeric_limits<double>::denorm_min(), " 4.94065645841247E-324"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GeneralNumberText(c.value), c.text) << "value " << c.value;
    }
}

TEST(GeneralNumberText, NonFiniteValuesGiveAText)
{
    // NaN takes the blank of a non-negative value.
    EXPECT_EQ(GeneralNumberText(std::numeric_limits<double>::quiet_NaN()), " NaN");
    EXPECT_EQ(GeneralNumberText(std::numeric_limits<double>::infinity()), " Inf");
    EXPECT_EQ(GeneralNumberText(-std::numeric_limits<double>::infinity()), "-Inf");
}

TEST(GeneralNumberText, ReadsBackThroughLeadingNumber)
{
    const double values[] = {0.25, -0.25, 2.5, 1e15, 1.5e-5, 123.456, -98765.4321, 0.0001};
    // EXPECT_DOUBLE_EQ allows a difference of a few units in the last place, since 15 digits need
    // not restore every bit of a double.
    for (double value : values) {
        EXPECT_DOUBLE_EQ(LeadingNumber(GeneralNumberText(value)), value) << GeneralNumberText(value);
    }
}

// LeadingNumber skips blanks and tabs, then reads a sign, digits, one point and an exponent. The
// exponent counts only when digits follow the e. The first other character ends the number, and a
// text with no digits gives 0. So "1e-x" reads 1, "- 5" reads 0 because the sign must touch the
// digits, and "1,5" reads 1.
TEST(LeadingNumber, CasesTable)
{
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"-", 0},
        {"+", 0},
        {".", 0},
        {"-.", 0},
        {"e5", 0},
        {"42", 42},
        {"  42", 42},
        {"\t 42", 42},
        {"42abc", 42},
        {"38.5 N", 38.5},
        {" -77.25 W", -77.25},
        {"+3", 3},
        {".25", 0.25},
        {"-.5", -0.5},
        {"5.", 5},
        {"1.5.3", 1.5},
        {"1,5", 1},
        {"1e3", 1000},
        {"1E+3x", 1000},
        {"2.5e-2", 0.025},
        {"1e", 1},
        {"1e+", 1},
        {"1e-x", 1},
        {"1 e3", 1},
        {"- 5", 0},
        {"007", 7},
        {"0.1", 0.1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeadingNumber(c.text), c.value) << "text \"" << c.text << "\"";
    }
}

TEST(LeadingNumber, NegativeZeroIsZero)
{
    double value = LeadingNumber("-0");
    EXPECT_EQ(value, 0.0);
    // EXPECT_EQ passes for -0.0 as well, so signbit is what shows the minus was dropped.
    EXPECT_FALSE(std::signbit(value));
}

TEST(LeadingNumber, OutOfRangeValuesAreClampedNotUndefined)
{
    // Overflow stops at the largest finite double instead of infinity, and underflow gives 0. This
    // holds even when the exponent's own digits would not fit in any integer.
    const double max = std::numeric_limits<double>::max();
    EXPECT_EQ(LeadingNumber("1e999"), max);
    EXPECT_EQ(LeadingNumber("-1e999"), -max);
    EXPECT_EQ(LeadingNumber("1e99999999999999999999999"), max);
    EXPECT_EQ(LeadingNumber("1e-999"), 0.0);
    EXPECT_EQ(LeadingNumber("-1e-99999999999999999999"), 0.0);
    // The first significant digit decides, not the exponent's sign.
    EXPECT_EQ(LeadingNumber("0." + std::string(400, '0') + "1e5"), 0.0);
    // Four hundred zeros after the 1 make about 1e400, and e-5 still leaves 1e395, above the
    // largest double.
    EXPECT_EQ(LeadingNumber("1" + std::string(400, '0') + "e-5"), max);
    EXPECT_EQ(LeadingNumber(std::string(400, '9')), max);
    // A zero mantissa stays zero whatever the exponent.
    EXPECT_EQ(LeadingNumber("0e999999"), 0.0);
}

// A locale with a decimal comma must not change any of the texts.
// scripts/install-deps makes one, so the test runs everywhere the suite does.
TEST(NumberText, IgnoresTheLocale)
{
    // setlocale's returned text may be overwritten by the next call, so it is copied. Restore puts
    // it back on every exit, including an early return from a failed ASSERT, so later tests keep
    // their locale.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    struct Restore {
        const std::string& locale;
        ~Restore() { std::setlocale(LC_NUMERIC, locale.c_str()); }
    } restore{saved};
    // Several spellings are tried because installed locale names differ between systems.
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"};
    bool switched = false;
    for (const char* name : names) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            switched = true;
            break;
        }
    }
    ASSERT_TRUE(switched) << "no locale with a decimal comma installed (scripts/install-deps makes de_DE.UTF-8)";
    // Proves the chosen locale really uses a comma, or the checks below would prove nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(LeadingNumber("1.5"), 1.5);
    // Even where the comma is the decimal point, "1,5" reads only 1.
    EXPECT_EQ(LeadingNumber("1,5"), 1.0);
    EXPECT_EQ(GeneralNumberText(2.5), " 2.5");
    // The pattern's comma still groups thousands, and its point stays a point.
    EXPECT_EQ(FormatNumber(1234.5, "#,##0.0"), "1,234.5");
}

// In a pattern, "0" always prints a digit and "#" prints only a significant one. "," groups
// thousands, "%" multiplies by 100, and other characters are copied. Text in quotes and a
// character after a backslash are literal. Halves round away from zero at 15 significant digits.
// So 1.005, stored just below, still gives "1.01", and -0.04 with "###.0" rounds to zero and loses
// its minus.
TEST(FormatNumber, CasesTable)
{
    struct Case {
        double value;
        const char* pattern;
        const char* text;
    };
    // With 0.0049 and "###%", 0.49 rounds to 0, which "#" leaves blank, so only "%" remains.
    const Case cases[] = {
        // "######": a whole number, nothing for 0.
        {0, "######", ""},
        {0.4, "######", ""},
        {0.5, "######", "1"},
        {1850.81, "######", "1851"},
        {1234567, "######", "1234567"},
        {-1234.5, "######", "-1235"},
        {-0.4, "######", ""},
        // "###.0": one decimal, no leading zero.
        {0.5, "###.0", ".5"},
        {0, "###.0", ".0"},
        {12.25, "###.0", "12.3"},
        {12.35, "###.0", "12.4"},
        {-12.25, "###.0", "-12.3"},
        {359.96, "###.0", "360.0"},
        {0.04, "###.0", ".0"},
        {-0.04, "###.0", ".0"},
        {12345.67, "###.0", "12345.7"},
        // "0" positions always print.
        {0.125, "0.00", "0.13"},
        {1.005, "0.00", "1.01"},
        {0.1 + 0.2, "0.00", "0.30"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {3.5, "0", "4"},
        {0.5, "0", "1"},
        {0.49999, "0", "0"},
        {9.995, "0.00", "10.00"},
        {7, "000", "007"},
        {7, "0##", "007"},
        {7, "#0#", "07"},
        {0, "0", "0"},
        {0.25, "##.000", ".250"},
        {-0.25, "##.000", "-.250"},
        {0, "###.000", ".000"},
        {38.8977, "##.000", "38.898"},
        {1.5, "##0.0", "1.5"},
        {0.05, "##0.0", "0.1"},
        // "#" after the point drops trailing zeros; the point stays.
        {1.25, "0.0#", "1.25"},
        {1.5, "0.0#", "1.5"},
        {5, "#.##", "5."},
        // Thousands.
        {0, "#,##0", "0"},
        {999, "#,##0", "999"},
        {1000, "#,##0", "1,000"},
        {999.5, "#,##0", "1,000"},
        {1234567, "#,##0", "1,234,567"},
        {-1234567.891, "#,##0.00", "-1,234,567.89"},
        {123456, "#,##0", "123,456"},
        // Percent on the decimal digits.
        {0.25, "###%", "25%"},
        {1, "###%", "100%"},
        {0.005, "###%", "1%"},
        {0.0049, "###%", "%"},
        {0.285, "0.0%", "28.5%"},
        {0, "###%", "%"},
        // Literals are copied, the sign leads.
        {12.34, "##0.0 mi", "12.3 mi"},
        {-12.34, "$#0.00", "-$12.34"},
        {5551234567.0, "(###) ###-####", "(555) 123-4567"},
        {1.5, "0.0 \"km.\"", "1.5 km."},
        {1.5, "0.0\\#", "1.5#"},
        // Digits beyond the placeholders go to the leftmost one.
        {123456, "#0", "123456"},
        {123456, "##.0", "123456.0"},
        // No integer placeholder: the whole part still shows.
        {5.25, ".00", "5.25"},
        {0.25, ".00", ".25"},
        {42, "abc", "abc42"},
        // Empty pattern: the general conversion without its blank.
        {0.25, "", ".25"},
        {-2.5, "", "-2.5"},
        // Large and tiny values stay exact at 15 digits.
        {1e20, "0", "100000000000000000000"},
        {1e-20, "0.00", "0.00"},
        {123456789.123456789, "0.000000", "123456789.123457"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.pattern), c.text) << "value " << c.value << " pattern \"" << c.pattern << "\"";
    }
}

TEST(FormatNumber, HugeAndNonFiniteValuesGiveBoundedTexts)
{
    // The largest double has 309 integer digits, which form 103 groups and so take 102 commas.
    std::string text = FormatNumber(std::numeric_limits<double>::max(), "#,##0");
    EXPECT_EQ(text.substr(0, 9), "179,769,3");
    EXPECT_EQ(text.size(), 309u + 102u);
    // The smallest subnormal rounds to zero at two decimals.
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::denorm_min(), "0.00"), "0.00");
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN(), "0.00"), "NaN");
    EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), "0.00"), "-Inf");
    // An unterminated quote or escape at the end is harmless.
    EXPECT_EQ(FormatNumber(5, "0\"abc"), "5abc");
    // A quote that is never closed copies the rest of the pattern, and a backslash with nothing
    // after it adds nothing.
    EXPECT_EQ(FormatNumber(5, "0\\"), "5");
}

}  // namespace
