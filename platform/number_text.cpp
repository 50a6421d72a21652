// The system's number texts: the general conversion, the leading-number rule
// and format patterns, all independent of the C locale.
#include "platform/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>

namespace platform {

namespace {

// The general conversion and the format patterns both work on the number
// rounded to this many significant digits, so that a value such as
// 0.1 + 0.2 or 1.005 is treated as the decimal the user sees, not as the
// binary fraction beside it.
constexpr int kSignificantDigits = 15;

// A non-negative magnitude as decimal digits: digits "d1d2...dn" stand for
// d1.d2...dn x 10^exponent. Zero has no digits.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

DecimalDigits significantDigits(double magnitude)
{
    DecimalDigits result;
    if (magnitude == 0) return result;
    // "d.ddddddddddddddde+ddd" fits easily; to_chars rounds correctly and
    // never looks at the locale.
    char buffer[64];
    std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                                 std::chars_format::scientific, kSignificantDigits - 1);
    if (written.ec != std::errc{}) return result;
    const char* p = buffer;
    for (; p != written.ptr && *p != 'e'; ++p) {
        if (*p != '.') result.digits.push_back(*p);
    }
    if (p != written.ptr) {
        ++p;
        if (p != written.ptr && *p == '+') ++p;
        std::from_chars(p, written.ptr, result.exponent);
    }
    while (result.digits.size() > 1 && result.digits.back() == '0') result.digits.pop_back();
    return result;
}

std::string nonFiniteText(double value)
{
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Inf" : "Inf";
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Plain digits are used while the rounded number's decimal exponent lies in
// -4 ... 14, that is for 0.0001 <= |x| < 1E+15 (" .0001", " 999999999999999");
// outside it the exponent form takes over (" 1E-05", " 1.5E+15"), with at
// least two exponent digits. NaN and infinities, which the system never
// produces on purpose, read " NaN", " Inf" and "-Inf".
std::string GeneralNumberText(double value)
{
    if (!std::isfinite(value)) {
        std::string text = nonFiniteText(value);
        return text[0] == '-' ? text : " " + text;
    }
    // -0 is not negative: it reads " 0".
    std::string text(1, value < 0 ? '-' : ' ');
    DecimalDigits number = significantDigits(std::fabs(value));
    const std::string& digits = number.digits;
    if (digits.empty()) return text + "0";

    int exponent = number.exponent;
    if (exponent >= kSignificantDigits || exponent < -4) {
        text += digits[0];
        if (digits.size() > 1) {
            text += '.';
            text.append(digits, 1);
        }
        text += exponent < 0 ? "E-" : "E+";
        std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
        if (power.size() < 2) text += '0';
        return text + power;
    }
    if (exponent < 0) {
        text += '.';
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        return text + digits;
    }
    std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        text += digits;
        text.append(integerDigits - digits.size(), '0');
        return text;
    }
    text.append(digits, 0, integerDigits);
    text += '.';
    text.append(digits, integerDigits);
    return text;
}

// The numeric prefix is: blanks or tabs, an optional sign, digits with an
// optional "." and more digits (at least one digit in all), then an exponent
// "e" or "E" with an optional sign, taken only when a digit follows. A value
// beyond the range of a double gives the largest finite double of its sign,
// one too small for it gives 0.
double LeadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    const std::size_t integerStart = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    const std::size_t integerEnd = i;
    std::size_t fractionStart = i;
    std::size_t fractionEnd = i;
    if (i < text.size() && text[i] == '.') {
        fractionStart = ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        fractionEnd = i;
    }
    if (integerEnd == integerStart && fractionEnd == fractionStart) return 0.0;

    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) {
                // Saturates far beyond any double's range; only the sign of
                // the total matters once that is passed.
                if (exponent < 1000000) exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            if (negativeExponent) exponent = -exponent;
            i = j;
        }
    }
    const std::string_view number = text.substr(start, i - start);

    double value = 0.0;
    std::from_chars_result parsed =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    if (parsed.ec == std::errc::result_out_of_range) {
        // Out of range: decide between overflow and underflow from the
        // position of the first significant digit.
        std::int64_t magnitude = 0;
        bool found = false;
        for (std::size_t k = integerStart; k < integerEnd && !found; ++k) {
            if (text[k] != '0') {
                magnitude = static_cast<std::int64_t>(integerEnd - k) - 1;
                found = true;
            }
        }
        for (std::size_t k = fractionStart; k < fractionEnd && !found; ++k) {
            if (text[k] != '0') {
                magnitude = -static_cast<std::int64_t>(k - fractionStart) - 1;
                found = true;
            }
        }
        value = found && magnitude + exponent > 0 ? std::numeric_limits<double>::max() : 0.0;
    } else if (parsed.ec != std::errc{}) {
        value = 0.0;
    }
    if (value == 0.0) return 0.0;
    return negative ? -value : value;
}

