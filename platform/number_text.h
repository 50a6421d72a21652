// The system's number texts: the general conversion, the leading-number rule
// for reading, and format patterns. Every subsystem uses these and no other.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The general number-to-text conversion: one leading blank when the number is
// not negative, no 0 before the decimal point (0.25 -> " .25", -0.5 -> "-.5"),
// at most 15 significant digits, exponent form (" 1E+15", " 1E-05") outside
// the range that plain digits can show.
std::string GeneralNumberText(double value);

// The leading-number rule: leading blanks skipped, the longest numeric prefix
// taken with "." as the decimal point whatever the locale; an empty or
// non-numeric text gives 0.
double LeadingNumber(std::string_view text);

// A number through a format pattern such as "######", "###.0", "0.00" or
// "#,##0": rounded half away from zero; "#" prints no digit for a leading or
// trailing zero, "0" always prints one. No leading blank.
std::string FormatNumber(double value, std::string_view pattern);

}  // namespace platform