// Pattern characters: "0" a digit that is always printed, "#" a digit that
// is printed only when significant, the first "." the decimal point (printed
// whenever the pattern has one, so "#.##" gives "5." for 5), "," before the
// point groups the whole part by thousands, "%" multiplies by 100 (on the
// decimal digits, not in binary) and prints itself; "\" prints the next
// character and "..." quoted text prints as it is; every other character is
// copied. Integer digits beyond the placeholders go to the leftmost one. The
// minus sign leads the text and is left out when the rounded value is 0. An
// empty pattern gives the general conversion without its leading blank.
std::string FormatNumber(double value, std::string_view pattern)
{
    if (!std::isfinite(value)) return nonFiniteText(value);
    if (pattern.empty()) {
        std::string text = GeneralNumberText(value);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        return text;
    }

    enum class Kind { IntegerDigit, FractionDigit, Point, Literal };
    struct Token {
        Kind kind;
        char character;
    };
    std::vector<Token> tokens;
    bool grouping = false;
    bool seenPoint = false;
    int percentShift = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '\\') {
            if (i + 1 < pattern.size()) tokens.push_back({Kind::Literal, pattern[++i]});
        } else if (c == '"') {
            for (++i; i < pattern.size() && pattern[i] != '"'; ++i) tokens.push_back({Kind::Literal, pattern[i]});
        } else if (c == '#' || c == '0') {
            tokens.push_back({seenPoint ? Kind::FractionDigit : Kind::IntegerDigit, c});
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            tokens.push_back({Kind::Point, c});
        } else if (c == ',' && !seenPoint) {
            grouping = true;
        } else {
            if (c == '%' && percentShift < 1000) percentShift += 2;
            tokens.push_back({Kind::Literal, c});
        }
    }

    std::size_t integerPlaces = 0;
    std::size_t fractionPlaces = 0;
    std::size_t minimumInteger = 0;
    std::size_t minimumFraction = 0;
    for (const Token& token : tokens) {
        if (token.kind == Kind::IntegerDigit) {
            ++integerPlaces;
            if (token.character == '0' && minimumInteger == 0) minimumInteger = 1;
            else if (minimumInteger > 0) ++minimumInteger;
        } else if (token.kind == Kind::FractionDigit) {
            ++fractionPlaces;
            if (token.character == '0') minimumFraction = fractionPlaces;
        }
    }
    // A pattern without integer places still shows the whole part: just
    // before the point, or at the end when there is no point either.
    if (integerPlaces == 0) {
        auto point = std::find_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind == Kind::Point; });
        tokens.insert(point, Token{Kind::IntegerDigit, '#'});
        integerPlaces = 1;
    }

    // The exact decimal text of the 15-digit value, split at the point.
    DecimalDigits number = significantDigits(std::fabs(value));
    std::string integerDigits;
    std::string fractionDigits;
    if (!number.digits.empty()) {
        long long pointPosition = static_cast<long long>(number.exponent) + 1 + percentShift;
        long long count = static_cast<long long>(number.digits.size());
        if (pointPosition <= 0) {
            fractionDigits.assign(static_cast<std::size_t>(-pointPosition), '0');
            fractionDigits += number.digits;
        } else if (pointPosition >= count) {
            integerDigits = number.digits;
            integerDigits.append(static_cast<std::size_t>(pointPosition - count), '0');
        } else {
            integerDigits = number.digits.substr(0, static_cast<std::size_t>(pointPosition));
            fractionDigits = number.digits.substr(static_cast<std::size_t>(pointPosition));
        }
    }

    // Half away from zero: the magnitude's digits decide, the sign follows.
    if (fractionDigits.size() > fractionPlaces) {
        bool roundUp = fractionDigits[fractionPlaces] >= '5';
        fractionDigits.resize(fractionPlaces);
        if (roundUp) {
            std::size_t k = fractionDigits.size();
            bool carry = true;
            while (carry && k > 0) {
                --k;
                if (fractionDigits[k] == '9') {
                    fractionDigits[k] = '0';
                } else {
                    ++fractionDigits[k];
                    carry = false;
                }
            }
            k = integerDigits.size();
            while (carry && k > 0) {
                --k;
                if (integerDigits[k] == '9') {
                    integerDigits[k] = '0';
                } else {
                    ++integerDigits[k];
                    carry = false;
                }
            }
            if (carry) integerDigits.insert(integerDigits.begin(), '1');
        }
    }
    integerDigits.erase(0, integerDigits.find_first_not_of('0'));
    if (integerDigits.size() < minimumInteger) {
        integerDigits.insert(0, minimumInteger - integerDigits.size(), '0');
    }
    std::size_t lastSignificant = fractionDigits.find_last_not_of('0');
    std::size_t fractionShown = lastSignificant == std::string::npos ? 0 : lastSignificant + 1;
    fractionShown = std::max(fractionShown, minimumFraction);
    fractionDigits.resize(fractionPlaces, '0');

    bool isZero = integerDigits.find_first_not_of('0') == std::string::npos &&
                  fractionDigits.find_first_not_of('0') == std::string::npos;

    std::string text;
    if (value < 0 && !isZero) text += '-';
    const std::size_t integerCount = integerDigits.size();
    std::size_t nextInteger = 0;   // next integer digit to print
    std::size_t integerPlace = 0;  // integer placeholders passed so far
    std::size_t fractionPlace = 0;
    auto putIntegerDigit = [&]() {
        text += integerDigits[nextInteger];
        ++nextInteger;
        std::size_t left = integerCount - nextInteger;
        if (grouping && left > 0 && left % 3 == 0) text += ',';
    };
    for (const Token& token : tokens) {
        switch (token.kind) {
        case Kind::IntegerDigit: {
            // Placeholder p (from the left) shows the digit that falls on it
            // counted from the right; the leftmost takes any surplus.
            std::size_t fromRight = integerPlaces - 1 - integerPlace;
            ++integerPlace;
            if (fromRight >= integerCount) break;
            while (nextInteger < integerCount - fromRight) putIntegerDigit();
            break;
        }
        case Kind::FractionDigit:
            if (fractionPlace < fractionShown) text += fractionDigits[fractionPlace];
            ++fractionPlace;
            break;
        case Kind::Point:
        case Kind::Literal:
            text += token.character;
            break;
        }
    }
    return text;
}

}  // namespace platform
